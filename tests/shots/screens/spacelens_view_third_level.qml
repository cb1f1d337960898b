// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer three folders down: Projects, then tallowbracken (below the first scan's
// depth, measured when opened), then its src folder, with the crumbs of the whole way.
Item {
    width: 1100
    height: 720
    readonly property real gb: 1024 * 1024 * 1024
    SpaceLensFixture { id: fixture }
    SpaceLensScreenSample { id: sample }
    readonly property var home: fixture.tree({
        name: "user", path: "/home/user", size: 212 * gb, children: [
            { name: "Projects", size: 41 * gb, children: [
                { name: "android-sdk", size: 15 * gb, folder: true },
                { name: "tallowbracken", size: 12 * gb, folder: true },
                { name: "node_modules", size: 9 * gb, folder: true } ] },
            { name: "Videos", size: 64 * gb, children: [
                { name: "Wedding 2023", size: 31 * gb, folder: true } ] },
            { name: "backup-2022.tar.gz", size: 14 * gb } ] })
    readonly property var project: fixture.tree({
        name: "tallowbracken", path: "/home/user/Projects/tallowbracken", size: 12 * gb, children: [
            { name: "src", size: 6.5 * gb, children: [
                { name: "core", size: 2.4 * gb, folder: true },
                { name: "viewmodels", size: 1.6 * gb, folder: true },
                { name: "ui", size: 1.1 * gb, folder: true },
                { name: "third_party", size: 0.9 * gb, folder: true },
                { name: "assets.pak", size: 0.35 * gb },
                { name: "CMakeLists.txt", size: 0.00002 * gb } ] },
            { name: "build", size: 4.1 * gb, children: [
                { name: "Debug", size: 2.9 * gb, folder: true },
                { name: "Release", size: 1.2 * gb, folder: true } ] },
            { name: "docs", size: 0.8 * gb, children: [
                { name: "screenshots", size: 0.7 * gb, folder: true } ] },
            { name: "README.md", size: 0.0001 * gb } ] })
    SpaceLensView {
        id: view
        anchors.fill: parent
        property bool opened: false
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScansByPath(view.viewModel, [home, project])
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.opened)
                    return
                view.opened = true
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "Projects"))
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "tallowbracken"))
            }
            function onIsLoadingFolderChanged() {
                if (view.viewModel.isLoadingFolder || view.viewModel.pathLength !== 3)
                    return
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "src"))
            }
        }
    }
}
