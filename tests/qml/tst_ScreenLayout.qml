import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "windowLayout.js" as WindowLayout
import "sheetLayout.js" as SheetLayout

// The list screens in the main window's smallest sizes, with believable results: the toolbar's
// controls, the whole search prompt and the selection bar's buttons stay inside the window, a
// chip row either shows all of
// its chips or says with a sign at its cut end that it goes on, and a distribution card keeps
// its height while the pointer rests on its bar. The sheet that lists what a clean-up left
// behind keeps its words inside itself on every screen that shows one, and the Disk Explorer's
// ranked list keeps its columns apart.
Item {
    id: root
    width: 1000
    height: 700

    TestCase {
        id: testCase
        name: "ScreenLayout"
        when: windowShown

        Component { id: cacheFixture; CacheFixture {} }
        Component { id: developerFixture; DeveloperFixture {} }
        Component { id: largeFilesFixture; LargeFilesFixture {} }
        Component { id: appsFixture; AppUninstallerFixture {} }
        Component { id: trashFixture; TrashFixture {} }
        Component { id: cachesView; CachesView {} }
        Component { id: developerView; DeveloperView {} }
        Component { id: largeFilesView; LargeFilesView {} }
        Component { id: appsView; AppUninstallerView {} }
        Component { id: trashView; TrashView {} }
        Component { id: duplicatesView; DuplicatesView {} }
        Component { id: spaceLensFixture; SpaceLensFixture {} }
        Component { id: spaceLensView; SpaceLensView {} }
        Component { id: smartCleanFinished; SmartCleanFinishedView { viewModel: SmartCleanViewModel {} } }
        Component { id: reportFixture; CleanupReportFixture {} }

        // How each screen is opened on its sample, given the size the window leaves it.
        readonly property var screens: ({
            caches: (size) => {
                const fixture = createTemporaryObject(cacheFixture, testCase)
                return createTemporaryObject(cachesView, root, { width: size.width, height: size.height, homePath: fixture.buildSample() })
            },
            developer: (size) => {
                const fixture = createTemporaryObject(developerFixture, testCase)
                const home = fixture.buildSample()
                const view = createTemporaryObject(developerView, root, { width: size.width, height: size.height, homePath: home })
                fixture.attach(view.viewModel)
                return view
            },
            largefiles: (size) => {
                const fixture = createTemporaryObject(largeFilesFixture, testCase)
                return createTemporaryObject(largeFilesView, root, { width: size.width, height: size.height, scanRoots: fixture.buildSample() })
            },
            appuninstaller: (size) => {
                const fixture = createTemporaryObject(appsFixture, testCase)
                fixture.buildSample()
                return createTemporaryObject(appsView, root, { width: size.width, height: size.height, operationsSource: fixture })
            },
            trash: (size) => {
                const fixture = createTemporaryObject(trashFixture, testCase)
                fixture.buildSample()
                const view = createTemporaryObject(trashView, root, { width: size.width, height: size.height })
                fixture.attach(view.viewModel)
                return view
            },
        })

        // Each screen that shows what a clean-up left behind, in the window's size less the
        // sidebar and the menu bar: the screen, its report and its sheet, and how the user opens it.
        readonly property var failureSheets: ({
            caches: (size) => framedFailureSheet(screens.caches(size)),
            developer: (size) => framedFailureSheet(screens.developer(size)),
            largefiles: (size) => framedFailureSheet(screens.largefiles(size)),
            appuninstaller: (size) => framedFailureSheet(screens.appuninstaller(size)),
            trash: (size) => framedFailureSheet(screens.trash(size)),
            duplicates: (size) => framedFailureSheet(createTemporaryObject(duplicatesView, root, { width: size.width, height: size.height })),
            spacelens: (size) => {
                const fixture = createTemporaryObject(spaceLensFixture, testCase)
                const view = createTemporaryObject(spaceLensView, root, { width: size.width, height: size.height })
                fixture.useSampleLocations(view.viewModel)
                fixture.answerScans(view.viewModel, fixture.wide("home", 6, 2), 0, 0)
                view.viewModel.scanLocation()
                tryCompare(view.viewModel, "isScanning", false)
                return { report: view.viewModel.cleanupReport, sheet: child(view, "spaceLensFailureSheet"),
                         show: () => view.showFailureDetails = true }
            },
            smartclean: (size) => {
                const view = createTemporaryObject(smartCleanFinished, root, { width: size.width, height: size.height })
                return { report: view.viewModel.cleanupReport, sheet: child(view, "finishedFailureSheet"),
                         show: () => view.showDetails = true }
            },
        })

        // A screen built on the frame shows its sheet as soon as its report holds failures.
        function framedFailureSheet(view) {
            verify(view)
            tryVerify(() => !view.viewModel.isScanning, 20000, "the screen's first scan ends")
            return { report: view.viewModel.cleanupReport, sheet: child(view, "cleanupFailureSheet"), show: () => {} }
        }

        function listed(name, size) {
            const view = screens[name](size)
            verify(view, name)
            tryVerify(() => view.contentState === ScreenContent.List, 20000, name + " lists its sample")
            // The selection buttons widen the rows where they show: the widest case.
            view.viewModel.selectAllFiltered()
            waitForRendering(view)
            return view
        }

        function screensAtSmallSizes(names) {
            const rows = []
            for (const size of WindowLayout.smallWindows()) {
                for (const name of names)
                    rows.push({ tag: name + " " + size.tag, name: name, size: size })
            }
            return rows
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // Every visible item under `parent` for which `test` holds, in tree order.
        function collect(parent, test) {
            let found = []
            const children = parent.children || []
            for (let i = 0; i < children.length; ++i) {
                if (!children[i].visible)
                    continue
                if (test(children[i]))
                    found.push(children[i])
                found = found.concat(collect(children[i], test))
            }
            return found
        }

        function test_toolbar_controls_stay_inside_data() {
            return screensAtSmallSizes(["caches", "developer", "largefiles", "appuninstaller", "trash", "duplicates"])
        }

        function test_toolbar_controls_stay_inside(data) {
            // Duplicates starts nothing: its toolbar stands from the start.
            const view = data.name === "duplicates"
                    ? createTemporaryObject(duplicatesView, root, { width: data.size.width, height: data.size.height })
                    : listed(data.name, data.size)
            const toolbar = child(view, "screenToolbar")
            waitForItemPolished(child(toolbar, "toolbarControls"))
            const controls = child(toolbar, "toolbarControls").children
            let shown = 0
            for (let i = 0; i < controls.length; ++i) {
                const control = controls[i]
                if (!control.visible || control.width === 0)
                    continue
                shown += 1
                verify(WindowLayout.horizontallyInside(control, view), "control " + i + " inside the window")
                if (control.promptWidth !== undefined)
                    verify(!child(control, "searchPrompt").truncated, "the search prompt is whole")
            }
            verify(shown >= 2)
            verify(WindowLayout.horizontallyInside(child(toolbar, "toolbarTitle"), view))
        }

        function test_selection_bar_buttons_stay_inside_data() {
            return screensAtSmallSizes(["caches", "developer", "largefiles", "appuninstaller", "trash"])
        }

        function test_selection_bar_buttons_stay_inside(data) {
            const view = listed(data.name, data.size)
            const actions = child(view, "selectionActions")
            waitForItemPolished(actions)
            const buttons = collect(actions, (item) => item.width > 0 && item.activeFocusOnTab !== undefined
                                                        && item.clicked !== undefined)
            verify(buttons.length > 0)
            for (const button of buttons)
                verify(WindowLayout.horizontallyInside(button, view), (button.text || button.title || button.objectName) + " inside the window")
        }

        function test_chip_rows_show_all_their_chips_or_a_sign_data() {
            return screensAtSmallSizes(["caches", "developer", "largefiles", "appuninstaller", "trash"])
        }

        function test_chip_rows_show_all_their_chips_or_a_sign(data) {
            const view = listed(data.name, data.size)
            const rows = collect(view, (item) => item.cutAtEnd !== undefined)
            verify(rows.length > 0, "the screen has a chip row")
            for (const row of rows)
                showsAllItsChipsOrASign(row, view)
        }

        // A chip row inside `view` either shows every chip whole or a sign at its cut end, which
        // leads to the rest.
        function showsAllItsChipsOrASign(row, view) {
            waitForItemPolished(row.parent)
            verify(WindowLayout.horizontallyInside(row, view), row.objectName + " inside the window")
            const chips = Array.from(row.line.children).filter((item) => item.visible && item.width > 0)
            verify(chips.length > 0)
            const hidden = chips.filter((chip) => !WindowLayout.horizontallyInside(chip, row))
            const sign = child(row, "chipRowCutEnd")
            compare(sign.visible, hidden.length > 0, row.objectName + ": a sign where chips are past the end")
            for (const chip of chips) {
                if (chip.symbol !== undefined && chip.label !== undefined && chip.label !== "")
                    verify(chip.width >= chip.implicitWidth - 0.5, "a chip keeps its label: " + chip.label)
            }
            if (hidden.length > 0) {
                // The sign leads to the rest.
                mouseClick(sign)
                verify(row.contentX > 0)
                verify(child(row, "chipRowCutStart").visible)
                row.contentX = 0
            }
            return hidden.length
        }

        // The Disk Explorer on a home folder of six large items, at the window's smallest sizes and
        // the size it opens at.
        function diskExplorerSizes() {
            return WindowLayout.smallWindows().concat([{ tag: "1100x720", width: 1100 - WindowLayout.sidebarWidth,
                                                         height: 720 - WindowLayout.menuBarHeight }])
        }

        function diskExplorer(size, mode) {
            const fixture = createTemporaryObject(spaceLensFixture, testCase)
            const view = createTemporaryObject(spaceLensView, root, { width: size.width, height: size.height })
            const gb = 1024 * 1024 * 1024
            const home = fixture.tree({ name: "user", size: 212 * gb, children: [
                { name: "Virtual Machines", size: 64 * gb, children: [ { name: "windows-11.qcow2", size: 64 * gb } ] },
                { name: "Projects", size: 41 * gb, children: [ { name: "android-sdk", size: 41 * gb, folder: true } ] },
                { name: "backup-2022.tar.gz", size: 28 * gb },
                { name: "Downloads", size: 23 * gb, children: [ { name: "debian-12.iso", size: 23 * gb } ] },
                { name: "screen-recording-2024-03-18.mkv", size: 18 * gb },
                { name: "Pictures", size: 9 * gb, children: [ { name: "Camera", size: 9 * gb, folder: true } ] } ] })
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, home, 0, 0)
            view.viewModel.viewMode = mode
            view.viewModel.scanLocation()
            tryCompare(view.viewModel, "isScanning", false)
            tryVerify(() => view.viewModel.hasTree)
            return { view: view, fixture: fixture, home: home }
        }

        function test_disk_explorer_collector_shows_all_its_chips_or_a_sign_data() {
            return diskExplorerSizes().map((size) => ({ tag: size.tag, size: size }))
        }

        function test_disk_explorer_collector_shows_all_its_chips_or_a_sign(data) {
            const opened = diskExplorer(data.size, SpaceLensViewModel.Sunburst)
            for (const name of ["Virtual Machines", "Projects", "backup-2022.tar.gz", "Downloads",
                                "screen-recording-2024-03-18.mkv", "Pictures"])
                opened.view.viewModel.toggleInCollector(opened.fixture.find(opened.home, name))
            const bar = child(opened.view, "spaceLensCollectorBar")
            tryVerify(() => bar.visible)
            const chips = child(bar, "collectorChips")
            verify(chips.cutAtEnd !== undefined, "the collector's chips are a chip row")
            verify(showsAllItsChipsOrASign(chips, opened.view) > 0, "six chips are more than the row shows here")
        }

        function test_disk_explorer_list_columns_keep_apart_data() {
            return diskExplorerSizes().map((size) => ({ tag: size.tag, size: size }))
        }

        // The ranked list's column headings each stand whole in their own column, the proportion
        // bars keep a readable length, and the PROPORTION heading stands over them.
        function test_disk_explorer_list_columns_keep_apart(data) {
            const view = diskExplorer(data.size, SpaceLensViewModel.List).view
            const list = child(view, "rankedListRows")
            tryVerify(() => list.count === 6 && list.itemAtIndex(0) !== null)
            const header = child(view, "rankedListHeader")
            waitForItemPolished(header)
            waitForItemPolished(list.itemAtIndex(0))
            let previousEnd = -Infinity
            for (const name of ["NAME", "PROPORTION", "SHARE", "SIZE", "ACTIONS"]) {
                const heading = child(header, "columnHeading_" + name)
                verify(heading.contentWidth <= heading.width + 0.5, name + " has room for its heading")
                const at = heading.mapToItem(view, 0, 0)
                verify(at.x >= previousEnd, name + " starts after the heading before it")
                previousEnd = at.x + heading.width
            }
            verify(WindowLayout.horizontallyInside(child(header, "columnHeading_ACTIONS"), view))
            const heading = child(header, "columnHeading_PROPORTION").mapToItem(view, 0, 0)
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (!row)
                    continue
                const track = child(row, "listRowProportionTrack")
                verify(track.width >= 80, "a proportion bar of " + track.width + " points is long enough to read")
                const at = track.mapToItem(view, 0, 0)
                verify(Math.abs(at.x - heading.x) <= 8, "PROPORTION stands over the bars")
                verify(WindowLayout.horizontallyInside(child(row, "listRowQuickLook"), view), "the row's buttons stay inside")
            }
        }

        // Whether the keyboard's focus shows on `item`: a focus ring (or a table's current-row
        // outline) drawn on it, or by a container around it.
        function showsFocus(item, view) {
            const sign = (candidate) => candidate.visible && (candidate.objectName === "focusRing"
                                                               || candidate.objectName === "rowCurrentOutline")
            if (sign(item) || collect(item, sign).length > 0)
                return true
            for (let container = item.parent; container && container !== view.parent; container = container.parent) {
                if (Array.from(container.children).some(sign))
                    return true
            }
            return false
        }

        function test_every_tab_stop_shows_its_ring_data() {
            return ["caches", "developer", "largefiles", "appuninstaller", "trash"].map(name => ({ tag: name, name: name }))
        }

        // Tab through the whole screen (from its Rescan button, as after a rescan): every stop
        // is in sight and shows its ring. Rows and chips past an edge are scrolled into sight.
        function test_every_tab_stop_shows_its_ring(data) {
            // The default window, 1100 by 720, less the sidebar and the menu bar.
            const view = listed(data.name, { width: 860, height: 692 })
            const window = view.Window.window
            window.requestActivate()
            tryVerify(() => window.active, 2000, "the keys go to the test's window")
            const rescan = collect(child(view, "screenToolbar"), (item) => item.symbol === "arrow.clockwise")[0]
            verify(rescan, "the screen's Rescan button")
            rescan.forceActiveFocus(Qt.TabFocusReason)
            const seen = []
            const faults = []
            for (let presses = 0; presses < 80; ++presses) {
                keyClick(Qt.Key_Tab)
                const item = window.activeFocusItem
                verify(item, "something has the keyboard")
                if (seen.indexOf(item) >= 0)
                    break
                seen.push(item)
                const name = item.objectName || String(item)
                if (!WindowLayout.inSight(item, view))
                    faults.push(name + " out of sight")
                else if (!showsFocus(item, view))
                    faults.push(name + " shows no ring")
            }
            verify(seen.length > 5)
            compare(faults, [])
        }

        function test_distribution_cards_keep_their_height_under_the_pointer_data() {
            return screensAtSmallSizes(["caches", "developer", "appuninstaller"])
        }

        function test_distribution_cards_keep_their_height_under_the_pointer(data) {
            const view = listed(data.name, data.size)
            const segment = collect(view, (item) => item.objectName.startsWith("segment_"))[0]
            verify(segment, "a segment of the bar")
            let card = segment
            while (card && card.hoveredSliceId === undefined)
                card = card.parent
            verify(card, "the segment's card")
            const height = card.height
            mouseMove(segment, segment.width / 2, segment.height / 2)
            tryVerify(() => card.hoveredSliceId !== "", 2000, "the segment is hovered")
            // The hovered figures are laid out and drawn before the card is measured again.
            waitForRendering(view)
            compare(card.implicitHeight, height)
            compare(card.height, height)
            mouseMove(view, 1, view.height - 1)
            tryVerify(() => card.hoveredSliceId === "")
        }
    
        function test_failure_sheets_keep_their_words_inside_data() {
            const rows = []
            for (const size of WindowLayout.smallWindows()) {
                for (const name of ["caches", "developer", "largefiles", "appuninstaller", "trash", "duplicates", "spacelens", "smartclean"]) {
                    // The longest titles: items still on disk and items already gone, both counted
                    // in two digits.
                    rows.push({ tag: name + " " + size.tag, name: name, size: size, stillThere: 12, gone: 10 })
                    rows.push({ tag: name + " " + size.tag + " one left", name: name, size: size, stillThere: 1, gone: 0 })
                }
            }
            return rows
        }

        // The sheet stands inside the window, and its title, its sentence, each listed item and "OK"
        // inside the sheet: a title longer than the sheet is wide wraps.
        function test_failure_sheets_keep_their_words_inside(data) {
            // The sheet is laid over the whole window, sidebar and menu bar included.
            root.width = data.size.width + WindowLayout.sidebarWidth
            root.height = data.size.height + WindowLayout.menuBarHeight
            try {
                const shown = failureSheets[data.name](data.size)
                const reports = createTemporaryObject(reportFixture, testCase)
                reports.leaveBehind(shown.report, data.stillThere, data.gone)
                verify(shown.report.hasFailures)
                shown.show()
                const sheet = shown.sheet
                tryCompare(sheet, "opened", true)
                waitForItemPolished(sheet.contentItem)
                waitForRendering(sheet.contentItem)
                const window = sheet.parent
                compare([window.width, window.height], [root.width, root.height], "the sheet is laid over the window")
                verify(SheetLayout.liesInside(sheet.background, window), "the sheet stands inside the window")
                const area = sheet.contentItem
                verify(SheetLayout.liesInside(area, sheet.background))
                for (const name of ["failureTitle", "failureMessage", "failureList", "failureDismiss"]) {
                    const part = child(area, name)
                    verify(part.visible && part.width > 0 && part.height > 0, name + " is shown")
                    verify(SheetLayout.liesInside(part, area), name + " lies inside the sheet")
                    if (part.contentWidth !== undefined && part.text !== undefined)
                        verify(part.contentWidth <= part.width + 0.5, name + " is not wider than its place: " + part.text)
                }
                const list = child(area, "failureList")
                verify(list.count === data.stillThere + data.gone)
                const rows = list.contentItem.children
                for (let i = 0; i < rows.length; ++i) {
                    if (rows[i].visible && rows[i].width > 0)
                        verify(WindowLayout.horizontallyInside(rows[i], list), "a listed item stays inside the list")
                }
            } finally {
                root.width = 1000
                root.height = 700
            }
        }
    }
}
