// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen after scanning a believable home: the distribution card, the filters and
// the sections with their rows.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        anchors.fill: parent
        homePath: fixture.buildSample()
    }
}
