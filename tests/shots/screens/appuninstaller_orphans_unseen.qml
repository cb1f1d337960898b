// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Leftovers tab with the orphans, and a Flatpak installation that could not be read: the banner says its data is not listed.
Item {
    width: 900
    height: 760
    AppUninstallerFixture {
        id: fixture
        running: ["chat.parley.desktop"]

    }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(), fixture.addUnseenFlatpakInstallation(), fixture)
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                view.afterScan()
            }
        }
        function afterScan() {
            viewModel.selectedTab = AppUninstallerViewModel.Leftovers
        }
    }
}
