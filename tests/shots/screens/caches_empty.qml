// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen of a home without caches: the clean state.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        anchors.fill: parent
        homePath: fixture.build([])
    }
}
