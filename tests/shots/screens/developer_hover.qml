// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen with the pointer on a bar segment and on a row (hover detail, faded
// segments, the row's buttons), sorted oldest first.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        Component.onCompleted: fixture.attach(view.viewModel)
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning)
                    return
                const rows = view.viewModel.rows
                view.viewModel.sortOrderTitle = "Oldest First"
                view.hoveredCategorySliceId = "Package Managers"
                view.hoveredRowID = rows.data(rows.index(1, 0), 257) // the second row's id
            }
        }
    }
}
