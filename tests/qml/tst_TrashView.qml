import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows
import "menus.js" as Menus

// The Trash screen on fixture Trash folders: its bar, its three confirmations, what a deletion
// records, and the access state's button.
Item {
    id: root
    width: 900
    height: 720

    TestCase {
        id: testCase
        name: "TrashView"
        when: windowShown

        Component {
            id: fixtureComponent
            TrashFixture {}
        }
        Component {
            id: shellComponent
            ShellStateFixture {}
        }
        Component {
            id: viewComponent
            TrashView {
                width: root.width
                height: root.height
            }
        }

        // A screen that has listed three entries: two on the system disk, one on Backup.
        Component {
            id: spyComponent
            SignalSpy {}
        }

        // The screen on `betweenFramesFixture`, which it lists from its first listing on (the
        // screen starts it after it is built).
        property TrashFixture betweenFramesFixture: null
        Component {
            id: betweenFramesComponent
            Loader {
                asynchronous: true
                sourceComponent: Item {
                    readonly property alias view: view
                    TrashView {
                        id: view
                        width: root.width
                        height: root.height
                    }
                    Component.onCompleted: testCase.betweenFramesFixture.attach(view.viewModel)
                }
            }
        }

        // Built between frames, as the window builds it: the sort menu's entries are then made
        // last row first, and still listed in the orders' own order.
        function test_the_sort_menu_lists_the_orders_in_order() {
            betweenFramesFixture = createTemporaryObject(fixtureComponent, testCase)
            betweenFramesFixture.build([{ name: "notes.txt", size: 2000, daysAgo: 1 }])
            const loader = createTemporaryObject(betweenFramesComponent, root)
            tryCompare(loader, "status", Loader.Ready)
            const view = loader.item.view
            tryCompare(view.viewModel, "itemCount", 1, 10000)
            const sort = child(view, "trashSort")
            mouseClick(sort)
            tryCompare(sort.menu, "opened", true)
            compare(Menus.entries(sort.menu), ["Sort", "Largest First", "Smallest First", "Recently Trashed",
                                               "Oldest in Trash", "Name A-Z", "Name Z-A"])
            sort.menu.close()
            tryCompare(sort.menu, "visible", false)
        }

        // Opens the screen on `fixture` and waits until its first listing has ended.
        function open(fixture, properties) {
            const view = createTemporaryObject(viewComponent, root, properties || {})
            verify(view)
            fixture.attach(view.viewModel)
            const loading = createTemporaryObject(spyComponent, testCase, { target: view.viewModel, signalName: "isLoadingChanged" })
            tryVerify(() => loading.count === 2, 10000)
            return view
        }

        // A screen that has listed three entries: two on the system disk, one on Backup. They are
        // written out, so that deleting them frees at least their listed sizes.
        function openScreen() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.build([
                { name: "movie.mkv", size: 300000, daysAgo: 40, written: true },
                { name: "notes.txt", size: 2000, daysAgo: 1, written: true },
                { name: "photo.png", size: 50000, daysAgo: 9, volume: "Backup", written: true }
            ])
            return { view: open(fixture), fixture: fixture }
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function test_the_bar_follows_the_list_and_the_selection() {
            const view = openScreen().view
            compare(view.viewModel.itemCount, 3)
            const bar = child(view, "trashBottomBar")
            verify(bar.visible)
            compare(child(bar, "selectionCount").text, "Selected: 0 items (0 bytes)")
            verify(!child(bar, "selectionAction").enabled)
            verify(!child(bar, "barDeselect").enabled)
            verify(child(bar, "barEmptyTrash").enabled)
            verify(!child(view, "filterDeselect").visible)

            mouseClick(child(bar, "barSelectAll"))
            compare(view.viewModel.selectedCount, 3)
            verify(child(bar, "selectionAction").enabled)
            verify(child(view, "filterDeselect").visible)
            mouseClick(child(bar, "barDeselect"))
            compare(view.viewModel.selectedCount, 0)
            // Volume chips appear with a second volume.
            verify(child(view, "volumeChip_Backup").visible)
        }

        function test_single_entry_sheet_cancels_with_escape_then_deletes_and_records() {
            const view = openScreen().view
            const before = App.state.lifetimeBytesReclaimed
            const sheet = child(view, "deleteItemSheet")
            const rows = view.viewModel.rows
            const id = rows.data(rows.index(0, 0), TrashItemListModel.IdRole)
            view.askToDelete(id)
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Permanently Delete “movie.mkv”?")
            compare(child(sheet.contentItem, "confirmationCount").text, "1")
            keyClick(Qt.Key_Escape)
            compare(view.singleItemToDelete, "")
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.itemCount, 3)

            view.askToDelete(id)
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            compare(view.singleItemToDelete, "")
            tryCompare(view.viewModel, "itemCount", 2, 10000)
            tryVerify(() => App.state.lifetimeBytesReclaimed >= before + 300000)
        }

        // Each confirmation promises what its deletion frees: a sparse disk image its few blocks,
        // a file whose other name stays nothing (shown as shared with files elsewhere), while its
        // subtitle and the list keep the listed sizes.
        function test_each_sheet_promises_what_its_deletion_frees_data() {
            return [
                { tag: "empty all", sheet: "emptyTrashSheet" },
                { tag: "delete selected", sheet: "deleteSelectedSheet" },
                { tag: "delete one", sheet: "deleteItemSheet" }
            ]
        }
        function test_each_sheet_promises_what_its_deletion_frees(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.build([
                { name: "disk.img", size: 1024 * 1024 * 1024, daysAgo: 40 },
                { name: "report.bin", size: 300000, daysAgo: 9, namedElsewhere: true },
                { name: "notes.txt", size: 50000, daysAgo: 1, written: true }
            ])
            const view = open(fixture)
            const model = view.viewModel
            compare(model.itemCount, 3)
            const sheet = child(view, data.sheet)
            let promised = 0
            let shared = 0
            let listed = 0
            if (data.sheet === "emptyTrashSheet") {
                promised = model.emptyTrashBytes
                shared = model.emptyTrashSharedBytes
                listed = model.totalSize
                view.showEmptyTrashConfirm = true
            } else if (data.sheet === "deleteSelectedSheet") {
                model.selectAllFiltered()
                promised = model.deleteSelectedBytes
                shared = model.deleteSelectedSharedBytes
                listed = model.selectedSize
                view.showDeleteSelectedConfirm = true
            } else {
                // The largest first: the sparse image.
                const id = model.rows.data(model.rows.index(0, 0), TrashItemListModel.IdRole)
                const item = model.item(id)
                promised = item.freed
                shared = item.sharedSize
                listed = item.size
                view.askToDelete(id)
            }
            tryCompare(sheet, "opened", true)
            verify(listed >= 1024 * 1024 * 1024, "the list shows the sparse image at its length")
            verify(promised < 1024 * 1024, "a sparse image frees its blocks only: " + promised)
            compare(child(sheet.contentItem, "confirmationSize").text, ViewMath.formatBytes(promised))
            if (data.sheet !== "deleteItemSheet") {
                verify(shared >= 300000)
                verify(child(sheet.contentItem, "confirmationShared").visible)
                compare(child(sheet.contentItem, "confirmationSharedSize").text, ViewMath.formatBytes(shared))
                // The subtitle names the same total as the box, not the listed size.
                const subtitle = child(sheet.contentItem, "confirmationSubtitle").text
                verify(subtitle.indexOf("(" + ViewMath.formatBytes(promised) + ")") > 0, subtitle)
                verify(subtitle.indexOf(ViewMath.formatBytes(listed)) < 0, subtitle)
            } else {
                compare(shared, 0)
                verify(!child(sheet.contentItem, "confirmationShared").visible)
            }
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        function test_emptying_counts_the_list_and_leaves_the_empty_state() {
            const view = openScreen().view
            const sheet = child(view, "emptyTrashSheet")
            mouseClick(child(view, "barEmptyTrash"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Empty All Trash?")
            compare(child(sheet.contentItem, "confirmationCount").text, "3")
            verify(child(sheet.contentItem, "confirmationSubtitle").text.startsWith("This will permanently erase all 3 items in Trash ("))
            mouseClick(child(sheet.contentItem, "confirmationConfirm"))
            compare(view.showEmptyTrashConfirm, false)
            tryCompare(view.viewModel, "itemCount", 0, 10000)
            compare(view.viewModel.contentState, ScreenContent.Empty)
            verify(!child(view, "trashBottomBar").visible)
            verify(view.viewModel.lastFreedBytes >= 352000)
        }

        function test_a_failed_deletion_keeps_its_rows_and_says_so() {
            const opened = openScreen()
            const view = opened.view
            opened.fixture.failDeletions(view.viewModel, "Operation not permitted")
            view.viewModel.selectAllFiltered()
            mouseClick(child(view, "selectionAction"))
            tryCompare(child(view, "deleteSelectedSheet"), "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            compare(view.viewModel.itemCount, 3)
            compare(view.viewModel.selectedCount, 0)
            compare(view.viewModel.cleanupReport.title, "3 Items Could Not Be Removed")
            tryCompare(child(view, "cleanupFailureSheet"), "opened", true)
        }

        function test_while_a_deletion_runs_its_buttons_wait() {
            const opened = openScreen()
            const view = opened.view
            opened.fixture.holdDeletions(view.viewModel)
            view.viewModel.selectAllFiltered()
            view.confirmDeleteSelected()
            verify(view.viewModel.isCleaning)
            verify(!child(view, "trashRescan").enabled)
            const bar = child(view, "trashBottomBar")
            verify(!child(bar, "selectionAction").enabled)
            verify(!child(bar, "barEmptyTrash").enabled)
            verify(child(child(bar, "barEmptyTrash"), "busySpinner").visible)
            verify(child(bar, "barSelectAll").enabled)
            // A second press while it runs does nothing.
            view.confirmEmptyTrash()
            compare(view.viewModel.itemCount, 3)
        }

        function test_missing_access_offers_the_prompt() {
            const shell = createTemporaryObject(shellComponent, testCase, { accessGranted: false })
            shell.state.permissions.checkFullDiskAccess()
            const view = open(createTemporaryObject(fixtureComponent, testCase), { appState: shell.state })
            const access = child(view, "accessRequired")
            verify(access.visible)
            verify(!child(view, "trashEmpty").visible)
            mouseClick(child(access, "emptyStateAction"))
            compare(shell.state.permissions.showFDAPrompt, true)
        }

        function test_filtered_empty_sits_under_the_chips_and_clears() {
            const view = openScreen().view
            view.viewModel.searchText = "<b>nothing</b>"
            const empty = child(view, "trashFilteredEmpty")
            tryVerify(() => empty.visible)
            verify(child(view, "trashList").visible)
            compare(child(empty, "emptyStateDescription").text,
                    "No items match '<b>nothing</b>'. Check your spelling or reset active filters.")
            view.viewModel.searchText = ""
            view.viewModel.ageFilter = TrashFilters.PastWeek
            view.viewModel.volumeFilter = "Backup"
            compare(child(empty, "emptyStateDescription").text, "No items match the active age, kind, or volume filters.")
            child(view, "trashListView").positionViewAtEnd()
            waitForRendering(view)
            mouseClick(child(empty, "emptyStateAction"))
            compare(view.viewModel.ageFilter, TrashFilters.AllItems)
            compare(view.viewModel.volumeFilter, "")
            compare(view.viewModel.filteredCount, 3)
        }

        // Search, clear, filter and sort while the rows still move: once the view is still,
        // every row in sight is its own, whole and in place.
        function test_rows_show_their_models_after_search_filter_and_sort() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.build([
                { name: "movie.mkv", size: 300000, daysAgo: 40 },
                { name: "notes.txt", size: 2000, daysAgo: 1 },
                { name: "photo.png", size: 50000, daysAgo: 9 },
                { name: "song.mp3", size: 70000, daysAgo: 3 },
                { name: "backup.zip", size: 120000, daysAgo: 60 },
                { name: "report.pdf", size: 9000, daysAgo: 2 },
                { name: "clip.mov", size: 200000, daysAgo: 15 },
                { name: "draft.txt", size: 1000, daysAgo: 5 }
            ])
            const view = open(fixture)
            const list = child(view, "trashListView")
            const field = child(child(view, "trashSearch"), "searchField")
            ListRows.exercise(testCase, list, [
                () => view.viewModel.kindFilter = TrashFilters.Videos,
                () => view.viewModel.sortOrder = TrashFilters.NameAZ,
                () => view.viewModel.kindFilter = TrashFilters.AllKinds,
                () => view.viewModel.sortOrder = TrashFilters.LargestFirst,
                () => ListRows.type(testCase, field, "notes"),
                () => ListRows.erase(testCase, field)
            ])
            const Model = TrashItemListModel
            ListRows.verifyRows(testCase, list, {
                key: "itemId", keyRole: Model.IdRole,
                shown: ListRows.frameRow(Model.NameRole, Model.SizeTextRole, Model.IsSelectedRole)
                       .concat([{ role: Model.ParentFolderRole, child: "rowPath", property: "text" }])
            })
        }
    }
}
