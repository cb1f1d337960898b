import QtQuick
import QtQuick.Layouts
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "menus.js" as Menus

// The main window: its menus and shortcuts, the one dispatcher behind Ctrl+R, the detail switch
// and the window-level sheets.
Item {
    id: root
    width: 400
    height: 300

    property var window: null
    // The size the window opened at.
    property size openedAt
    // How long a sheet, a menu or a window may take to come up or go: an upper bound only, wide
    // enough for a run that gets little processor time.
    readonly property int sheetWait: 60000

    Component {
        id: menuBarComponent
        ShellMenuBar {
            width: root.width
            commands: QtObject {}
        }
    }

    // A sheet of the test's window, opened by its Help menu's first entry.
    Component {
        id: menuSheetComponent
        ShellSheet {
            property int returns: 0
            onReturnPressed: returns += 1
            onDismissed: close()
            DesignText { text: "Welcome" }
        }
    }

    Component {
        id: spaceLensFixtureComponent
        SpaceLensFixture {}
    }

    // A desktop where nothing opens a page (as without xdg-open), for as long as it lives.
    Component {
        id: refusingDesktopComponent
        ShellStateFixture { refusesToShow: true }
    }

    // A sheet taller than the window (the onboarding in a window on a small screen).
    Component {
        id: tallSheetComponent
        ShellSheet {
            sheetWidth: 580
            onDismissed: close()
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 500; color: "transparent" }
            DesignText { objectName: "lastLine"; text: "Continue" }
        }
    }

    // The sheets of the screens, each raised in the main window as a screen raises it, at its
    // tallest: a long sentence and the note on shared files, a long list of items left behind, a
    // long log.
    Component {
        id: confirmationSheetComponent
        ConfirmationSheet {
            title: "Move 12 Duplicate Files to Trash?"
            subtitle: "The chosen copies in Documents, Downloads and Pictures go to the Trash; one copy of each group stays where it is. ".repeat(2)
            fileCount: 12
            totalSize: 1610612736
            sharedSize: 4194304
            confirmButtonTitle: "Move to Trash"
            systemImage: "trash.fill"
        }
    }
    Component {
        id: failureSheetComponent
        CleanupFailureSheet {
            readonly property SmartCleanViewModel owner: SmartCleanViewModel {}
            report: owner.cleanupReport
        }
    }
    Component { id: reportFixtureComponent; CleanupReportFixture {} }
    Component {
        id: folderChooserComponent
        FolderChooserSheet { message: "Choose a folder or a drive to inspect" }
    }
    Component { id: maintenanceFixtureComponent; MaintenanceFixture {} }
    Component {
        id: logSheetComponent
        MaintenanceLogSheetView {
            required property MaintenanceFixture fixture
            viewModel: MaintenanceViewModel {}
            Component.onCompleted: fixture.attach(viewModel, { snapshots: [], log: Array(40).fill("Inspecting the thumbnails of the cache folder before the rest of it is listed and removed.") })
        }
    }

    // The Trash screen as the window builds it, listing a fixture's Trash folders rather than the
    // machine's (the fixture is attached before its first listing).
    Component {
        id: trashFixtureComponent
        TrashFixture {}
    }
    // Fixtures that give the window's own screens something to list, so that their bars show.
    Component { id: largeFilesFixtureComponent; LargeFilesFixture {} }
    Component { id: duplicateFixtureComponent; DuplicateFixture {} }
    Component { id: smartCleanFixtureComponent; SmartCleanFixture {} }

    Component {
        id: trashScreenComponent
        TrashView {
            id: trashScreen
            required property TrashFixture fixture
            width: 900
            height: 600
            Component.onCompleted: fixture.attach(trashScreen.viewModel)
        }
    }

    TestCase {
        id: testCase
        name: "Shell"
        when: windowShown

        function initTestCase() {
            const component = Qt.createComponent("qrc:/qt/qml/Tallowbracken/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            root.window = component.createObject(null)
            verify(root.window !== null)
            root.openedAt = Qt.size(root.window.width, root.window.height)
            tryVerify(() => root.window.visible, root.sheetWait)
        }

        function cleanupTestCase() {
            root.window.destroy()
        }

        function cleanup() {
            Desktop.dismissNotice()
            const state = App.state
            state.permissions.showFDAPrompt = false
            state.permissions.isShowingOnboarding = false
            state.updateChecker.showAlert = false
            tryVerify(() => !ShortcutDispatcher.paused, root.sheetWait, "every sheet closed")
            if (state.isScanning)
                state.cancelScan()
            tryVerify(() => !state.isScanning, root.sheetWait)
        }

        function findChild(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.children !== undefined ? item.children : []
            for (let i = 0; i < children.length; ++i) {
                const found = findChild(children[i], name)
                if (found)
                    return found
            }
            if (item.contentData !== undefined) {
                for (let j = 0; j < item.contentData.length; ++j) {
                    const inContent = findChild(item.contentData[j], name)
                    if (inContent)
                        return inContent
                }
            }
            return null
        }

        function findMenu(name) {
            const menus = root.window.menuBar.menus
            for (let i = 0; i < menus.length; ++i) {
                if (menus[i].objectName === name)
                    return menus[i]
            }
            return null
        }

        function findMenuItem(menuName, itemName) {
            const menu = findMenu(menuName)
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === itemName)
                    return menu.itemAt(i)
            }
            return null
        }

        function menuItems(menuName) {
            const menu = findMenu(menuName)
            verify(menu !== null, menuName)
            const items = []
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item.text !== undefined && item.text !== "")
                    items.push(AccessKeys.plain(item.text) + (item.shortcutText ? " [" + item.shortcutText + "]" : ""))
            }
            return items
        }

        function test_menus_and_their_shortcuts() {
            compare(menuItems("applicationMenu").slice(0, 2), ["About Tallowbracken", "Check for Updates…"])
            compare(menuItems("scanMenu"), ["Run System Scan [Ctrl+R]", "Refresh Diagnostics [Shift+Ctrl+R]"])
            compare(menuItems("helpMenu"), ["Welcome to Tallowbracken", "Full Disk Access Helper…",
                                            "Privacy & Security Policy…", "Send Feedback & Report Issue…"])
            for (const text of menuItems("fileMenu"))
                verify(text.indexOf("New") < 0, "the File menu opens no new window: " + text)
        }

        function test_help_items_raise_their_sheets() {
            const state = App.state
            findMenuItem("helpMenu", "welcomeItem").triggered()
            verify(state.permissions.isShowingOnboarding)
            tryVerify(() => ShortcutDispatcher.paused, root.sheetWait, "the onboarding sheet pauses the shortcuts")
            verify(!findChild(root.window, "rescanShortcut").enabled)
            state.permissions.isShowingOnboarding = false
            tryVerify(() => !ShortcutDispatcher.paused, root.sheetWait)

            findMenuItem("helpMenu", "fdaHelperItem").triggered()
            verify(state.permissions.showFDAPrompt)
        }

        function test_ctrl_r_runs_the_full_scan_without_a_screen_rescan() {
            const state = App.state
            state.selectedCategory = 3
            findChild(root.window, "rescanShortcut").activated()
            verify(state.isScanning)
            compare(state.selectedCategory, 0, "the full scan shows the dashboard")
        }

        function test_ctrl_r_reaches_the_screen_that_declares_a_rescan() {
            const state = App.state
            let rescans = 0
            const screen = Qt.createQmlObject("import QtQuick; Item {}", root)
            ShortcutDispatcher.setScreenRescan(screen, function() { rescans += 1 })
            findChild(root.window, "rescanShortcut").activated()
            compare(rescans, 1)
            verify(!state.isScanning)
            screen.destroy()
            wait(0)
            tryVerify(() => !ShortcutDispatcher.screenHasRescan, root.sheetWait)
        }

        // The window never opens larger than the room its screen leaves windows, nor asks for a
        // smallest size the room cannot hold: the offscreen screen is smaller than the window's
        // design size, so it opens maximized (the rule's cases are WindowFitRule's).
        function test_the_window_opens_within_its_screens_room() {
            const room = Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
            verify(room.width > 0 && room.height > 0)
            verify(room.width < 1100 || room.height < 720, "a screen smaller than the design")
            const window = root.window
            verify(root.openedAt.width <= room.width && root.openedAt.height <= room.height,
                   "opened at " + root.openedAt.width + "x" + root.openedAt.height + " in a room of " + room.width + "x" + room.height)
            verify(window.minimumWidth <= room.width && window.minimumHeight <= room.height,
                   "smallest " + window.minimumWidth + "x" + window.minimumHeight)
            compare(window.visibility, Window.Maximized)
        }

        // A sheet taller or wider than its window stands inside it and scrolls: its last line,
        // scrolled to, is in sight (the onboarding's buttons were out of reach below the window).
        function test_a_sheet_larger_than_the_window_scrolls_inside_it() {
            const sheet = createTemporaryObject(tallSheetComponent, root)
            sheet.open()
            tryCompare(sheet, "opened", true, root.sheetWait)
            const window = root.Window
            const inWindow = (item) => {
                const at = item.mapToItem(null, 0, 0)
                return at.x >= -0.5 && at.y >= -0.5 && at.x + item.width <= window.width + 0.5 && at.y + item.height <= window.height + 0.5
            }
            verify(inWindow(sheet.background), "the sheet stands inside the window")
            const last = findChild(sheet.contentItem, "lastLine")
            const scroller = scrollerOf(last)
            verify(scroller !== null, "something scrolls the sheet")
            scroller.contentY = scroller.contentHeight - scroller.height
            verify(inWindow(last), "its last line comes in sight")
            sheet.close()
        }

        // Each sheet, in the smallest window the screens are laid out for and in a window smaller
        // than that (the room a screen of 1400 by 900 pixels at twice the scale leaves), stands
        // inside the window and below its menu bar (which answers whatever a sheet shows), and
        // each of its parts named here, scrolled to, comes whole into sight: its buttons stay
        // within reach. At the smallest design size nothing scrolls.
        function test_each_sheet_stands_in_the_window_with_its_buttons_in_reach_data() {
            const sheets = [
                { tag: "confirmation", parts: ["confirmationTitle", "confirmationSharedNote", "confirmationCancel", "confirmationConfirm"],
                  raise: () => { const sheet = createTemporaryObject(confirmationSheetComponent, root.window.contentItem); sheet.open(); return sheet } },
                { tag: "clean-up failures", parts: ["failureTitle", "failureMessage", "failureList", "failureDismiss"],
                  raise: () => {
                      const sheet = createTemporaryObject(failureSheetComponent, root.window.contentItem)
                      createTemporaryObject(reportFixtureComponent, testCase).leaveBehind(sheet.report, 12, 10)
                      return sheet
                  } },
                { tag: "folder chooser", parts: ["chooserMessage", "chooserPath", "chooserList", "chooserCancel", "chooserAccept"],
                  raise: () => { const sheet = createTemporaryObject(folderChooserComponent, root.window.contentItem); sheet.open(); return sheet } },
                { tag: "maintenance log", parts: ["logTitle", "logLines", "copyLog", "logDone"],
                  raise: () => {
                      const fixture = createTemporaryObject(maintenanceFixtureComponent, testCase)
                      const sheet = createTemporaryObject(logSheetComponent, root.window.contentItem, { fixture: fixture })
                      sheet.viewModel.runSingleTask("flush_dns")
                      tryVerify(() => sheet.viewModel.task("flush_dns").hasResult, root.sheetWait)
                      sheet.viewModel.inspectResult("flush_dns")
                      return sheet
                  } },
                { tag: "onboarding", parts: ["stepIndicator", "getStartedButton"],
                  raise: () => { App.state.permissions.isShowingOnboarding = true; return builtSheet("onboardingSheet") },
                  lower: () => { App.state.permissions.isShowingOnboarding = false } },
                // The request while access is missing, else the confirmation (as in this test's home).
                { tag: "full disk access", parts: (sheet) => ["closeButton", sheet.showsGranted ? "doneButton" : "openSettingsButton"],
                  raise: () => { App.state.permissions.showFDAPrompt = true; return builtSheet("fullDiskAccessSheet") },
                  lower: () => { App.state.permissions.showFDAPrompt = false } }
            ]
            const rows = []
            for (const size of [{ tag: "695x435", width: 695, height: 435, scrolls: true }, { tag: "900x600", width: 900, height: 600, scrolls: false }]) {
                for (const sheet of sheets)
                    rows.push({ tag: sheet.tag + " " + size.tag, size: size, parts: sheet.parts, raise: sheet.raise, lower: sheet.lower })
            }
            return rows
        }

        function test_each_sheet_stands_in_the_window_with_its_buttons_in_reach(data) {
            const window = root.window
            const visibility = window.visibility
            resizeWindow(data.size.width, data.size.height)
            try {
                const sheet = data.raise()
                verify(sheet, "the sheet is raised")
                tryCompare(sheet, "opened", true, root.sheetWait)
                compare([sheet.parent.width, sheet.parent.height], [data.size.width, data.size.height], "the sheet is laid over the window")
                waitForItemPolished(sheet.contentItem)
                const frame = sheet.background
                const at = frame.mapToItem(null, 0, 0)
                verify(at.x >= -0.5 && at.x + frame.width <= window.width + 0.5, "the sheet spans " + at.x + " to " + (at.x + frame.width) + " of a window " + window.width + " wide")
                verify(at.y >= window.menuBar.height - 0.5 && at.y + frame.height <= window.height + 0.5,
                       "the sheet spans " + at.y + " to " + (at.y + frame.height) + " of a window " + window.height + " high, below a menu bar of " + window.menuBar.height)
                const area = sheet.contentItem
                for (const name of (typeof data.parts === "function" ? data.parts(sheet) : data.parts)) {
                    const part = findChild(area, name)
                    verify(part !== null, name + " is there")
                    // Laid out on the next frame where the sheet's parts still settle (a list's rows measured).
                    tryVerify(() => part.visible && part.width > 0 && part.height > 0, root.sheetWait, name + " is shown")
                    const scroller = scrollerOf(part)
                    if (scroller && scroller.contentItem !== undefined) {
                        const inContent = part.mapToItem(scroller.contentItem, 0, 0)
                        scroller.contentY = Math.max(0, Math.min(inContent.y, scroller.contentHeight - scroller.height))
                    }
                    const shown = part.mapToItem(area, 0, 0)
                    verify(shown.x >= -0.5 && shown.y >= -0.5 && shown.x + part.width <= area.width + 0.5 && shown.y + part.height <= area.height + 0.5,
                           name + " stands at " + shown.x + "," + shown.y + " (" + part.width + "x" + part.height + ") in a sheet of " + area.width + "x" + area.height)
                }
                const sheetScroller = findChild(area, "sheetScroller")
                if (!data.size.scrolls)
                    verify(!sheetScroller || !sheetScroller.interactive, "nothing scrolls at the smallest design size")
                // A window-level sheet through its flag, which its binding follows.
                if (data.lower)
                    data.lower()
                else
                    sheet.visible = false
                tryCompare(sheet, "visible", false, root.sheetWait)
            } finally {
                App.state.permissions.isShowingOnboarding = false
                App.state.permissions.showFDAPrompt = false
                window.visibility = visibility
            }
        }

        // The window at a size of its own rather than filling the screen: a maximized window
        // keeps the screen's size whatever it is given.
        function resizeWindow(width, height) {
            const window = root.window
            window.visibility = Window.Windowed
            window.width = width
            window.height = height
            tryVerify(() => window.contentItem.width === width && window.height === height, root.sheetWait,
                      "the window stands at " + width + "x" + height + ", not " + window.width + "x" + window.height)
        }

        // A window-level sheet, once its flag has built it.
        function builtSheet(name) {
            let sheet = null
            tryVerify(() => {
                const holders = root.window.content.children
                for (let i = 0; i < holders.length; ++i) {
                    if (holders[i].item && holders[i].item.objectName === name)
                        sheet = holders[i].item
                }
                return sheet !== null
            }, root.sheetWait, name + " is built")
            return sheet
        }

        // The nearest item above `item` that scrolls it, or null.
        function scrollerOf(item) {
            for (let p = item.parent; p; p = p.parent) {
                if (p.contentY !== undefined && (p.contentWidth > p.width + 0.5 || p.contentHeight > p.height + 0.5))
                    return p
            }
            return null
        }

        // A window smaller than the smallest the screens are laid out for (the room a screen of
        // 1400 by 900 pixels at twice the scale leaves beside a panel): each screen keeps that
        // size and scrolls, and scrolled to its far corner shows its edge and its toolbar's
        // controls whole, rather than losing them past the window's edge.
        function test_below_the_design_size_each_screen_scrolls_rather_than_cuts_data() {
            return [
                { tag: "Dashboard", category: 0 },
                { tag: "Smart Clean", category: 1 },
                { tag: "Disk Explorer", category: 2 },
                { tag: "Duplicates", category: 3 },
                { tag: "Large Files", category: 4 },
                { tag: "Caches", category: 5 },
                { tag: "Developer", category: 6 },
                { tag: "Maintenance", category: 9 }
            ]
        }

        function test_below_the_design_size_each_screen_scrolls_rather_than_cuts(data) {
            const window = root.window
            const visibility = window.visibility
            resizeWindow(695, 435)
            let scroller = null
            try {
                const screen = screenAfterChoosing(data.category)
                const designWidth = 900 - 240
                const designHeight = 600 - window.menuBar.height
                tryVerify(() => screen.width >= designWidth && screen.height >= designHeight, root.sheetWait,
                          "laid out at " + screen.width + "x" + screen.height + ", not cut to the window")
                scroller = scrollerOf(screen)
                verify(scroller !== null, "something scrolls the screen")
                scroller.contentX = scroller.contentWidth - scroller.width
                scroller.contentY = scroller.contentHeight - scroller.height
                const corner = screen.mapToItem(null, screen.width, screen.height)
                verify(corner.x <= window.width + 0.5 && corner.y <= window.height + 0.5,
                       "the far corner comes in sight: " + corner.x + "," + corner.y)
                // Each control of its toolbar, scrolled to, stands whole in the window.
                const controls = findChild(screen, "toolbarControls")
                for (let i = 0; controls && i < controls.children.length; ++i) {
                    const control = controls.children[i]
                    if (!control.visible || control.width <= 0 || control.objectName === "toolbarSpacer")
                        continue
                    const inContent = control.mapToItem(scroller.contentItem, 0, 0)
                    scroller.contentX = Math.max(0, Math.min(inContent.x, scroller.contentWidth - scroller.width))
                    const at = control.mapToItem(null, 0, 0)
                    verify(at.x >= 240 - 0.5 && at.x + control.width <= window.width + 0.5,
                           "a toolbar control spans " + at.x + " to " + (at.x + control.width) + " of a window " + window.width + " wide")
                }
            } finally {
                if (scroller) {
                    scroller.contentX = 0
                    scroller.contentY = 0
                }
                window.visibility = visibility
            }
        }

        // Below the design size a screen scrolls in the window (above), but the bar that holds its
        // main action keeps to the foot of the part of the screen in sight, as wide as that part,
        // wherever the screen is scrolled: what the screen lists scrolls, its action stays within
        // reach (Smart Clean's "Clean Selected" lay below the window until the screen was
        // scrolled). Scrolled to its end, the screen shows the bar at its own foot, over the room
        // kept for it, so that nothing of the screen stays hidden under it. At the smallest design
        // size nothing scrolls and the bar stands at the screen's foot.
        function test_the_main_action_of_each_screen_stays_in_reach_data() {
            const screens = [
                { tag: "Caches", category: Destination.Caches, bar: "cachesBottomBar", action: "selectionAction" },
                { tag: "Developer", category: Destination.Developer, bar: "developerBottomBar", action: "selectionAction" },
                { tag: "App Uninstaller", category: Destination.AppUninstaller, bar: "appUninstallerBottomBar", action: "selectionAction" },
                { tag: "Trash", category: Destination.Trash, bar: "trashBottomBar", action: "selectionAction",
                  fill: (screen) => {
                      const fixture = createTemporaryObject(trashFixtureComponent, testCase)
                      fixture.build([{ name: "movie.mkv", size: 300000, daysAgo: 40 }, { name: "notes.txt", size: 2000, daysAgo: 1 }])
                      fixture.attach(screen.viewModel)
                      screen.reloadTrash()
                      tryVerify(() => screen.viewModel.itemCount === 2 && !screen.viewModel.isLoading, root.sheetWait)
                  } },
                { tag: "Large Files", category: Destination.LargeFiles, bar: "largeFilesBottomBar", action: "selectionAction",
                  fill: (screen) => {
                      const fixture = createTemporaryObject(largeFilesFixtureComponent, testCase)
                      screen.scanRoots = fixture.build([{ path: "Downloads/disk.iso", size: 900000000, ageDays: 3 },
                                                        { path: "Documents/film.mkv", size: 300000000, ageDays: 40 }])
                      screen.rescan()
                      tryVerify(() => screen.viewModel.fileCount === 2 && !screen.viewModel.isScanning, root.sheetWait)
                  } },
                { tag: "Duplicates", category: Destination.Duplicates, bar: "duplicatesBottomBar", action: "selectionAction",
                  fill: (screen) => {
                      const fixture = createTemporaryObject(duplicateFixtureComponent, testCase)
                      screen.viewModel.scanDirectories = fixture.build([{ path: "Pictures/photo.jpg", size: 6000, content: 1, ageDays: 1 },
                                                                        { path: "Downloads/photo.jpg", size: 6000, content: 1, ageDays: 5 }])
                      screen.runScan()
                      tryVerify(() => screen.viewModel.groupCount === 1 && !screen.viewModel.isScanning, root.sheetWait)
                  } },
                { tag: "Smart Clean's review", category: Destination.SmartClean, bar: "smartCleanFooter", action: "smartCleanCleanSelected",
                  fill: (screen) => {
                      const fixture = createTemporaryObject(smartCleanFixtureComponent, testCase)
                      fixture.attach(screen.viewModel)
                      screen.viewModel.startAnalysis()
                      tryVerify(() => screen.reviewPage !== null && screen.viewModel.selectedTotal > 0, root.sheetWait)
                  } },
                { tag: "Disk Explorer", category: Destination.SpaceLens, bar: "spaceLensCollectorBar", action: "collectorMove",
                  fill: (screen) => {
                      const fixture = createTemporaryObject(spaceLensFixtureComponent, testCase)
                      const viewModel = screen.viewModel
                      fixture.useSampleLocations(viewModel)
                      fixture.answerScans(viewModel, fixture.tree({ name: "home", size: 1000, children: [
                          { name: "Photos", size: 600, children: [{ name: "2024", size: 600, folder: true }] },
                          { name: "big.iso", size: 300 }] }), 300, 1)
                      viewModel.scanLocation()
                      tryVerify(() => viewModel.hasTree && !viewModel.isScanning, root.sheetWait)
                      viewModel.toggleInCollector(fixture.find(viewModel.currentNode, "big.iso"))
                      compare(viewModel.collectorCount, 1)
                  } },
                { tag: "Maintenance", category: Destination.Maintenance, bar: "maintenanceSelectionBar", action: "runPipeline" }
            ]
            const rows = []
            for (const size of [{ tag: "695x435", width: 695, height: 435 }, { tag: "900x600", width: 900, height: 600 }]) {
                for (const screen of screens)
                    rows.push(Object.assign({}, screen, { tag: screen.tag + " " + size.tag, size: size }))
            }
            return rows
        }

        function test_the_main_action_of_each_screen_stays_in_reach(data) {
            const window = root.window
            const visibility = window.visibility
            resizeWindow(data.size.width, data.size.height)
            let scroller = null
            try {
                // A screen of its own, built for this row.
                screenAfterChoosing(Destination.Dashboard)
                const screen = screenAfterChoosing(data.category)
                if (data.fill)
                    data.fill(screen)
                const bar = findChild(screen, data.bar)
                verify(bar !== null, data.bar + " is there")
                const action = findChild(bar, data.action)
                verify(action !== null, data.action + " is there")
                tryVerify(() => bar.visible && action.visible && action.width > 0, root.sheetWait, "the bar and its action are shown")
                scroller = findChild(window, "detailScroller")
                verify(scroller !== null)
                const view = scroller.mapToItem(null, 0, 0)
                const inView = (item) => {
                    const at = item.mapToItem(null, 0, 0)
                    return at.x >= view.x - 0.5 && at.y >= view.y - 0.5
                            && at.x + item.width <= view.x + scroller.width + 0.5 && at.y + item.height <= view.y + scroller.height + 0.5
                }
                // Laid out again on the next frame where the bar changed its width.
                const within = (item, what) => {
                    tryVerify(() => inView(item), root.sheetWait, what + " stands in the detail area")
                    const at = item.mapToItem(null, 0, 0)
                    verify(inView(item), what + " spans " + at.x + "," + at.y + " to " + (at.x + item.width) + "," + (at.y + item.height)
                           + " of a detail area from " + view.x + "," + view.y + " to " + (view.x + scroller.width) + "," + (view.y + scroller.height))
                }
                const ends = [{ name: "the start", x: 0, y: 0 }, { name: "the far corner", x: 1, y: 1 },
                              { name: "the foot", x: 0, y: 1 }, { name: "the far side", x: 1, y: 0 }]
                for (const end of ends) {
                    scroller.contentX = end.x * Math.max(0, scroller.contentWidth - scroller.width)
                    scroller.contentY = end.y * Math.max(0, scroller.contentHeight - scroller.height)
                    within(bar, "at " + end.name + " the bar")
                    within(action, "at " + end.name + " its action")
                    const edges = () => {
                        const at = bar.mapToItem(null, 0, 0)
                        return [Math.round(at.x), Math.round(at.x + bar.width), Math.round(at.y + bar.height)]
                    }
                    const inSight = [Math.round(view.x), Math.round(view.x + scroller.width), Math.round(view.y + scroller.height)]
                    tryVerify(() => String(edges()) === String(inSight), root.sheetWait)
                    compare(edges(), inSight, "at " + end.name + " the bar keeps to the foot of what is in sight, as wide as it")
                }
                scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
                const foot = Math.round(screen.mapToItem(null, 0, screen.height).y)
                tryVerify(() => Math.round(bar.mapToItem(null, 0, bar.height).y) === foot, root.sheetWait)
                compare(Math.round(bar.mapToItem(null, 0, bar.height).y), foot, "scrolled to its end, the bar stands at the screen's own foot")
            } finally {
                if (scroller) {
                    scroller.contentX = 0
                    scroller.contentY = 0
                }
                // The screen goes before the fixtures it lists from.
                screenAfterChoosing(Destination.Dashboard)
                window.visibility = visibility
            }
        }

        // A page of the Help menu that nothing opened is said in one line in the main window, below
        // whichever screen is shown, and in sight: also in a window smaller than the screens'
        // design, where the screen scrolls and the line does not.
        function test_a_help_page_nothing_opened_is_said_below_the_screen_shown_data() {
            return [
                { tag: "Dashboard", category: 0, item: "privacyPolicyItem" },
                { tag: "Smart Clean", category: 1, item: "issueTrackerItem" },
                { tag: "Disk Explorer", category: 2, item: "privacyPolicyItem" },
                { tag: "Duplicates", category: 3, item: "issueTrackerItem" },
                { tag: "Large Files", category: 4, item: "privacyPolicyItem" },
                { tag: "Caches", category: 5, item: "issueTrackerItem" },
                { tag: "Developer", category: 6, item: "privacyPolicyItem" },
                { tag: "Maintenance", category: 9, item: "issueTrackerItem" },
                { tag: "Caches in a small window", category: 5, item: "privacyPolicyItem", size: Qt.size(695, 435) },
                { tag: "Dashboard in a small window", category: 0, item: "issueTrackerItem", size: Qt.size(695, 435) }
            ]
        }

        function test_a_help_page_nothing_opened_is_said_below_the_screen_shown(data) {
            const window = root.window
            const visibility = window.visibility
            const desktop = createTemporaryObject(refusingDesktopComponent, root)
            try {
                if (data.size)
                    resizeWindow(data.size.width, data.size.height)
                const screen = screenAfterChoosing(data.category)
                const page = (data.item === "privacyPolicyItem" ? ShellInfo.privacyPolicyUrl() : ShellInfo.issueTrackerUrl()).toString()
                verify(page.startsWith("https://"), page)
                findMenuItem("helpMenu", data.item).triggered()
                compare(desktop.openedUrls, [page], "the page was asked for")
                const text = findChild(window.content, "desktopNoticeText")
                verify(text !== null, "the window has the desktop's notice")
                tryVerify(() => text.visible && text.width > 0, root.sheetWait, "the notice shows")
                compare(text.text, "Could not open \u201c" + page + "\u201d. No application opened it.")
                compare(text.lineCount, 1)
                const notice = text.parent.parent
                waitForItemPolished(notice)
                const at = notice.mapToItem(null, 0, 0)
                verify(at.x >= window.content.sidebarWidth - 0.5 && at.x + notice.width <= window.width + 0.5
                       && at.y >= 0 && at.y + notice.height <= window.height + 0.5,
                       "the line stands in the window beside the sidebar: " + at.x + "," + at.y + " " + notice.width + "x" + notice.height)
                const scroller = findChild(window, "detailScroller")
                const screenEnd = scroller.mapToItem(null, 0, scroller.height)
                verify(screenEnd.y <= at.y + 0.5, "below the screen, not over it: " + screenEnd.y + " > " + at.y)
                Desktop.dismissNotice()
                verify(!text.visible, "dismissed, it goes")
            } finally {
                window.visibility = visibility
            }
        }

        // Screens are built once the choice is answered: the shown screen stays until the new one
        // stands, and then goes.
        function screenAfterChoosing(category) {
            const content = root.window.content
            const detail = findChild(root.window, "detail")
            // The destination shown already (the first screen stands once the window does).
            if (App.state.selectedCategory === category && detail.status === Loader.Ready && content.detailItem !== null)
                return content.detailItem
            const before = content.detailItem
            App.state.selectedCategory = category
            verify(before === null || content.detailItem === before, "the detail area is never left empty")
            tryVerify(() => content.detailItem !== null && content.detailItem !== before, 20000, "the new screen is built")
            verify(content.detailItem.visible, "the new screen is shown")
            return content.detailItem
        }

        function test_each_choice_builds_a_fresh_screen() {
            const first = screenAfterChoosing(3)
            compare(root.window.title, "Tallowbracken \u2014 Duplicates")
            const second = screenAfterChoosing(4)
            verify(second !== first)
            const third = screenAfterChoosing(3)
            verify(third !== first, "coming back builds a new screen")
            verify(third !== second)
            // No choice shows the Dashboard, as a new screen too.
            const dashboard = screenAfterChoosing(0)
            verify(screenAfterChoosing(-1) !== dashboard)
            compare(root.window.title, "Tallowbracken \u2014 Dashboard")
        }

        // Choices made faster than screens are built: each screen that was started is finished
        // before it goes (one dropped half made leaves parts of it unfinished for good), and
        // the last choice is the screen shown.
        function test_a_screen_being_built_is_finished_before_a_later_choice_replaces_it() {
            const content = root.window.content
            screenAfterChoosing(0)
            const loaders = [findChild(root.window, "firstScreenLoader"), findChild(root.window, "secondScreenLoader")]
            verify(loaders[0] && loaders[1])
            const dropped = []
            const previous = loaders.map(loader => loader.status)
            const watchers = loaders.map((loader, i) => () => {
                if (previous[i] === Loader.Loading && loader.status === Loader.Null)
                    dropped.push(loader.objectName)
                previous[i] = loader.status
            })
            loaders.forEach((loader, i) => loader.statusChanged.connect(watchers[i]))
            for (const category of [3, 4, 5, 6, 2])
                App.state.selectedCategory = category
            const detail = findChild(root.window, "detail")
            tryVerify(() => detail.status === Loader.Ready, 20000, "the last choice is shown")
            compare(root.window.title, "Tallowbracken \u2014 Disk Explorer")
            verify(typeof content.detailItem.viewModel.scanLocation === "function", "the Disk Explorer's screen stands")
            loaders.forEach((loader, i) => loader.statusChanged.disconnect(watchers[i]))
            compare(dropped, [], "no screen was dropped while it was being built")
            verify(content.detailItem.visible)
        }

        // A chosen screen is built in one go, once the choice has been answered: a scan changes
        // what screens show at any turn of the event loop, and one that comes while a screen is
        // made in slices takes down parts of it still being made (Qt prints "Object or context
        // destroyed during incubation" and leaves them unfinished). Through the window's own
        // loaders, for the Dashboard and another screen each way: no loader is still loading at
        // the turn of the event loop after it began.
        function test_a_chosen_screen_is_built_in_one_go() {
            screenAfterChoosing(3)
            const loaders = [findChild(root.window, "firstScreenLoader"), findChild(root.window, "secondScreenLoader")]
            verify(loaders[0] && loaders[1])
            const spanned = []
            let began = 0
            const watchers = loaders.map(loader => () => {
                if (loader.status !== Loader.Loading)
                    return
                began += 1
                Qt.callLater(() => {
                    if (loader.status === Loader.Loading)
                        spanned.push(loader.objectName)
                })
            })
            loaders.forEach((loader, i) => loader.statusChanged.connect(watchers[i]))
            for (const category of [0, 3, 0, 4])
                screenAfterChoosing(category)
            wait(0) // the last check
            loaders.forEach((loader, i) => loader.statusChanged.disconnect(watchers[i]))
            compare(spanned, [], "a screen was still being built a turn of the event loop after it began (" + began + " began)")
        }

        // The help texts of the items under `item` that name `key`.
        function helpTextsNaming(item, key) {
            let found = []
            if (typeof item.tip === "string" && item.tip.indexOf(key) >= 0)
                found.push(item.tip)
            for (let i = 0; i < item.children.length; ++i)
                found = found.concat(helpTextsNaming(item.children[i], key))
            return found
        }

        // The Trash screen on fixture Trash folders, in place of the window's screen: the window
        // shows the Dashboard, which declares no rescan of its own.
        function trashScreenOnAFixture() {
            screenAfterChoosing(0)
            verify(!ShortcutDispatcher.screenHasRescan)
            const fixture = createTemporaryObject(trashFixtureComponent, testCase)
            fixture.build([{ name: "notes.txt", size: 2000, daysAgo: 1 }])
            const screen = createTemporaryObject(trashScreenComponent, root, { fixture: fixture })
            tryCompare(screen.viewModel, "itemCount", 1, root.sheetWait)
            return screen
        }

        // A help text that names Ctrl+R promises the screen's own rescan: the screen declares it,
        // or Ctrl+R's full scan is what the text names (the Dashboard). (The App Uninstaller would
        // list the machine's own applications here; the Trash lists a fixture's folders.)
        function test_a_help_text_names_ctrl_r_only_where_it_runs_the_screens_rescan_data() {
            return [
                { tag: "Dashboard", category: 0, fullScan: true },
                { tag: "Smart Clean", category: 1 },
                { tag: "Disk Explorer", category: 2 },
                { tag: "Duplicates", category: 3 },
                { tag: "Large Files", category: 4 },
                { tag: "Caches", category: 5 },
                { tag: "Developer", category: 6 },
                { tag: "Trash", onFixture: true },
                { tag: "Maintenance", category: 9 }
            ]
        }

        function test_a_help_text_names_ctrl_r_only_where_it_runs_the_screens_rescan(data) {
            const screen = data.onFixture ? trashScreenOnAFixture() : screenAfterChoosing(data.category)
            const promises = helpTextsNaming(screen, "Ctrl+R")
            if (promises.length === 0)
                return
            if (data.fullScan)
                verify(promises.every(text => text.indexOf("system scan") >= 0), promises.join("; "))
            else
                verify(ShortcutDispatcher.screenHasRescan, data.tag + " binds no rescan, yet says: " + promises.join("; "))
        }

        // What a menu lists while it is open.
        function openedEntries(menu) {
            menu.open()
            tryCompare(menu, "opened", true, root.sheetWait)
            const entries = Menus.entries(menu)
            menu.close()
            tryCompare(menu, "visible", false, root.sheetWait)
            return entries
        }

        // The screens are built as the window builds them: the entries of a menu filled from a
        // model are listed in the model's order. (The App Uninstaller and the Trash, which would
        // list the machine's own applications and Trash folders here, are built on fixtures in
        // their own tests.)
        function test_sort_menus_list_their_orders_in_order_data() {
            return [
                { tag: "Duplicates", category: 3, sort: "duplicatesSort",
                  entries: ["Most Wasted Space", "Least Wasted Space", "Most Files", "Name A-Z"] },
                { tag: "Large Files", category: 4, sort: "largeFilesSort",
                  entries: ["sizeDescending", "sizeAscending", "dateOldest", "dateNewest", "nameAZ"] },
                { tag: "Caches", category: 5, sort: "cachesSort",
                  entries: ["Largest First", "Smallest First", "Name A-Z", "Name Z-A"] },
                { tag: "Developer", category: 6, sort: "developerSort",
                  entries: ["Largest First", "Smallest First", "Oldest First", "Recently Built", "Name A-Z"] }
            ]
        }
        function test_sort_menus_list_their_orders_in_order(data) {
            const sort = findChild(screenAfterChoosing(data.category), data.sort)
            verify(sort, data.sort)
            compare(openedEntries(sort.menu), ["Sort"].concat(data.entries))
        }

        // The Disk Explorer's places: the view model's rows (headings and places, section by
        // section), then the divider and "Choose Folder or Drive…".
        function locationEntries(viewModel) {
            const rows = viewModel.locationMenuRows
            return rows.map(row => row.isHeader ? row.title : row.name + (row.detail !== "" ? "  " + row.detail : ""))
                       .concat(["\u2014", "Choose Folder or Drive\u2026"])
        }

        // A menu opened with the pointer takes the keyboard while it is open and hands it back as
        // it was: the sidebar, chosen with a click, shows no focus ring after it (a key does).
        function test_a_menu_that_came_and_went_gives_the_sidebar_back_without_a_ring() {
            const sort = findChild(screenAfterChoosing(3), "duplicatesSort")
            const sidebar = findChild(root.window.content, "sidebar")
            verify(sort && sidebar)
            sidebar.focusFromPointer = true // as a click on a row leaves it
            sidebar.forceActiveFocus()
            verify(sidebar.activeFocus && !sidebar.showsFocusRing)
            sort.menu.open()
            tryCompare(sort.menu, "opened", true, root.sheetWait)
            verify(!sidebar.activeFocus, "the menu has the keyboard")
            sort.menu.close()
            tryCompare(sort.menu, "visible", false, root.sheetWait)
            tryVerify(() => sidebar.activeFocus, root.sheetWait, "the sidebar has the keyboard again")
            verify(!sidebar.showsFocusRing, "no ring after a menu the pointer opened")
            keyClick(Qt.Key_Down)
            verify(sidebar.showsFocusRing, "a key brings the ring")
            App.state.selectedCategory = 3
        }

        function test_the_location_menu_lists_its_sections_in_order() {
            const screen = screenAfterChoosing(2)
            const viewModel = screen.viewModel
            const menu = findChild(screen, "spaceLensLocationMenu").menu
            const first = openedEntries(menu)
            compare(first[0], "Disks & Volumes")
            compare(first, locationEntries(viewModel))

            // Right after a place is chosen, the menu is built anew for the new current place.
            const fixture = createTemporaryObject(spaceLensFixtureComponent, testCase)
            fixture.useSampleLocations(viewModel)
            fixture.answerScans(viewModel, fixture.tree({ name: "Documents", size: 10 }))
            compare(openedEntries(menu), locationEntries(viewModel))
            const documents = viewModel.locationMenuRows.find(row => row.id === "documents")
            verify(documents, "the sample places list Documents")
            viewModel.selectLocation(documents.id)
            compare(viewModel.currentLocation.id, "documents")
            const after = openedEntries(menu)
            compare(after, locationEntries(viewModel))
            compare(after.indexOf("Quick Folders"), after.indexOf("Documents") - 3, "Documents third under its heading")
        }

        function test_escape_closes_a_sheet_through_its_flag() {
            const state = App.state
            state.permissions.showFDAPrompt = true
            tryVerify(() => ShortcutDispatcher.paused, root.sheetWait)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !state.permissions.showFDAPrompt, root.sheetWait)
        }

        function openMenus() {
            const menus = root.window.menuBar.menus
            const open = []
            for (let i = 0; i < menus.length; ++i) {
                if (menus[i].visible)
                    open.push(menus[i].objectName)
            }
            return open
        }

        // As in other desktop programs: F10, or Alt pressed and released alone, opens the first
        // menu with its first entry current, and closes it again; Alt used with another key
        // does not.
        function test_f10_and_a_lone_alt_open_and_close_the_first_menu() {
            root.window.requestActivate()
            tryVerify(() => root.window.active, root.sheetWait)
            const first = findMenu("applicationMenu")
            const presses = [
                { name: "F10", press: () => keyClick(Qt.Key_F10) },
                { name: "Alt", press: () => { keyPress(Qt.Key_Alt); keyRelease(Qt.Key_Alt) } }
            ]
            for (const opening of presses) {
                opening.press()
                tryCompare(first, "opened", true, root.sheetWait, opening.name + " opens the first menu")
                compare(first.currentIndex, 0, opening.name + ": its first entry is current")
                opening.press()
                tryCompare(first, "visible", false, root.sheetWait, opening.name + " again closes it")
            }
            keyPress(Qt.Key_Alt)
            keyClick(Qt.Key_Down, Qt.AltModifier)
            keyRelease(Qt.Key_Alt)
            compare(openMenus(), [], "Alt with another key opens nothing")

            // A sheet pauses them, as it pauses every window shortcut. (The onboarding: the Full
            // Disk Access helper closes itself after a grant, which this test's home gives.)
            App.state.permissions.isShowingOnboarding = true
            tryVerify(() => ShortcutDispatcher.paused, root.sheetWait)
            for (const opening of presses)
                opening.press()
            compare(openMenus(), [], "no menu opens over a sheet")
        }

        // Each menu of the bar and each entry has an access key, as in desktop programs: one
        // letter, used once in its menu (the titles are the bar's entries).
        function test_every_menu_has_its_access_keys_once_data() {
            const rows = [{ tag: "the menu bar", menu: null }]
            for (const name of ["applicationMenu", "fileMenu", "scanMenu", "helpMenu"])
                rows.push({ tag: name, menu: name })
            return rows
        }
        function test_every_menu_has_its_access_keys_once(data) {
            const texts = []
            if (data.menu === null) {
                const menus = root.window.menuBar.menus
                for (let i = 0; i < menus.length; ++i)
                    texts.push(menus[i].title)
            } else {
                const menu = findMenu(data.menu)
                for (let i = 0; i < menu.count; ++i) {
                    const entry = menu.itemAt(i)
                    if (entry.text !== undefined && entry.text !== "")
                        texts.push(entry.text)
                }
            }
            verify(texts.length > 0)
            const seen = {}
            for (const text of texts) {
                const key = AccessKeys.key(text)
                verify(key !== "", "\"" + text + "\" has an access key")
                verify(seen[key] === undefined, key + " serves both \"" + seen[key] + "\" and \"" + text + "\"")
                seen[key] = text
            }
        }

        // Alt with a title's letter opens that menu (it did nothing): pressed as people do, Alt
        // down, the letter, Alt up, which leaves the menu open. A letter of the open menu then
        // picks its entry. Over a sheet no menu opens, as with F10.
        function test_alt_and_a_letter_open_its_menu_data() {
            return [
                { tag: "Alt+T", key: Qt.Key_T, menu: "applicationMenu" },
                { tag: "Alt+F", key: Qt.Key_F, menu: "fileMenu" },
                { tag: "Alt+S", key: Qt.Key_S, menu: "scanMenu" },
                { tag: "Alt+H", key: Qt.Key_H, menu: "helpMenu" },
            ]
        }
        function test_alt_and_a_letter_open_its_menu(data) {
            root.window.requestActivate()
            tryVerify(() => root.window.active, root.sheetWait)
            keyPress(Qt.Key_Alt)
            keyClick(data.key, Qt.AltModifier)
            keyRelease(Qt.Key_Alt)
            tryCompare(findMenu(data.menu), "opened", true, root.sheetWait, data.tag + " opens " + data.menu)
            compare(openMenus(), [data.menu], "Alt released alone after the letter leaves it open")
            keyClick(Qt.Key_Escape)
            tryCompare(findMenu(data.menu), "visible", false, root.sheetWait)

            App.state.permissions.isShowingOnboarding = true
            tryVerify(() => ShortcutDispatcher.paused, root.sheetWait)
            keyPress(Qt.Key_Alt)
            keyClick(data.key, Qt.AltModifier)
            keyRelease(Qt.Key_Alt)
            compare(openMenus(), [], "no menu opens over a sheet")
        }

        function test_a_letter_picks_the_entry_of_the_open_menu() {
            root.window.requestActivate()
            tryVerify(() => root.window.active, root.sheetWait)
            keyClick(Qt.Key_H, Qt.AltModifier)
            tryCompare(findMenu("helpMenu"), "opened", true, root.sheetWait)
            keyClick(Qt.Key_W)
            tryVerify(() => App.state.permissions.isShowingOnboarding, root.sheetWait, "W picks Welcome to Tallowbracken")
            tryCompare(findMenu("helpMenu"), "visible", false, root.sheetWait)
        }

        // From the keyboard alone: F10, the arrow keys to the Help menu's first entry, Return.
        function test_the_keyboard_walks_the_menus_and_picks_an_entry() {
            root.window.requestActivate()
            tryVerify(() => root.window.active, root.sheetWait)
            keyClick(Qt.Key_F10)
            tryCompare(findMenu("applicationMenu"), "opened", true, root.sheetWait)
            const walk = [[Qt.Key_Right, "fileMenu"], [Qt.Key_Right, "scanMenu"], [Qt.Key_Right, "helpMenu"],
                          [Qt.Key_Right, "applicationMenu"], [Qt.Key_Left, "helpMenu"]]
            for (const [key, menu] of walk) {
                keyClick(key)
                tryCompare(findMenu(menu), "opened", true, root.sheetWait, (key === Qt.Key_Right ? "Right" : "Left") + " opens " + menu)
                compare(openMenus(), [menu])
            }
            keyClick(Qt.Key_Down)
            compare(findMenu("helpMenu").currentIndex, 0)
            keyClick(Qt.Key_Return)
            tryVerify(() => App.state.permissions.isShowingOnboarding, root.sheetWait, "Return picks Welcome to Tallowbracken")
            tryCompare(findMenu("helpMenu"), "visible", false, root.sheetWait)
        }

        // The settings window, once built.
        function settingsWindow() {
            const children = root.window.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                if (children[i].item && children[i].item.objectName === "settingsWindow")
                    return children[i].item
            }
            return null
        }

        // A popup is among its item's data, not its children.
        function findInData(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const data = item.data !== undefined ? item.data : []
            for (let i = 0; i < data.length; ++i) {
                const found = findInData(data[i], name)
                if (found)
                    return found
            }
            return null
        }

        // Opened from the main window, as the user does, once the keys go to the main window.
        function openSettings() {
            root.window.requestActivate()
            tryVerify(() => root.window.activeFocusItem !== null, root.sheetWait, "the main window has the keys")
            root.window.openSettings()
            const settings = settingsWindow()
            verify(settings !== null)
            // Its `active` follows the main window's: where the keys go shows in the windows'
            // focused items.
            tryVerify(() => settings.visible && root.window.activeFocusItem === null && settings.activeFocusItem !== null,
                      root.sheetWait, "the settings window takes the keys")
            return settings
        }

        // As preference windows do, the settings window closes with Escape and with Ctrl+W, each
        // time it is shown, and only it: the main window stays. Escape in a list the window has
        // open closes that list first.
        function test_escape_and_ctrl_w_close_the_settings_window() {
            try {
                for (const press of [{ name: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
                                     { name: "Ctrl+W", key: Qt.Key_W, modifiers: Qt.ControlModifier },
                                     { name: "Escape again", key: Qt.Key_Escape, modifiers: Qt.NoModifier }]) {
                    const settings = openSettings()
                    keyClick(press.key, press.modifiers)
                    tryVerify(() => !settings.visible, root.sheetWait, press.name + " closes the settings window")
                    verify(root.window.visible, press.name + " leaves the main window open")
                }

                // Over what the window itself has open, after a click on a tab.
                const raised = [
                    { name: "the scan location's list", open: (settings) => {
                        mouseClick(findChild(settings.contentItem, "settingsTab0"))
                        const box = findChild(settings.contentItem, "scanLocationPickerBox")
                        mouseClick(box)
                        return box.popup
                    } },
                    { name: "the folder chooser", open: (settings) => {
                        mouseClick(findChild(settings.contentItem, "settingsTab2"))
                        const chooser = findInData(settings.contentItem, "exclusionChooser")
                        chooser.open()
                        return chooser
                    } }
                ]
                for (const thing of raised) {
                    const settings = openSettings()
                    const popup = thing.open(settings)
                    verify(popup !== null, thing.name)
                    tryCompare(popup, "opened", true, root.sheetWait, thing.name + " opens")
                    keyClick(Qt.Key_Escape)
                    tryCompare(popup, "visible", false, root.sheetWait, "Escape closes " + thing.name)
                    verify(settings.visible, "and leaves the window open")
                    keyClick(Qt.Key_Escape)
                    tryVerify(() => !settings.visible, root.sheetWait, "a second Escape closes the window")
                }
            } finally {
                const settings = settingsWindow()
                if (settings)
                    settings.close()
                root.window.requestActivate()
                tryVerify(() => root.window.activeFocusItem !== null, root.sheetWait)
            }
        }

        // A sheet belongs to the window's content: Ctrl+Q and the menu bar's Quit still end the
        // program while one is up.
        function test_quitting_works_while_a_sheet_is_up_data() {
            return [
                { tag: "onboarding", raise: (state) => { state.permissions.isShowingOnboarding = true } },
                { tag: "full disk access helper", raise: (state) => { state.permissions.showFDAPrompt = true } },
            ]
        }

        function test_quitting_works_while_a_sheet_is_up(data) {
            let quits = 0
            root.window.quitApplication = function() { quits += 1 }
            data.raise(App.state)
            tryVerify(() => ShortcutDispatcher.paused, root.sheetWait, "the sheet is up")

            keyClick(Qt.Key_Q, Qt.ControlModifier)
            compare(quits, 1, "Ctrl+Q")

            const bar = root.window.menuBar
            const title = bar.itemAt(0)
            const menu = bar.menuAt(0)
            compare(menu.objectName, "applicationMenu")
            mouseClick(title)
            tryCompare(menu, "opened", true, root.sheetWait)
            const quitItem = findMenuItem("applicationMenu", "quitItem")
            tryVerify(() => quitItem.width > 0, root.sheetWait)
            mouseClick(quitItem)
            compare(quits, 2, "the menu's Quit")
            tryCompare(menu, "visible", false, root.sheetWait)
        }

        // Help opened by a click, its first entry picked by the keyboard: the sheet it opens takes
        // the keyboard, although the menu, closing after it, hands the keys to the window's content.
        function test_a_sheet_opened_from_a_menu_by_the_keyboard_takes_the_keyboard() {
            root.Window.window.requestActivate()
            tryVerify(() => root.Window.window.active, root.sheetWait, "the keys go to the test's window")
            const sheet = createTemporaryObject(menuSheetComponent, root)
            const bar = createTemporaryObject(menuBarComponent, root, { commands: { showOnboarding: () => sheet.open() } })
            const title = bar.itemAt(3)
            const menu = bar.menuAt(3)
            title.hoverEnabled = true
            mouseMove(title, title.width / 2, title.height / 2)
            tryVerify(() => title.hovered, root.sheetWait)
            mouseClick(title)
            tryCompare(menu, "opened", true, root.sheetWait)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "opened", true, root.sheetWait)
            tryCompare(menu, "visible", false, root.sheetWait)
            tryVerify(() => sheet.contentItem.activeFocus, root.sheetWait, "the sheet has the keyboard")
            keyClick(Qt.Key_Return)
            compare(sheet.returns, 1, "Return reaches the sheet")
            // The window's content taking the keys while the sheet is up gives them back.
            root.forceActiveFocus()
            tryVerify(() => sheet.contentItem.activeFocus, root.sheetWait, "the sheet takes the keyboard back")
            keyClick(Qt.Key_Return)
            compare(sheet.returns, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false, root.sheetWait)
        }

        function test_one_click_opens_a_menu_that_was_closed_under_the_pointer() {
            // A bar of its own in the test's window, where the pointer events are delivered.
            const bar = createTemporaryObject(menuBarComponent, root)
            const title = bar.itemAt(2)
            const menu = bar.menuAt(2)
            verify(title !== null && menu !== null)
            title.hoverEnabled = true // as on a desktop with a pointer
            mouseMove(title, title.width / 2, title.height / 2)
            tryVerify(() => title.hovered, root.sheetWait)
            mouseClick(title)
            tryCompare(menu, "opened", true, root.sheetWait)
            // Escape closes a menu this way; the pointer stays on the title.
            menu.close()
            tryCompare(menu, "visible", false, root.sheetWait)
            mouseClick(title)
            tryCompare(menu, "opened", true, root.sheetWait)
            menu.close()
            tryCompare(menu, "visible", false, root.sheetWait)
        }
    }
}
