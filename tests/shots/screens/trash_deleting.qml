// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// A deletion of the selection that has not ended (held): both destructive buttons spin and are
// disabled, the list stays.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        property bool started: false
        Component.onCompleted: {
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading || view.started)
                    return
                view.started = true
                fixture.holdDeletions(view.viewModel)
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(0, 0), TrashItemListModel.IdRole))
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(3, 0), TrashItemListModel.IdRole))
                view.confirmDeleteSelected()
            }
        }
    }
}
