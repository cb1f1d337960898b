// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The confirmation of one target's clean-up, asked from a row.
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
                view.askToClean(rows.data(rows.index(0, 0), 257))
            }
        }
    }
}
