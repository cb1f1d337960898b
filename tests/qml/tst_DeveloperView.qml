import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows

// The Developer screen on a fixture home: its two confirmations and what they record, the
// filtered-empty messages, the build-tool warning and the rescan key.
Item {
    id: root
    width: 880
    height: 720

    TestCase {
        id: testCase
        name: "DeveloperView"
        when: windowShown

        // The fixture of the screen openScreen() made last.
        property DeveloperFixture fixture: null

        Component {
            id: fixtureComponent
            DeveloperFixture {}
        }
        Component {
            id: spyComponent
            SignalSpy {}
        }
        Component {
            id: viewComponent
            DeveloperView {
                width: root.width
                height: root.height
            }
        }

        // A screen that has scanned a home of three targets: an old project and a package
        // cache (preselected) and a project built today; `tools` are found running.
        function openScreen(tools) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const home = fixture.build([
                { path: "Library/Developer/Xcode/DerivedData/Old App-abcdefgh/Build/a.o", size: 40000, ageDays: 40 },
                { path: "Library/Developer/Xcode/DerivedData/Fresh-qrstuvwx/Build/b.o", size: 30000, ageDays: 0 },
                { path: ".npm/_cacache/index", size: 20000, ageDays: 1 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            verify(view)
            fixture.attach(view.viewModel, tools || [])
            testCase.fixture = fixture
            tryCompare(view.viewModel, "isScanning", false, 10000)
            compare(view.viewModel.targetCount, 3)
            return view
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function rowId(view, name) {
            const rows = view.viewModel.rows
            for (let i = 0; i < rows.count; ++i) {
                if (rows.data(rows.index(i, 0), DeveloperTargetListModel.DisplayNameRole) === name)
                    return rows.data(rows.index(i, 0), DeveloperTargetListModel.IdRole)
            }
            return ""
        }

        function test_opening_scans_lists_and_preselects() {
            const view = openScreen()
            compare(view.viewModel.selectedCount, 2)
            verify(child(view, "developerList").visible)
            verify(!child(view, "developerScanning").visible)
            compare(child(view, "selectionCount").text, "Selected: 2 target(s)")
            verify(!child(view, "buildToolWarning").visible)
        }

        function test_batch_confirmation_cancels_then_cleans_and_records() {
            const view = openScreen()
            const before = App.state.lifetimeBytesReclaimed
            const sheet = child(view, "batchCleanSheet")
            mouseClick(child(view, "selectionAction"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Clean 2 Developer Target(s)?")
            compare(child(sheet.contentItem, "confirmationCount").text, "2")
            keyClick(Qt.Key_Escape)
            compare(view.showCleanConfirm, false)
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.isCleaning, false)
            compare(view.viewModel.targetCount, 3)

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
            // The rescan finds only the fresh project, which is not preselected.
            compare(view.viewModel.targetCount, 1)
            compare(view.viewModel.selectedCount, 0)
            verify(view.viewModel.lastCleanedBytes >= 60000)
            tryCompare(App.state, "lifetimeBytesReclaimed", before + view.viewModel.lastCleanedBytes)
        }

        function test_single_confirmation_from_a_row_records_what_was_freed() {
            const view = openScreen()
            const before = App.state.lifetimeBytesReclaimed
            const id = rowId(view, "Old App")
            const sheet = child(view, "singleCleanSheet")
            view.askToClean(id)
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Clean Old App?")
            compare(child(sheet.contentItem, "confirmationSubtitle").text,
                    "Path: " + view.homePath + "/Library/Developer/Xcode/DerivedData/Old App-abcdefgh\n"
                    + "This build target will be deleted. Xcode or toolchain will rebuild it when next run.")
            compare(child(sheet.contentItem, "confirmationCount").text, "1")
            mouseClick(child(sheet.contentItem, "confirmationCancel"))
            compare(view.singleTargetToClean, "")
            tryCompare(sheet, "visible", false)

            view.askToClean(id)
            tryCompare(sheet, "opened", true)
            mouseClick(child(sheet.contentItem, "confirmationConfirm"))
            tryCompare(view.viewModel, "isCleaning", false, 10000)
            compare(view.viewModel.targetCount, 2)
            compare(view.viewModel.selectedCount, 1)
            verify(view.viewModel.lastCleanedBytes >= 40000)
            tryCompare(App.state, "lifetimeBytesReclaimed", before + view.viewModel.lastCleanedBytes)
        }

        function test_a_target_that_could_not_be_removed_keeps_its_row_and_records_nothing() {
            const view = openScreen()
            testCase.fixture.failCleanUps(view.viewModel, "Permission denied")
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const before = App.state.lifetimeBytesReclaimed
            const id = rowId(view, "Fresh")
            view.askToClean(id)
            view.confirmSingle()
            const sheet = child(view, "cleanupFailureSheet")
            tryCompare(sheet, "opened", true)
            compare(view.viewModel.isCleaning, false)
            verify(rowId(view, "Fresh") !== "")
            compare(App.state.lifetimeBytesReclaimed, before)
            mouseClick(child(sheet.contentItem, "failureDismiss"))
            tryCompare(sheet, "visible", false)
        }

        function test_filtered_empty_messages_and_clear_filters() {
            const view = openScreen()
            const empty = child(view, "developerFilteredEmpty")
            view.viewModel.searchText = "<b>nothing</b>"
            verify(empty.visible)
            verify(!child(view, "developerList").visible)
            compare(child(empty, "emptyStateDescription").text,
                    "No items match '<b>nothing</b>'. Check your spelling or reset active filters.")
            compare(child(empty, "emptyStateDescription").textFormat, Text.PlainText)

            view.viewModel.searchText = ""
            view.viewModel.categoryFilter = DeveloperViewModel.IdeCaches // nothing of that kind
            verify(empty.visible)
            compare(child(empty, "emptyStateDescription").text, "No items match the active developer filters.")

            view.viewModel.ageFilter = DeveloperViewModel.Stale
            view.viewModel.sortOrderTitle = "Name A-Z"
            mouseClick(child(empty, "emptyStateAction"))
            compare(view.viewModel.categoryFilter, DeveloperViewModel.AllCategories)
            compare(view.viewModel.ageFilter, DeveloperViewModel.AllAges)
            compare(view.viewModel.sortOrderTitle, "Name A-Z")
            verify(child(view, "developerList").visible)
        }

        function test_the_warning_names_the_running_tools() {
            const view = openScreen(["Xcode"])
            const warning = child(view, "buildToolWarning")
            tryVerify(() => warning.visible)
            compare(child(warning, "buildToolTitle").text, "Xcode is Currently Running")
            verify(child(warning, "quitXcode").visible)

            testCase.fixture.attach(view.viewModel, ["cargo", "node"])
            tryCompare(child(warning, "buildToolTitle"), "text", "Active Build in Progress (cargo, node)")
            verify(!child(warning, "quitXcode").visible)

            testCase.fixture.attach(view.viewModel, [])
            tryVerify(() => !warning.visible)
        }

        function test_rescan_key_reaches_the_screen() {
            const view = openScreen()
            compare(ShortcutDispatcher.dispatchRescan(), "screen")
            verify(view.viewModel.isScanning)
            tryCompare(view.viewModel, "isScanning", false, 10000)
        }

        // Search, clear, filter and sort while the rows still move: once the view is still,
        // every row in sight is its own, whole and in place.
        function test_rows_show_their_models_after_search_filter_and_sort() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const derivedData = "Library/Developer/Xcode/DerivedData/"
            const home = fixture.build([
                { path: derivedData + "Tallowbracken-bxqzfjcmwkrlptgh/Build/app.o", size: 86000, ageDays: 1 },
                { path: derivedData + "WeatherKitDemo-ahsjdkfhqwerzx/Build/demo", size: 54000, ageDays: 23 },
                { path: derivedData + "OldPrototype-zzqwevbnmlkj/Index.noindex/store", size: 12000, ageDays: 95 },
                { path: "Library/Developer/CoreSimulator/Devices/5F1C/data/container.img", size: 64000, ageDays: 9 },
                { path: ".npm/_cacache/content-v2/sha512/ab/cd", size: 22000, ageDays: 2 },
                { path: ".cargo/registry/cache/index.crates.io/serde-1.0.200.crate", size: 16000, ageDays: 5 },
                { path: ".gradle/caches/modules-2/files-2.1/kotlin-stdlib.jar", size: 14000, ageDays: 16 },
                { path: ".cache/JetBrains/CLion2026.2/index/symbols", size: 26000, ageDays: 4 }
            ])
            const view = createTemporaryObject(viewComponent, root, { homePath: home })
            fixture.attach(view.viewModel, [])
            tryCompare(view.viewModel, "isScanning", false, 10000)
            const list = child(view, "developerListView")
            const field = child(child(view, "developerSearch"), "searchField")
            ListRows.exercise(testCase, list, [
                () => view.viewModel.categoryFilter = DeveloperViewModel.PackageManagers,
                () => view.viewModel.sortOrder = DeveloperViewModel.NameAZ,
                () => view.viewModel.categoryFilter = DeveloperViewModel.AllCategories,
                () => view.viewModel.sortOrder = DeveloperViewModel.SizeDescending,
                () => ListRows.type(testCase, field, "weather"),
                () => ListRows.erase(testCase, field)
            ])
            const Model = DeveloperTargetListModel
            ListRows.verifyRows(testCase, list, {
                key: "targetId", keyRole: Model.IdRole,
                shown: ListRows.frameRow(Model.DisplayNameRole, Model.SizeTextRole, Model.IsSelectedRole)
                       .concat([{ role: Model.AgeBadgeRole, child: "rowAge", property: "text" }])
            })
        }
    }
}
