// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean before any analysis, after a full scan that found 1.2 GB: the scope rows, the estimate and the button.
Item {
    width: 880
    height: 720
    ShellStateFixture { id: shell }
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        appState: shell.state
        Component.onCompleted: {
            fixture.attach(view.viewModel)
            shell.state.startScan()
        }
        Connections {
            target: shell.state
            function onHasCompletedInitialScanChanged() {
                shell.state.updateCategoryBytes(Destination.Caches, Number(1288490189))
            }
        }
    }
}
