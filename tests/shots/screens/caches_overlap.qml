// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen on a home where the catalogues overlap: the developer caches inside the
// cache folders, a Flatpak application installed nowhere, Qt's shader cache and this program's
// own folder are not listed; the logs and their crash reports are two rows of separate bytes,
// and a folder named with a version keeps its name.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        anchors.fill: parent
        homePath: fixture.buildOverlapSample()
    }
}
