// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Leftovers tab with no orphan left and a Flatpak installation that could not be read: the
// banner keeps its note, and under the tabs the list says that nothing matches the tab.
Item {
    width: 900
    height: 760
    AppUninstallerFixture {
        id: fixture
    }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(), fixture.addUnseenFlatpakInstallation(),
                           fixture.takeAway("Library/Application Support/Sketchbook Pro"),
                           fixture.takeAway("Library/Caches/Sketchbook Pro"),
                           fixture.takeAway("Library/Containers/com.example.FocusTimer"), fixture)
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                view.viewModel.selectedTab = AppUninstallerViewModel.Leftovers
            }
        }
    }
}
