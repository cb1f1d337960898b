// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// Emptying a Trash whose folder entry holds a mounted disk: the files go, the folder stays with
// the disk mounted in it, and the sheet names the mount point and counts it as kept, beside what
// was freed.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        property bool started: false
        Component.onCompleted: {
            fixture.build([
                { name: "Old Projects", size: 4 * 1024 * 1024, daysAgo: 33, folder: true },
                { name: "family-photos-2023.zip", size: 3 * 1024 * 1024, daysAgo: 12, written: true },
                { name: "invoice-2026-03.pdf", size: 1200 * 1024, daysAgo: 41, written: true },
            ])
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading || view.started)
                    return
                view.started = true
                fixture.keepMountPointsInFolders(view.viewModel)
                view.confirmEmptyTrash()
            }
        }
    }
}
