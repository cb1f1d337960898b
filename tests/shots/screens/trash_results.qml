// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Trash screen after listing a believable Trash on two volumes: the composition card, the
// age and volume chips, the rows and the selection bar.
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
    }
}
