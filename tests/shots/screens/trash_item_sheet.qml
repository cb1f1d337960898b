// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The confirmation of deleting one entry, its name between curly quotes: a file whose other name
// stays, which frees nothing and is shown as shared with files elsewhere.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        Component.onCompleted: {
            fixture.build([
                { name: "ubuntu-24.04.1-desktop-amd64.iso", size: 5900 * 1024 * 1024, daysAgo: 64 },
                { name: "family-photos-2023.zip", size: 3 * 1024 * 1024, daysAgo: 12, written: true },
                { name: "Screen Recording 2026-11-30.mov", size: 6 * 1024 * 1024, daysAgo: 34, written: true },
                { name: "podcast-episode-112.mp3", size: 2 * 1024 * 1024, daysAgo: 41, namedElsewhere: true },
                { name: "Old Projects", size: 4 * 1024 * 1024, daysAgo: 33, folder: true },
                { name: "notes.txt", size: 4 * 1024, daysAgo: 1, written: true },
                { name: "DSC_0042.nef", size: 2 * 1024 * 1024, daysAgo: 8, volume: "Backup", written: true },
            ])
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading)
                    return
                const rows = view.viewModel.rows
                for (let row = 0; row < rows.count; ++row) {
                    if (rows.data(rows.index(row, 0), TrashItemListModel.NameRole) === "podcast-episode-112.mp3")
                        view.askToDelete(rows.data(rows.index(row, 0), TrashItemListModel.IdRole))
                }
            }
        }
    }
}
