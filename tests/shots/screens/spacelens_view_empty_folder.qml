// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer's ranked list of a chosen folder that holds nothing.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, fixture.tree({ name: "empty-folder", size: 0, folder: true }))
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.chooseCustomFolder("/home/user/empty-folder")
        }
    }
}
