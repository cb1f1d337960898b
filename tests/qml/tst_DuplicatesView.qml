import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows

// The Duplicates screen on a fixture home: it starts nothing when opened, the confirmation of
// the move, the copy a group keeps that cannot be ticked, and the filtered-empty message.
Item {
    id: root
    width: 960
    height: 760

    TestCase {
        id: testCase
        name: "DuplicatesView"
        when: windowShown

        Component {
            id: fixtureComponent
            DuplicateFixture {}
        }
        Component {
            id: viewComponent
            DuplicatesView {
                width: root.width
                height: root.height
            }
        }

        function cleanup() {
            Motion.reduceMotion = false
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // Every item under `parent` with this object name, in tree order.
        function all(parent, name) {
            let found = []
            const children = parent.children || []
            for (let i = 0; i < children.length; ++i) {
                if (children[i].objectName === name)
                    found.push(children[i])
                found = found.concat(all(children[i], name))
            }
            return found
        }

        // A screen that has scanned two groups: a photo in three places, a report in two.
        function scannedScreen() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const folders = fixture.build([
                { path: "Pictures/photo.jpg", size: 6000, content: 1, ageDays: 1 },
                { path: "Downloads/photo.jpg", size: 6000, content: 1, ageDays: 5 },
                { path: "Desktop/photo copy.jpg", size: 6000, content: 1, ageDays: 9 },
                { path: "Documents/report.pdf", size: 3000, content: 2, ageDays: 2 },
                { path: "Downloads/report.pdf", size: 3000, content: 2, ageDays: 4 }
            ])
            const view = createTemporaryObject(viewComponent, root)
            view.viewModel.scanDirectories = folders
            view.runScan()
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.groupCount, 2)
            return view
        }

        // The pointer that moves straight from one slice of the kind bar into the next enters the
        // next before it leaves the first: the hover goes with it.
        function test_the_kind_bar_hover_follows_the_pointer_from_slice_to_slice() {
            const view = scannedScreen()
            const slices = child(view, "duplicatesWasteCard").slices
            verify(slices.length >= 2)
            for (let i = 0; i < slices.length; ++i) {
                const segment = child(view, "segment_" + slices[i].id)
                mouseMove(segment, segment.width / 2, segment.height / 2)
                compare(view.hoveredKindID, slices[i].id, "slice " + i + " is hovered")
            }
            for (let j = slices.length - 2; j >= 0; --j) {
                const back = child(view, "segment_" + slices[j].id)
                mouseMove(back, back.width / 2, back.height / 2)
                compare(view.hoveredKindID, slices[j].id, "back on slice " + j)
            }
        }

        function test_opening_starts_nothing() {
            const view = createTemporaryObject(viewComponent, root)
            compare(view.viewModel.isScanning, false)
            compare(view.viewModel.hasScanned, false)
            const empty = child(view, "duplicatesNeverScanned")
            verify(empty.visible)
            compare(child(empty, "emptyStateTitle").text, "Duplicate File Finder")
            verify(!child(view, "duplicatesBottomBar").visible)
        }

        function test_the_sheet_counts_what_moves_and_return_moves_it() {
            const view = scannedScreen()
            compare(child(view, "selectionCount").text, "Selected: 3 duplicate(s) (14.6 KB)")
            const sheet = child(view, "duplicatesTrashSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Move 3 Duplicate Files to Trash?")
            compare(child(sheet.contentItem, "confirmationCount").text, "3")
            keyClick(Qt.Key_Escape)
            compare(view.showTrashConfirm, false)
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.groupCount, 2)

            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            compare(view.showTrashConfirm, false)
            tryCompare(view.viewModel, "isMoving", false, 10000)
            // Every group is down to its kept copy: the screen says no duplicates are left.
            compare(view.viewModel.groupCount, 0)
            verify(child(view, "duplicatesNoneFound").visible)
        }

        function test_the_copy_a_group_keeps_cannot_be_ticked() {
            const view = scannedScreen()
            const list = child(view, "duplicatesGroupList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const card = list.itemAtIndex(0)
            compare(card.name, "photo copy.jpg")
            // Keep Newest keeps Pictures/photo.jpg, the last of the three in path order.
            const boxes = []
            for (let i = 0; i < card.files.length; ++i)
                boxes.push(card.files[i].isKeptCopy)
            compare(boxes, [false, false, true])
            const checkBoxes = ListRows.allNamed(card, "fileCheckBox")
            compare(checkBoxes.length, 3)
            compare(checkBoxes.map(box => box.enabled), [true, true, false])
            const before = view.viewModel.selectedCount
            view.viewModel.toggleSelection(card.files[2].fileId)
            compare(view.viewModel.selectedCount, before)
            compare(card.files[2].isMarked, false)
            // A copy that can be ticked is ticked by its box and explains nothing.
            verify(card.files[0].isMarked)
            mouseClick(checkBoxes[0])
            tryVerify(() => !card.files[0].isMarked)
            // A click on the kept copy's box is answered with the reason that holds (the rule,
            // although two copies are unmarked now), and changes nothing. (The rows are made
            // anew for the new marks.)
            const tips = ListRows.allNamed(card, "fileCheckBoxHolder").map(holder => holder.keptCopyTip)
            compare(tips.length, 3)
            verify(!tips[0].visible && !tips[2].visible)
            mouseClick(ListRows.allNamed(card, "fileCheckBox")[2])
            tryCompare(tips[2], "visible", true)
            compare(tips[2].text, "One copy of every group is always kept: under Keep Newest this is the newest copy of its group.")
            compare(view.viewModel.selectedCount, before - 1)
            verify(!tips[0].visible && !tips[1].visible)
        }

        // A copy whose permissions changed after the scan is refused by the move, the two files
        // still alike: its group stays on screen, the row says why, the group shows one
        // "Original (Keep)", and the screen never says that no duplicates are left.
        function test_a_copy_the_move_refused_stays_listed_and_says_why() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const folders = fixture.build([
                { path: "Pictures/photo.jpg", size: 6000, content: 1, ageDays: 1 },
                { path: "Downloads/photo.jpg", size: 6000, content: 1, ageDays: 5 },
                { path: "Desktop/photo copy.jpg", size: 6000, content: 1, ageDays: 9 }
            ])
            const view = createTemporaryObject(viewComponent, root)
            view.viewModel.scanDirectories = folders
            view.runScan()
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.groupCount, 1)
            verify(fixture.changeMode("Downloads/photo.jpg"))
            const sheet = child(view, "duplicatesTrashSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(view.viewModel, "isMoving", false, 10000)

            compare(view.viewModel.groupCount, 1)
            verify(!child(view, "duplicatesNoneFound").visible)
            const list = child(view, "duplicatesGroupList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const card = list.itemAtIndex(0)
            compare(ListRows.allNamed(card, "fileName").map(name => name.text), ["photo.jpg", "photo.jpg"])
            compare(ListRows.allNamed(card, "fileBadge").filter(badge => badge.visible).map(badge => badge.text),
                    ["Original (Keep)"])
            compare(ListRows.allNamed(card, "fileLeftBehindText").filter(line => line.visible).map(line => line.text),
                    ["It changed after the scan compared it, so it was not moved."])
            // Its box refuses a tick, and says why.
            const holders = ListRows.allNamed(card, "fileCheckBoxHolder")
            compare(holders.map(holder => holder.refuses), [true, true])
        }

        function test_filters_matching_nothing_keep_the_card_and_clear() {
            const view = scannedScreen()
            view.viewModel.searchText = "<b>zebra</b>"
            const empty = child(view, "duplicatesFilteredEmpty")
            verify(empty.visible)
            verify(child(view, "duplicatesWasteCard").visible)
            compare(child(empty, "emptyStateDescription").text,
                    "No items match '<b>zebra</b>'. Check your spelling or reset active filters.")
            mouseClick(child(empty, "emptyStateAction"))
            compare(view.viewModel.searchText, "")
            verify(!empty.visible)
            verify(child(view, "duplicatesGroupList").visible)
        }

        function test_cards_show_their_groups_after_search_filter_and_sort_data() {
            return [ { tag: "animated", reduceMotion: false }, { tag: "motion reduced", reduceMotion: true } ]
        }

        // Search, clear, filter and sort while the cards still move: once the list is still,
        // every card in sight is its own group's, whole and in place, with its own files' names,
        // ticks and badges, and no card of another group is drawn over it. With motion reduced
        // nothing moves, and no card that left stays drawn either.
        function test_cards_show_their_groups_after_search_filter_and_sort(data) {
            Motion.reduceMotion = data.reduceMotion
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const files = []
            const folders = ["Downloads", "Documents", "Desktop", "Pictures"]
            const names = ["track01.mp3", "track02.mp3", "track03.mp3", "track10.mp3", "again05.txt", "again15.txt",
                           "b1025-a.txt", "b1025-b.txt", "photo.jpg", "clip.mov", "disk.iso", "notes.txt"]
            for (let i = 0; i < names.length; ++i) {
                for (let copy = 0; copy < 2 + i % 2; ++copy)
                    files.push({ path: folders[(i + copy) % 4] + "/" + names[i], size: 2000 + 500 * i, content: i + 1,
                                 ageDays: copy + 1 })
            }
            const view = createTemporaryObject(viewComponent, root)
            view.viewModel.scanDirectories = fixture.build(files)
            view.runScan()
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.groupCount, names.length)
            const list = child(view, "duplicatesGroupList")
            const field = child(child(view, "duplicatesSearch"), "searchField")
            ListRows.exercise(testCase, list, [
                () => view.viewModel.sortOrderTitle = "Name A-Z",
                () => ListRows.type(testCase, field, "track01"),
                () => ListRows.erase(testCase, field),
                () => ListRows.type(testCase, field, "again05"),
                () => ListRows.erase(testCase, field),
                () => view.viewModel.kindFilter = DuplicatesViewModel.Audio,
                () => view.viewModel.kindFilter = DuplicatesViewModel.AllKinds
            ])
            const Model = DuplicateGroupListModel
            const joined = (values) => values.join("|")
            ListRows.verifyRows(testCase, list, {
                key: "groupId", keyRole: Model.GroupIdRole,
                shown: [
                    { role: Model.NameRole, child: "groupName", property: "text" },
                    { role: Model.WastedTextRole, child: "wastedBadge", property: "text" },
                    { role: Model.FilesRole, read: card => joined(ListRows.allNamed(card, "fileName").map(name => name.text)),
                      expect: files => joined(files.map(file => file.name)) },
                    { role: Model.FilesRole, read: card => joined(ListRows.allNamed(card, "fileCheckBox").map(box => box.isOn)),
                      expect: files => joined(files.map(file => file.isMarked)) },
                    { role: Model.FilesRole, read: card => joined(ListRows.allNamed(card, "fileBadge").map(badge => badge.text)),
                      expect: files => joined(files.map(file => file.badgeText)) }
                ]
            })
        }
    }
}
