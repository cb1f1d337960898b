// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen after scanning a Linux user's home: the XDG cache folder's caches (browsers
// among them, the desktop search index for review) and Flatpak applications' caches.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        anchors.fill: parent
        homePath: fixture.buildLinuxSample()
    }
}
