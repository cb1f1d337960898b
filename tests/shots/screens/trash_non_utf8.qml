// shot-size: 900 560
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Trash entries whose names are not UTF-8 (a Latin-1 "café"): the rows show the byte written
// out (\xE9), never "�".
Item {
    width: 900
    height: 560
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.build([
                { name: "caf\uDCE9.txt", size: 2000, daysAgo: 1 },
                { name: "vid\uDCE9o-2019.mov", size: 300000, daysAgo: 40 },
                { name: "notes.txt", size: 900, daysAgo: 3 }
            ])
            fixture.attach(view.viewModel)
        }
    }
}
