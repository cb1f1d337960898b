// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen after a batch clean-up during which another window excluded one of the
// chosen targets: the sheet names the target that was kept and says it is in the exclusion list.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        Component.onCompleted: fixture.excludeDuringCleanUps(view.viewModel)
        property bool started: false
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                view.viewModel.cleanSelected()
            }
        }
    }
}
