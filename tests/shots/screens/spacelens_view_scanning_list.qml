// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer in list mode while a place chosen from the menu is scanned (held): the
// list placeholder.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.holdScans(view.viewModel)
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.selectLocation("/media/user/Backup")
        }
    }
}
