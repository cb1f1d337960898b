import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows
import "menus.js" as Menus

// The App Uninstaller screen on a fixture home: the removals that now ask first, the hover
// buttons that take no click while hidden, and the notice.
Item {
    id: root
    width: 900
    // Tall enough for an expanded card's buttons to lie above the bottom bar.
    height: 1100

    SceneProbe { id: probe }

    TestCase {
        id: testCase
        name: "AppUninstallerView"
        when: windowShown

        // The scans these tests run list Flatpak installations: the runner keeps the user's and
        // the machine's out of their sight (their FLATPAK_* variables point into its home).
        function test_the_scans_see_no_flatpak_installation_outside_the_test_home() {
            compare(probe.flatpakFoldersOutsideHome(), [])
        }

        Component {
            id: fixtureComponent
            AppUninstallerFixture {}
        }
        Component {
            id: viewComponent
            AppUninstallerView {
                width: root.width
                height: root.height
            }
        }

        Component {
            id: betweenFramesComponent
            Loader { asynchronous: true }
        }

        // Built between frames, as the window builds it: the sort menu's entries are then made
        // last row first, and still listed in the orders' own order.
        function test_the_sort_menu_lists_the_orders_in_order() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.buildSample()
            const loader = createTemporaryObject(betweenFramesComponent, root)
            loader.setSource("qrc:/qt/qml/Tallowbracken/AppUninstallerView.qml",
                             { width: root.width, height: root.height, operationsSource: fixture })
            tryCompare(loader, "status", Loader.Ready)
            tryCompare(loader.item.viewModel, "isScanning", false, 20000)
            const sort = child(loader.item, "appUninstallerSort")
            mouseClick(sort)
            tryCompare(sort.menu, "opened", true)
            compare(Menus.entries(sort.menu),
                    ["Sort", "Largest Total", "Smallest Total", "Most Leftovers", "Least Recently Used", "Name A-Z"])
            sort.menu.close()
            tryCompare(sort.menu, "visible", false)
        }

        function openScreen() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.buildSample()
            const view = createTemporaryObject(viewComponent, root, { operationsSource: fixture })
            verify(view)
            tryCompare(view.viewModel, "isScanning", false, 20000)
            compare(view.viewModel.installedAppCount, 5)
            compare(view.viewModel.orphanCount, 2)
            return { view: view, fixture: fixture }
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function firstRow(view) {
            const list = child(view, "appUninstallerListView")
            tryVerify(function() { return list.itemAtIndex(0) !== null })
            return list.itemAtIndex(0)
        }

        function test_hidden_hover_buttons_take_no_click() {
            const screen = openScreen().view
            const row = firstRow(screen)
            const uninstall = child(row, "rowUninstall")
            verify(!uninstall.enabled)
            mouseClick(uninstall)
            compare(screen.appToUninstall.title, undefined)

            screen.hoveredAppID = row.appId
            tryVerify(function() { return uninstall.enabled })
            mouseClick(uninstall)
            compare(screen.appToUninstall.title, "Uninstall " + row.name + "?")
            keyClick(Qt.Key_Escape)
            compare(screen.appToUninstall.title, undefined)
        }

        // The pointer that moves straight from one card into the next enters the next before it
        // leaves the last: the hover, and with it the buttons, go with it each time.
        function test_the_hover_buttons_follow_the_pointer_from_card_to_card() {
            const screen = openScreen().view
            const list = child(screen, "appUninstallerListView")
            firstRow(screen)
            let removable = null
            for (let i = 0; i < 3; ++i) {
                tryVerify(() => list.itemAtIndex(i) !== null)
                const row = list.itemAtIndex(i)
                mouseMove(row, row.width / 2, 20)
                compare(screen.hoveredAppID, row.appId, "card " + i + " is hovered")
                if (!row.isSystemApp) {
                    tryVerify(() => child(row, "rowUninstall").enabled, 1000, "card " + i + " shows its buttons")
                    removable = row
                }
            }
            verify(removable, "a card that can be uninstalled")
            // Straight back into that card, onto its trash button.
            const expanded = removable.isExpanded
            const trash = child(removable, "rowUninstall")
            mouseMove(trash)
            compare(screen.hoveredAppID, removable.appId)
            mouseClick(trash)
            compare(screen.appToUninstall.title, "Uninstall " + removable.name + "?")
            compare(removable.isExpanded, expanded, "the click reached the button, not the card")
            keyClick(Qt.Key_Escape)
        }

        // No orphan left, and a Flatpak installation that could not be read: the Leftovers tab
        // keeps its banner for the note, and under it says that nothing matches the tab, in the
        // words the Large tab shows in its place; its button clears the filters.
        function test_the_leftovers_tab_says_nothing_matches_under_the_flatpak_note() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.buildSample()
            fixture.addUnseenFlatpakInstallation()
            for (const orphan of ["Library/Application Support/Sketchbook Pro", "Library/Caches/Sketchbook Pro",
                                  "Library/Containers/com.example.FocusTimer"])
                fixture.takeAway(orphan)
            const view = createTemporaryObject(viewComponent, root, { operationsSource: fixture })
            verify(view)
            tryCompare(view.viewModel, "isScanning", false, 20000)
            compare(view.viewModel.orphanCount, 0)
            verify(view.viewModel.orphanNote !== "")

            view.viewModel.selectedTab = AppUninstallerViewModel.Large
            compare(view.viewModel.contentState, ScreenContent.FilteredEmpty)
            const large = child(view, "appUninstallerFilteredEmpty")
            tryCompare(large, "visible", true)

            view.viewModel.selectedTab = AppUninstallerViewModel.Leftovers
            compare(view.viewModel.contentState, ScreenContent.List)
            tryVerify(() => findChild(view, "appUninstallerListEmpty") !== null && findChild(view, "appUninstallerListEmpty").visible)
            const words = child(view, "appUninstallerListEmpty")
            verify(words.height > 0)
            compare(words.title, "No Matching Applications")
            compare(words.title, large.title)
            compare(child(words, "emptyStateDescription").text, "No items match the Leftovers tab.")
            const clear = child(words, "emptyStateAction")
            verify(clear.visible)
            compare(clear.text, "Clear Filters")
            mouseClick(clear)
            compare(view.viewModel.selectedTab, AppUninstallerViewModel.AllApps)
            tryVerify(() => !findChild(view, "appUninstallerListEmpty") || !findChild(view, "appUninstallerListEmpty").visible)
        }

        function test_clean_all_leftovers_asks_first_and_cancels() {
            const screen = openScreen().view
            firstRow(screen)
            mouseClick(child(screen, "cleanAllLeftovers"))
            const sheet = child(screen, "leftoversSheet")
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationCount").text, "3")
            compare(screen.viewModel.isUninstalling, false, "nothing starts before the confirmation")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(screen.viewModel.orphanCount, 2)

            mouseClick(child(screen, "cleanAllLeftovers"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(screen.viewModel, "orphanCount", 0, 20000)
            tryCompare(screen.viewModel, "isUninstalling", false, 20000)
        }

        function test_delete_selected_data_confirms_and_is_disabled_while_a_removal_runs() {
            const opened = openScreen()
            const screen = opened.view
            const row = firstRow(screen)
            mouseClick(child(row, "rowChevron"))
            tryCompare(row, "isExpanded", true)
            const button = child(row, "deleteSelectedData")
            verify(button.visible)
            // The cards below make room before the buttons can be reached.
            const list = child(screen, "appUninstallerListView")
            tryVerify(function() { return list.itemAtIndex(1).y >= row.y + row.height })
            mouseClick(button)
            const sheet = child(screen, "pathRemovalSheet")
            tryCompare(sheet, "opened", true)
            compare(screen.viewModel.isUninstalling, false)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)

            opened.fixture.mode = "holdRemovals"
            opened.fixture.reinstall(screen.viewModel)
            mouseClick(button)
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            verify(screen.viewModel.isUninstalling)
            verify(!button.enabled, "a second press while it runs cannot start another removal")
            verify(!child(screen, "selectionAction").enabled)
        }

        function test_a_failed_uninstall_shows_the_notice_until_ok() {
            const opened = openScreen()
            const screen = opened.view
            opened.fixture.mode = "failRemovals"
            opened.fixture.reinstall(screen.viewModel)
            screen.viewModel.uninstallApp(firstRow(screen).appId)
            const notice = child(screen, "uninstallationNotice")
            tryCompare(notice, "opened", true, 20000)
            verify(screen.viewModel.alertMessage.startsWith("Failed to uninstall "))
            // The one alert also says what became of the rest.
            compare(child(notice.contentItem, "noticeOutcome").text, screen.viewModel.alertOutcome)
            verify(screen.viewModel.alertOutcome !== "")
            mouseClick(child(notice.contentItem, "noticeOK"))
            compare(screen.viewModel.showErrorAlert, false)
            // No second alert follows the first.
            verify(!child(screen, "cleanupFailureSheet").visible)
            verify(!screen.viewModel.cleanupReport.hasFailures)
        }

        // Search, clear, change the tab and the sort while the cards still move, two of them
        // open: once the view is still, every card in sight is its own application's, whole and
        // in place, and an open card lists that application's own locations.
        function test_cards_show_their_models_after_search_tab_and_sort() {
            const view = openScreen().view
            const list = child(view, "appUninstallerListView")
            const field = child(child(view, "appUninstallerSearch"), "searchField")
            const Model = AppUninstallerListModel
            const rows = view.viewModel.rows
            for (let i = 0; i < 2; ++i)
                view.viewModel.toggleExpansion(rows.data(rows.index(i, 0), Model.IdRole))
            ListRows.exercise(testCase, list, [
                () => view.viewModel.selectedTab = AppUninstallerViewModel.Large,
                () => view.viewModel.sortOrder = AppUninstallerViewModel.NameAZ,
                () => view.viewModel.selectedTab = AppUninstallerViewModel.AllApps,
                () => view.viewModel.sortOrder = AppUninstallerViewModel.TotalSizeDescending,
                () => ListRows.type(testCase, field, "jotter"),
                () => ListRows.erase(testCase, field)
            ])
            const joined = (values) => values.join("|")
            ListRows.verifyRows(testCase, list, {
                key: "appId", keyRole: Model.IdRole,
                shown: ListRows.frameRow(Model.NameRole, Model.TotalTextRole, Model.IsSelectedRole).concat([
                    { role: Model.IsExpandedRole, property: "isExpanded" },
                    { role: Model.PathsRole, read: card => joined(ListRows.allNamed(card, "pathText").map(text => text.text)),
                      expect: paths => joined(paths.map(path => path.path)) }
                ])
            })
        }
    }
}
