// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The pointer over the archives segment and over the second row: the detail line shows the
// slice's share, the row's buttons come to full strength.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        Component.onCompleted: {
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading)
                    return
                view.hoveredKindID = "Archives"
                view.hoveredItemID = view.viewModel.rows.data(view.viewModel.rows.index(1, 0), TrashItemListModel.IdRole)
            }
        }
    }
}
