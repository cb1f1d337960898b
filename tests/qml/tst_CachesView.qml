import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows

// The Caches screen on a fixture home: its confirmations, what a clean-up records, the
// filtered-empty messages and the rescan key.
Item {
    id: root
    width: 880
    height: 720

    TestCase {
        id: testCase
        name: "CachesView"
        when: windowShown

        Component {
            id: fixtureComponent
            CacheFixture {}
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }
        Component {
            id: viewComponent
            CachesView {
                width: root.width
                height: root.height
            }
        }

        // A screen that has scanned a home of three caches (two safe, one to review).
        function openScreen() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([
                { path: "Library/Caches/com.example.Alpha/blob", size: 40000, ageDays: 0 },
                { path: "Library/Caches/com.example.Beta/cache.db", size: 20000, ageDays: 90 },
                { path: "Library/Caches/com.apple.nsurlsessiond/tmp", size: 10000, ageDays: 4 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            verify(view)
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.categoryCount, 3)
            return view
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function test_opening_scans_and_lists_by_group() {
            const view = openScreen()
            compare(view.viewModel.selectedCount, 2)
            verify(child(view, "cachesList").visible)
            verify(!child(view, "cachesScanning").visible)
            compare(child(view, "selectionCount").text, "Selected: 2 item(s)")
        }

        // The pointer that moves straight from one item into its neighbour enters the neighbour
        // before it leaves the first: the hover goes with it, for the rows and the card's slices.
        function test_the_hover_follows_the_pointer_straight_into_the_neighbour() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([
                { path: "Library/Caches/com.example.Alpha/blob", size: 40000, ageDays: 0 },
                { path: "Library/Caches/com.example.Beta/cache.db", size: 20000, ageDays: 90 },
                { path: "Library/Logs/example.log", size: 30000, ageDays: 2 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const list = child(view, "cachesListView")
            tryVerify(() => list.itemAtIndex(1) !== null)
            for (let i = 0; i < 2; ++i) {
                const row = list.itemAtIndex(i)
                mouseMove(row, row.width / 2, row.height / 2)
                compare(view.hoveredRowID, row.categoryId, "row " + i + " is hovered")
                tryVerify(() => child(row, "rowClean").enabled, 1000, "row " + i + " shows its buttons")
            }
            const slices = view.viewModel.groupSlices
            verify(slices.length >= 2)
            for (let j = 0; j < 2; ++j) {
                const segment = child(view, "segment_" + slices[j].id)
                mouseMove(segment, segment.width / 2, segment.height / 2)
                compare(view.hoveredGroupSliceId, slices[j].id, "slice " + j + " is hovered")
            }
        }

        function test_batch_confirmation_cancels_then_cleans_and_records() {
            const view = openScreen()
            const before = App.state.lifetimeBytesReclaimed
            const sheet = child(view, "batchCleanSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Clean 2 Cache Targets?")
            compare(child(sheet.contentItem, "confirmationCount").text, "2")
            compare(ShortcutDispatcher.paused, true)
            keyClick(Qt.Key_Escape)
            compare(view.showCleanConfirm, false)
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.isCleaning, false)
            compare(ShortcutDispatcher.paused, false)

            // Busy from the press until the rescan ends: a small clean-up may be over before the
            // key press returns, so the spy, not a look right after it, shows that it was busy.
            const cleaning = createTemporaryObject(spyComponent, testCase,
                                                   { target: view.viewModel, signalName: "isCleaningChanged" })
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            compare(view.showCleanConfirm, false)
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            compare(cleaning.count, 2)
            // The rescan finds only the cache that was not selected, and selects nothing.
            compare(view.viewModel.categoryCount, 1)
            compare(view.viewModel.selectedCount, 0)
            verify(view.viewModel.lastCleanedBytes >= 60000)
            compare(App.state.lifetimeBytesReclaimed, before + view.viewModel.lastCleanedBytes)
        }

        // A folder excluded since the scan (in the Settings window, say) is not in the next
        // confirmation: the sheet counts and sums what will go.
        function test_a_folder_excluded_since_the_scan_is_not_in_the_confirmation() {
            const view = openScreen()
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.exclude([view.homePath + "/Library/Caches/com.example.Alpha"])
            const sheet = child(view, "batchCleanSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Clean 1 Cache Targets?")
            compare(child(sheet.contentItem, "confirmationCount").text, "1")
            compare(view.viewModel.categoryCount, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)

            // Excluded too, the last chosen folder leaves nothing to confirm.
            fixture.exclude([view.homePath + "/Library/Caches/com.example.Alpha", view.homePath + "/Library/Caches/com.example.Beta"])
            mouseClick(child(view, "selectionAction"))
            compare(view.showCleanConfirm, false)
            compare(view.viewModel.selectedCount, 0)
            fixture.exclude([])
        }

        function test_single_confirmation_from_a_row() {
            const view = openScreen()
            const before = App.state.lifetimeBytesReclaimed
            const rows = view.viewModel.rows
            const id = rows.data(rows.index(0, 0), CacheCategoryListModel.IdRole)
            const sheet = child(view, "singleCleanSheet")
            view.askToClean(id)
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Clean Alpha Cache?")
            const subtitle = child(sheet.contentItem, "confirmationSubtitle").text
            verify(subtitle.startsWith("Path: " + view.homePath + "/Library/Caches/com.example.Alpha\n"), subtitle)
            verify(subtitle.endsWith("This cache folder will be emptied. Alpha will recreate its cache when next opened."), subtitle)
            compare(child(sheet.contentItem, "confirmationCount").text, "1")
            mouseClick(child(sheet.contentItem, "confirmationCancel"))
            compare(view.singleCategoryToClean, "")
            tryCompare(sheet, "visible", false)

            view.askToClean(id)
            tryCompare(sheet, "opened", true)
            mouseClick(child(sheet.contentItem, "confirmationConfirm"))
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            compare(view.viewModel.categoryCount, 2)
            verify(App.state.lifetimeBytesReclaimed >= before + 40000)
        }

        function test_filtered_empty_messages() {
            const view = openScreen()
            const empty = child(view, "cachesFilteredEmpty")
            view.viewModel.searchText = "<b>nothing</b>"
            verify(empty.visible)
            verify(!child(view, "cachesList").visible)
            compare(child(empty, "emptyStateDescription").text,
                    "No items match '<b>nothing</b>'. Check your spelling or reset active filters.")
            compare(child(empty, "emptyStateDescription").textFormat, Text.PlainText)

            view.viewModel.searchText = ""
            view.viewModel.safetyFilter = CachesViewModel.Dangerous // nothing is rated dangerous
            verify(empty.visible)
            compare(child(empty, "emptyStateDescription").text, "No items match the selected cache filters.")

            view.viewModel.searchText = "alpha"
            mouseClick(child(empty, "emptyStateAction"))
            compare(view.viewModel.searchText, "")
            compare(view.viewModel.safetyFilter, CachesViewModel.AllLevels)
            verify(child(view, "cachesList").visible)
        }

        function test_rescan_key_reaches_the_screen() {
            const view = openScreen()
            compare(ShortcutDispatcher.dispatchRescan(), "screen")
            verify(view.viewModel.isScanning)
            tryCompare(view.viewModel, "isScanning", false, 10000)
        }

        function test_a_new_sort_keeps_the_scroll_position() {
            const view = openScreen()
            view.height = 360 // short enough for the rows to scroll
            const list = child(view, "cachesListView")
            tryVerify(() => list.contentHeight > list.height + 40)
            tryVerify(() => list.atYBeginning)
            const top = list.contentY
            view.viewModel.sortOrderTitle = "Name A-Z"
            wait(0)
            compare(list.contentY, top, "at the top, the card stays in view")

            list.contentY = list.originY + 40
            const scrolled = list.contentY
            view.viewModel.sortOrderTitle = "Smallest First"
            wait(0)
            compare(list.contentY, scrolled)
        }

        function test_a_clean_up_that_left_items_lists_them_and_keeps_their_rows() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([
                { path: "Library/Caches/com.example.Alpha/blob", size: 40000, ageDays: 0 },
                { path: "Library/Caches/com.example.Beta/cache.db", size: 20000, ageDays: 0 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.selectedCount, 2)
            fixture.failCleanUps(view.viewModel, "Operation not permitted")
            const before = App.state.lifetimeBytesReclaimed
            view.confirmBatch()
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            const sheet = child(view, "cleanupFailureSheet")
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "failureTitle").text, "2 Items Could Not Be Removed")
            compare(child(sheet.contentItem, "failureMessage").text, "Nothing was freed. 2 items could not be removed and are still on disk.")
            compare(child(sheet.contentItem, "failureList").count, 2)
            compare(view.viewModel.categoryCount, 2)
            compare(App.state.lifetimeBytesReclaimed, before)
            compare(ShortcutDispatcher.paused, true)
            mouseClick(child(sheet.contentItem, "failureDismiss"))
            tryCompare(sheet, "visible", false)
            verify(!view.viewModel.cleanupReport.hasFailures)
            compare(ShortcutDispatcher.paused, false)
        }

        function test_the_search_prompt_fits_at_the_default_window_width() {
            // The default window is 1100 wide; the sidebar takes 240 of it.
            const view = openScreen()
            view.width = 860
            waitForRendering(view)
            verify(!child(view, "searchPrompt").truncated)
        }

        function test_the_legend_stays_on_one_line_in_a_narrow_window() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = createTemporaryObject(viewComponent, root, { homePath: fixture.buildSample() })
            view.width = 660
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const legend = child(view, "legend")
            tryVerify(() => legend.children.length >= 4)
            verify(legend.compact)
            verify(legend.childrenRect.width <= legend.width, legend.childrenRect.width + " > " + legend.width)
            view.width = 1200
            tryVerify(() => !legend.compact)
        }

        // Search, clear, filter and sort while the rows still move: once the view is still,
        // every row in sight is its own, whole and in place, and nothing else is drawn.
        function test_rows_show_their_models_after_search_filter_and_sort() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([
                { path: "Library/Caches/com.spotify.client/Storage/data.bin", size: 96000, ageDays: 0 },
                { path: "Library/Caches/com.example.One/a", size: 91000, ageDays: 0 },
                { path: "Library/Caches/com.example.Two/a", size: 92000, ageDays: 0 },
                { path: "Library/Caches/com.example.Three/a", size: 93000, ageDays: 0 },
                { path: "Library/Caches/com.example.Four/a", size: 94000, ageDays: 0 },
                { path: "Library/Caches/com.example.Five/a", size: 95000, ageDays: 0 },
                { path: "Library/Caches/com.tinyspeck.slackmacgap/Cache/blob", size: 64000, ageDays: 2 },
                { path: "Library/Caches/com.apple.nsurlsessiond/Downloads/tmp", size: 12000, ageDays: 5 },
                { path: "Library/Caches/com.figma.Desktop/cache.db", size: 7000, ageDays: 40 },
                { path: "Library/Caches/com.google.Chrome/Default/Cache/data_1", size: 148000, ageDays: 0 },
                { path: "Library/Caches/org.chromium.Chromium/Cache/data_1", size: 30000, ageDays: 3 },
                { path: "Library/Caches/org.mozilla.firefox/profile/cache2", size: 28000, ageDays: 8 },
                { path: "Library/Containers/com.apple.Notes/Data/Library/Caches/notes.db", size: 6000, ageDays: 3 },
                { path: "Library/Logs/DiagnosticReports/Spotify-2026-10-02.crash", size: 2000, ageDays: 72 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const list = child(view, "cachesListView")
            const field = child(child(view, "cachesSearch"), "searchField")
            const Model = CacheCategoryListModel
            ListRows.exercise(testCase, list, [
                () => view.viewModel.safetyFilter = CachesViewModel.Caution,
                () => view.viewModel.sortOrderTitle = "Name A-Z",
                () => view.viewModel.safetyFilter = CachesViewModel.AllLevels,
                () => view.viewModel.sortOrderTitle = "Largest First",
                () => ListRows.type(testCase, field, "chrome"),
                () => ListRows.erase(testCase, field)
            ])
            ListRows.verifyRows(testCase, list, {
                key: "categoryId", keyRole: Model.IdRole,
                shown: [
                    { role: Model.DisplayNameRole, child: "rowName", property: "text" },
                    { role: Model.SizeTextRole, child: "rowSize", property: "text" },
                    { role: Model.IsSelectedRole, child: "rowCheckBox", property: "isOn" },
                    { role: Model.SafetyTextRole, child: "rowSafety", property: "text" }
                ]
            })
        }

        // A cache folder whose name is not UTF-8 ("caf" and the Latin-1 byte E9) is shown with
        // that byte written out, on the row's title and on its path line.
        function test_a_name_that_is_not_utf8_shows_its_byte_written_out() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([{ path: "Library/Caches/caf\uDCE9/blob", size: 4000, ageDays: 0 }])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.categoryCount, 1)
            const list = child(view, "cachesListView")
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            compare(child(row, "rowPath").text, view.homePath + "/Library/Caches/caf\\xE9")
            verify(child(row, "rowName").text.indexOf("\\xE9") >= 0, child(row, "rowName").text)
        }
    }
}
