// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen filtered to one category (from the card) and to stale targets (from
// the chips): one section, the active legend entry and "Reset View".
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
                view.viewModel.categoryFilter = 1 // DerivedData Projects
                view.viewModel.ageFilter = 1 // Stale
            }
        }
    }
}
