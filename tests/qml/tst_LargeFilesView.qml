import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows

// The Large Files screen on a fixture home: the table's checkboxes and row selection, the
// move-to-Trash confirmation, the kind bar and the rescan key that stays the application's.
Item {
    id: root
    width: 1000
    height: 720

    TestCase {
        id: testCase
        name: "LargeFilesView"
        when: windowShown

        Component {
            id: fixtureComponent
            LargeFilesFixture {}
        }
        Component {
            id: viewComponent
            LargeFilesView {
                width: root.width
                height: root.height
            }
        }

        // A screen that has scanned three large files and a small one.
        function openScreen() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const roots = fixture.build([
                { path: "Downloads/disk.iso", size: 900000000, ageDays: 3 },
                { path: "Documents/film.mkv", size: 300000000, ageDays: 40 },
                { path: "Pictures/shot.cr2", size: 60000000, ageDays: 400 },
                { path: "Desktop/small.txt", size: 1000, ageDays: 1 }
            ])
            const view = createTemporaryObject(viewComponent, root, { scanRoots: roots })
            verify(view)
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.fileCount, 3)
            return view
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function rowItem(view, index) {
            const list = child(view, "largeFilesRows")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        function test_checkboxes_and_rows_select_into_one_selection() {
            const view = openScreen()
            mouseClick(child(rowItem(view, 0), "rowCheckbox"))
            mouseClick(child(rowItem(view, 2), "rowCheckbox"))
            compare(view.viewModel.selectedCount, 2, "a checkbox keeps the other selected rows")
            verify(rowItem(view, 2).isSelected)

            mouseClick(child(rowItem(view, 1), "rowName"))
            compare(view.viewModel.selectedCount, 1, "a click on a row selects it alone")
            verify(rowItem(view, 1).isSelected)
            mouseClick(child(rowItem(view, 0), "rowName"), 5, 5, Qt.LeftButton, Qt.ControlModifier)
            compare(view.viewModel.selectedCount, 2)
            mouseClick(child(rowItem(view, 2), "rowName"), 5, 5, Qt.LeftButton, Qt.ShiftModifier)
            compare(view.viewModel.selectedCount, 3, "Shift extends from the last row clicked")
            const summary = child(view, "selectionCount")
            compare(summary.text, view.viewModel.selectionSummary)
            verify(summary.text.startsWith("Selected: 3 item(s) ("), "the count and the size on one line")
            verify(!child(view, "selectionBytes").visible)
        }

        function test_arrow_keys_and_select_all_reach_the_row_selection() {
            const view = openScreen()
            const list = child(view, "largeFilesRows")
            mouseClick(child(rowItem(view, 0), "rowName"))
            verify(list.activeFocus, "a click gives the table the keyboard")
            verify(child(rowItem(view, 0), "rowCurrentOutline").visible)
            keyClick(Qt.Key_Down)
            compare(view.viewModel.currentRow, 1)
            verify(rowItem(view, 1).isSelected && !rowItem(view, 0).isSelected, "Down moves the row alone")
            verify(child(rowItem(view, 1), "rowCurrentOutline").visible)
            keyClick(Qt.Key_Up, Qt.ShiftModifier)
            compare(view.viewModel.selectedCount, 2, "Shift+Up extends from the anchor")
            mouseClick(child(rowItem(view, 1), "rowCheckbox"))
            compare(view.viewModel.selectedCount, 1, "the checkbox unticks the highlighted row")
            verify(!rowItem(view, 1).isSelected)

            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(view.viewModel.selectedCount, 3, "Ctrl+A selects every row")
            view.viewModel.deselectAll()
            const search = child(view, "largeFilesSearch")
            mouseClick(search)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(view.viewModel.selectedCount, 0, "Ctrl+A in the search field is the field's")
        }

        function test_move_to_trash_asks_first_and_removes_the_rows() {
            const view = openScreen()
            view.viewModel.selectAllFiltered()
            view.viewModel.searchText = "film"
            const sheet = child(view, "largeFilesTrashSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Move 3 Large Files to Trash?")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.fileCount, 3)

            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            compare(view.showTrashConfirm, false)
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            compare(view.viewModel.fileCount, 0, "files hidden by the search are moved too")
            compare(view.viewModel.selectedCount, 0)
            verify(child(view, "largeFilesNoneFound").visible)
        }

        function test_kind_segments_filter_the_table() {
            const view = openScreen()
            const segment = child(view, "kindSegment_Videos")
            mouseMove(segment, 2, 2)
            tryCompare(view, "hoveredKindID", "Videos")
            mouseClick(segment, 2, 2)
            compare(view.viewModel.kindFilter, LargeFiles.Video)
            compare(view.viewModel.filteredCount, 1)
            mouseMove(child(view, "largeFilesCount"))
            tryCompare(view, "hoveredKindID", "")
            verify(child(view, "inspectorFilter").visible)
            mouseClick(child(view, "showAllKinds"))
            compare(view.viewModel.kindFilter, LargeFiles.AllKinds)
            compare(view.viewModel.filteredCount, 3)
        }

        // The pointer that moves straight from one kind into the next enters the next before it
        // leaves the first: the hover goes with it.
        function test_the_kind_bar_hover_follows_the_pointer_from_kind_to_kind() {
            const view = openScreen()
            const slices = child(view, "largeFilesCard").slices
            verify(slices.length >= 2)
            for (let i = 0; i < slices.length; ++i) {
                const segment = child(view, "kindSegment_" + slices[i].id)
                mouseMove(segment, segment.width / 2, segment.height / 2)
                compare(view.hoveredKindID, slices[i].id, "kind " + i + " is hovered")
            }
        }

        function test_the_rescan_key_is_not_this_screens() {
            const view = openScreen()
            verify(ShortcutDispatcher.dispatchRescan() !== "screen")
            compare(view.viewModel.isScanning, false)
        }

        // A new sort shows the list from its first row, wherever it stood before: the rows move
        // to their new places, and the first of them must not sit above the first row in sight.
        function test_a_new_sort_shows_the_list_from_its_top_data() {
            return [
                { tag: "at the top", scrolled: 0, clicked: -1 },
                { tag: "scrolled down", scrolled: 300, clicked: -1 },
                // The row clicked last moves far down, out of sight.
                { tag: "after a click on a row", scrolled: 0, clicked: 2 }
            ]
        }
        function test_a_new_sort_shows_the_list_from_its_top(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const files = []
            for (let i = 0; i < 30; ++i)
                files.push({ path: "Downloads/file" + i + ".iso", size: 60000000 + 1000000 * i, ageDays: 3 + 7 * ((i * 7) % 30) })
            const view = createTemporaryObject(viewComponent, root, { scanRoots: fixture.build(files) })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const list = child(view, "largeFilesRows")
            tryVerify(() => list.itemAtIndex(0) !== null)
            verify(list.contentHeight > list.height + data.scrolled, "the rows fill more than the view")
            list.contentY = list.originY + data.scrolled
            if (data.clicked >= 0) {
                mouseClick(child(rowItem(view, data.clicked), "rowName"))
                compare(view.viewModel.currentRow, data.clicked)
            }

            const sort = child(view, "largeFilesSort")
            mouseClick(sort)
            tryCompare(sort.menu, "opened", true)
            const oldestFirst = sort.menu.itemAt(3)
            compare(oldestFirst.text, "dateOldest")
            mouseClick(oldestFirst)
            compare(view.viewModel.sortOrderTitle, "dateOldest")
            const rows = view.viewModel.rows
            const oldest = rows.data(rows.index(0, 0), LargeFileListModel.IdRole)
            const first = { get inSight() {
                const item = list.itemAtIndex(0)
                return item !== null && item.fileId === oldest && Math.abs(item.y - list.contentY) < 0.5
            } }
            tryCompare(first, "inSight", true, 5000, "the oldest file is the first row in sight")
            verify(list.atYBeginning)
        }

        // A change of what the list holds shows it from its first row too: scrolled down, a size
        // chip, a kind of the bar or a search must not leave the new first rows above the view.
        function test_a_new_filter_shows_the_list_from_its_top_data() {
            return [
                { tag: "the Compact chip", before: null, change: (view) => mouseClick(child(view, "sizeChip_Compact (50-200MB)")) },
                { tag: "the All Sizes chip", before: (view) => view.viewModel.sizeFilter = LargeFiles.Small,
                  change: (view) => mouseClick(child(view, "sizeChip_All Sizes")) },
                { tag: "a kind of the bar", before: null, change: (view) => mouseClick(child(view, "kindSegment_Videos"), 2, 2) },
                { tag: "a search", before: null, change: (view) => {
                    const field = child(child(view, "largeFilesSearch"), "searchField")
                    mouseClick(field)
                    keyClick(Qt.Key_M)
                    keyClick(Qt.Key_K)
                    keyClick(Qt.Key_V)
                } }
            ]
        }
        function test_a_new_filter_shows_the_list_from_its_top(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const files = []
            // Films and disk images, the first twenty of them medium-sized and the rest compact.
            for (let i = 0; i < 60; ++i)
                files.push({ path: "Downloads/file" + i + (i % 2 ? ".mkv" : ".iso"),
                             size: (i < 20 ? 300000000 : 60000000) + 1000000 * i, ageDays: 3 + i })
            const view = createTemporaryObject(viewComponent, root, { scanRoots: fixture.build(files) })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            if (data.before)
                data.before(view)
            const list = child(view, "largeFilesRows")
            tryVerify(() => list.itemAtIndex(0) !== null)
            verify(list.contentHeight > list.height + 300, "the rows fill more than the view")
            list.contentY = list.originY + 300
            const rowsBefore = view.viewModel.filteredCount

            data.change(view)
            tryVerify(() => view.viewModel.filteredCount !== rowsBefore, 5000, "the list holds other rows")
            const rows = view.viewModel.rows
            const firstId = rows.data(rows.index(0, 0), LargeFileListModel.IdRole)
            const first = { get inSight() {
                const item = list.itemAtIndex(0)
                return item !== null && item.fileId === firstId && Math.abs(item.y - list.contentY) < 0.5
            } }
            tryCompare(first, "inSight", true, 5000, "the new first row is the first row in sight")
            verify(list.atYBeginning)
        }

        // Search, clear, filter and sort: once the view is still, every row in sight is its own,
        // whole and in place (its delegates are reused, so each must show its new row).
        function test_rows_show_their_models_after_search_filter_and_sort() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const files = []
            const folders = ["Downloads", "Documents", "Desktop", "Pictures"]
            const names = ["disk.iso", "film.mkv", "shot.cr2", "archive.zip", "talk.wav", "data.csv", "scan.tiff",
                           "movie.mp4", "backup.tar", "game.zip", "lecture.mkv", "photos.dmg"]
            for (let i = 0; i < names.length; ++i)
                files.push({ path: folders[i % 4] + "/" + names[i], size: 60000000 + 37000000 * i, ageDays: 3 + 40 * i })
            const view = createTemporaryObject(viewComponent, root, { scanRoots: fixture.build(files) })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const list = child(view, "largeFilesRows")
            const field = child(child(view, "largeFilesSearch"), "searchField")
            ListRows.exercise(testCase, list, [
                () => view.viewModel.kindFilter = LargeFiles.Video,
                () => view.viewModel.sortOrder = LargeFiles.NameAZ,
                () => view.viewModel.kindFilter = LargeFiles.AllKinds,
                () => view.viewModel.sortOrder = LargeFiles.SizeDescending,
                () => ListRows.type(testCase, field, "zip"),
                () => ListRows.erase(testCase, field)
            ])
            const Model = LargeFileListModel
            ListRows.verifyRows(testCase, list, {
                key: "fileId", keyRole: Model.IdRole,
                shown: [
                    { role: Model.NameRole, child: "rowName", property: "text" },
                    { role: Model.FolderRole, child: "rowFolder", property: "text" },
                    { role: Model.SizeTextRole, child: "rowSize", property: "text" },
                    { role: Model.IsSelectedRole, child: "rowCheckbox", property: "isOn" }
                ]
            })
        }
    }
}
