// shot-size: 1100 720
// shot-size: 900 600
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer's ranked list of a folder holding one it could not read: the row says so.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, fixture.tree({ name: "user", size: 5000000, path: "/home/user", children: [
                { name: "Projects", size: 3000000, children: [ { name: "site", size: 3000000, folder: true } ] },
                { name: "backup.iso", size: 1996000 },
                { name: "Locked", size: 4096, folder: true, unreadable: true } ] }))
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.scanLocation()
        }
    }
}
