// shot-size: 1100 720
// shot-size: 900 600
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer inside a folder it could not read (no permission): it says so where an
// empty folder says "Folder is empty", and in the count.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            const tree = fixture.tree({ name: "user", size: 5000000, path: "/home/user", children: [
                { name: "Projects", size: 3000000, children: [ { name: "site", size: 3000000, folder: true } ] },
                { name: "backup.iso", size: 1996000 },
                { name: "Locked", size: 4096, folder: true, unreadable: true } ] })
            fixture.answerScans(view.viewModel, tree)
            view.viewModel.scanLocation()
        }
    }
    Connections {
        target: view.viewModel
        function onIsScanningChanged() {
            if (!view.viewModel.isScanning && view.viewModel.hasTree)
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "Locked"))
        }
    }
}
