// shot-size: 900 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Trash screen with nothing in the Trash and file access granted: "Trash is Empty".
Item {
    width: 900
    height: 640
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        Component.onCompleted: {
            shell.state.permissions.checkFullDiskAccess()
            fixture.attach(view.viewModel)
        }
    }
}
