// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The confirmation of deleting one entry, its name between curly quotes.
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
                if (!view.viewModel.isLoading)
                    view.askToDelete(view.viewModel.rows.data(view.viewModel.rows.index(2, 0), TrashItemListModel.IdRole))
            }
        }
    }
}
