// shot-size: 1000 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Large files whose names and folders are not UTF-8 (Latin-1 "vidéo", "déjà"): the rows show
// each such byte written out (\xE9), never "�".
Item {
    width: 1000
    height: 640
    LargeFilesFixture { id: fixture }
    LargeFilesView {
        anchors.fill: parent
        scanRoots: fixture.build([
            { path: "Desktop/vid\uDCE9o-2019.mov", size: 900000000, ageDays: 400 },
            { path: "Downloads/d\uDCE9j\uDCE0/caf\uDCE9.iso", size: 600000000, ageDays: 20 },
            { path: "Documents/report.pdf", size: 200000000, ageDays: 3 }
        ])
    }
}
