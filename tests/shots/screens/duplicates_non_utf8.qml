// shot-size: 960 560
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Duplicates whose names and folders are not UTF-8 (a Latin-1 "café", "déjà"): the card and its
// rows show each such byte written out (\xE9), never "�".
Item {
    width: 960
    height: 560
    DuplicateFixture { id: fixture }
    DuplicatesView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            view.viewModel.scanDirectories = fixture.build([
                { path: "Downloads/caf\uDCE9.bin", size: 6000, content: 1, ageDays: 1 },
                { path: "Documents/d\uDCE9j\uDCE0/caf\uDCE9.bin", size: 6000, content: 1, ageDays: 5 }
            ])
            view.viewModel.findDuplicates()
        }
    }
}
