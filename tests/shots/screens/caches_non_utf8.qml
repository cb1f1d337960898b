// shot-size: 880 560
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Cache folders whose names are not UTF-8 (a Latin-1 "café"): the title and the path line show
// the byte written out as \xE9, never "�".
Item {
    width: 880
    height: 560
    CacheFixture { id: fixture }
    CachesView {
        anchors.fill: parent
        homePath: fixture.build([
            { path: "Library/Caches/caf\uDCE9/blob", size: 40000000, ageDays: 0 },
            { path: ".cache/d\uDCE9j\uDCE0-vu/index", size: 12000000, ageDays: 9 }
        ])
    }
}
