import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "listRows.js" as ListRows
import "windowLayout.js" as WindowLayout

// The Disk Explorer screen with fixture trees: what the content area shows while scanning and
// after, the trip from the collector bar through the confirmation to the banner, and the
// header's navigation.
Item {
    id: root
    width: 1100
    height: 720

    TestCase {
        id: testCase
        name: "SpaceLensView"
        when: windowShown

        Component {
            id: fixtureComponent
            SpaceLensFixture {}
        }
        Component {
            id: viewComponent
            SpaceLensView {
                width: root.width
                height: root.height
            }
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function sampleTree(fixture) {
            return fixture.tree({ name: "home", size: 1000, children: [
                { name: "Photos", size: 600, children: [ { name: "2024", size: 600, folder: true } ] },
                { name: "big.iso", size: 300 },
                { name: "Empty", size: 0, folder: true } ] })
        }

        function openScreen(fixture, tree) {
            const view = createTemporaryObject(viewComponent, root)
            verify(view)
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, tree, 300, 1)
            view.viewModel.scanLocation()
            tryCompare(view.viewModel, "hasTree", true)
            tryCompare(view.viewModel, "isScanning", false)
            return view
        }

        function test_a_scan_without_a_tree_shows_the_skeleton_of_the_view_mode() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = createTemporaryObject(viewComponent, root)
            fixture.holdScans(view.viewModel)
            view.viewModel.scanLocation()
            tryVerify(() => findChild(view, "spaceLensSunburstSkeleton") !== null)
            compare(child(view, "skeletonStatus").text, "Scanning Home (~)…")
            verify(!child(view, "spaceLensEmpty").visible)
            view.viewModel.viewMode = SpaceLensViewModel.List
            tryVerify(() => findChild(view, "spaceLensListSkeleton") !== null)
            verify(view.skeletonPulse)
        }

        function test_moving_the_collector_asks_then_shows_the_banner_after_the_rescan() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const bar = child(view, "spaceLensCollectorBar")
            verify(!bar.visible)
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "big.iso"))
            verify(bar.visible)
            compare(child(bar, "collectorSummary").text, "1 items • 300 bytes")

            const sheet = child(view, "spaceLensTrashSheet")
            tryCompare(child(bar, "collectorMove"), "busy", false)
            mouseClick(child(bar, "collectorMove"))
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationTitle").text, "Move 1 items to Trash?")
            compare(child(sheet.contentItem, "confirmationConfirm").text, "Move to Trash (300 bytes)")
            verify(!child(sheet.contentItem, "confirmationShared").visible)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(view.viewModel.collectorCount, 1)

            mouseClick(child(bar, "collectorMove"))
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(view, "showBanner", true)
            compare(child(view, "bannerText").text, "Moved 300 bytes to Trash")
            verify(!bar.visible)
        }

        // The bar's button and the confirmation promise what the move frees, as the gathered items
        // measure, not their sizes as listed (which the bar's count line keeps): a folder that
        // stays around a mount point inside, a file with a name elsewhere, which the sheet says is
        // shared. Until every item is measured the button waits, and asks nothing.
        function test_the_move_promises_what_it_frees_once_measured() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const bar = child(view, "spaceLensCollectorBar")
            const move = child(bar, "collectorMove")
            const sheet = child(view, "spaceLensTrashSheet")
            fixture.measureAs("big.iso", 280, 20)
            fixture.measureAs("Photos", -1)
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "big.iso"))
            tryCompare(move, "busy", false)
            compare(move.text, "Move to Trash (280 bytes)")
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "Photos"))
            verify(move.busy)
            verify(!move.enabled)
            mouseClick(move)
            verify(!sheet.visible, "nothing is asked before the items are measured")
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "Photos"))
            verify(!move.busy)

            compare(child(bar, "collectorSummary").text, "1 items • 300 bytes")
            mouseClick(move)
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "confirmationSize").text, "280 bytes")
            compare(child(sheet.contentItem, "confirmationConfirm").text, "Move to Trash (280 bytes)")
            verify(child(sheet.contentItem, "confirmationShared").visible)
            compare(child(sheet.contentItem, "confirmationSharedSize").text, "20 bytes")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        // A move that left an item behind: the warning covers nothing of the screen (the location
        // button, the header's trail and figures, the list's title, filter and count), in either
        // view mode, and its details say what it says, in the words of every move to the Trash.
        function test_a_partial_move_warns_clear_of_the_screen_and_details_agree_data() {
            return [
                { tag: "sunburst", mode: SpaceLensViewModel.Sunburst,
                  parts: ["inspectorTitle", "inspectorCount", "inspectorFilter"] },
                { tag: "list", mode: SpaceLensViewModel.List, parts: ["rankedListFilter", "rankedListCount"] },
            ]
        }

        function test_a_partial_move_warns_clear_of_the_screen_and_details_agree(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            view.width = 860 // beside the sidebar in a window of the size it opens at
            view.viewModel.viewMode = data.mode
            fixture.answerScans(view.viewModel, sampleTree(fixture), 300, 1, ["/home/user/Photos"], "Permission denied")
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "big.iso"))
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "Photos"))
            view.confirmTrash()
            tryCompare(view, "showBanner", true)
            const banner = child(view, "spaceLensBanner")
            tryCompare(banner, "opacity", 1)
            verify(view.viewModel.bannerIsWarning)
            // The banner slides in as it fades in: at full opacity it stands where it rests.
            waitForRendering(view)
            for (const name of ["spaceLensLocationMenu", "spaceLensCrumbs", "spaceLensSummary"].concat(data.parts)) {
                const place = child(view, name)
                verify(place.visible && place.width > 0, name + " is shown")
                const at = place.mapToItem(banner, 0, 0)
                verify(at.y >= banner.height || at.y + place.height <= 0 || at.x >= banner.width || at.x + place.width <= 0,
                       "the banner leaves " + name + " uncovered")
            }

            mouseClick(child(banner, "bannerDetails"))
            const sheet = child(view, "spaceLensFailureSheet")
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "failureTitle").text, "1 Item Could Not Be Moved to the Trash")
            compare(child(sheet.contentItem, "failureMessage").text,
                    "300 bytes was moved to the Trash. 1 item could not be moved to the Trash and is still where it was.")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        // A move that kept an excluded item (the item itself, or one inside a folder whose rest
        // went) says so on the banner, in the words of every report, and warns of nothing.
        function test_a_move_that_kept_an_excluded_item_says_so_data() {
            return [
                { tag: "nothing else moved", bytes: 0, text: "1 Excluded Item Was Kept", detail: "" },
                { tag: "the rest of its folder moved", bytes: 300, text: "Moved 300 bytes to Trash",
                  detail: "1 Excluded Item Was Kept" },
            ]
        }

        function test_a_move_that_kept_an_excluded_item_says_so(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const kept = "/home/user/Photos/2024"
            fixture.answerScans(view.viewModel, sampleTree(fixture), data.bytes, 0, [kept],
                                "Operation blocked: '" + kept + "' is in the exclusion list.")
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "Photos"))
            view.confirmTrash()
            tryCompare(view, "showBanner", true)
            verify(!view.viewModel.bannerIsWarning)
            compare(child(view, "bannerText").text, data.text)
            compare(child(view, "bannerDetail").text, data.detail)
        }

        function locationAt(view, path) {
            for (const location of view.viewModel.availableLocations) {
                if (location.path === path)
                    return location
            }
            return null
        }

        // The banner after a move speaks of the place on show: a rescan of it keeps the banner,
        // another place (a volume, a quick folder, a chosen folder) takes it away, warning or not,
        // and coming back does not bring it back.
        function test_the_banner_leaves_with_its_location_data() {
            return [
                { tag: "warning, another volume", failed: ["/home/user/Photos"], goTo: "/media/user/Backup" },
                { tag: "warning, a quick folder", failed: ["/home/user/Photos"], goTo: "/home/user/Downloads" },
                { tag: "warning, a chosen folder", failed: ["/home/user/Photos"], chosen: "/srv/projects" },
                { tag: "success, another volume", failed: [], goTo: "/media/user/Backup" },
            ]
        }

        function test_the_banner_leaves_with_its_location(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            fixture.answerScans(view.viewModel, sampleTree(fixture), 300, 1, data.failed, "Permission denied")
            const home = view.viewModel.currentLocation.id
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "big.iso"))
            view.viewModel.toggleInCollector(fixture.find(view.viewModel.currentNode, "Photos"))
            view.confirmTrash()
            tryCompare(view, "showBanner", true)
            const banner = child(view, "spaceLensBanner")
            tryCompare(banner, "opacity", 1)
            compare(view.viewModel.bannerIsWarning, data.failed.length > 0)

            // A warning stays until dismissed (a success leaves on its own after a while).
            if (view.viewModel.bannerIsWarning) {
                view.viewModel.scanLocation()
                tryCompare(view.viewModel, "isScanning", false)
                verify(view.showBanner, "a rescan of the same place keeps the banner")
            }

            if (data.chosen) {
                view.viewModel.chooseCustomFolder(data.chosen)
            } else {
                const place = locationAt(view, data.goTo)
                verify(place, data.goTo)
                view.viewModel.selectLocation(place.id)
            }
            tryCompare(view.viewModel, "isScanning", false)
            compare(view.showBanner, false)
            tryCompare(banner, "visible", false)
            tryCompare(child(view, "spaceLensBannerStrip"), "implicitHeight", 0)

            view.viewModel.selectLocation(home)
            tryCompare(view.viewModel, "isScanning", false)
            compare(view.showBanner, false)
            verify(!banner.visible)
        }

        function rowNamed(list, name) {
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.name === name)
                    return row
            }
            return null
        }

        function test_opening_an_unlisted_folder_shows_its_placeholder_until_its_children_come() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "Photos"))
            fixture.holdScans(view.viewModel)
            const rows = child(view, "rankedListRows")
            tryVerify(() => rowNamed(rows, "2024") !== null)
            const open = child(rowNamed(rows, "2024"), "listRowOpen")
            verify(open.visible)
            mouseClick(open)
            compare(view.viewModel.pathLength, 3)
            verify(view.viewModel.isLoadingFolder)
            tryVerify(() => findChild(view, "spaceLensListSkeleton") !== null)
            tryVerify(() => findChild(view, "spaceLensRankedList") === null)

            view.viewModel.viewMode = SpaceLensViewModel.Sunburst
            tryVerify(() => findChild(view, "spaceLensSunburstSkeleton") !== null)
            compare(child(view, "skeletonStatus").text, "Scanning 2024…")

            // Back up: the parent shows again while the walk goes on.
            mouseClick(child(view, "spaceLensBack"))
            verify(!view.viewModel.isLoadingFolder)
            tryVerify(() => findChild(view, "spaceLensSunburst") !== null)
        }

        function test_the_header_goes_back_and_along_the_crumbs() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const back = child(view, "spaceLensBack")
            verify(!back.enabled)
            view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "Photos"))
            compare(view.viewModel.pathLength, 2)
            verify(back.enabled)
            compare(back.text, "home")
            compare(child(view, "spaceLensItemCount").text, "1 items")
            mouseClick(back)
            compare(view.viewModel.pathLength, 1)
            compare(view.viewModel.currentNode.name, "home")
        }

        // However deep the user goes, the trail shows the root and the folder on show, in sight;
        // the middle gives way to "…" only where the crumbs do not fit.
        function test_the_trail_keeps_the_root_and_the_folder_on_show_data() {
            const rows = []
            for (const size of WindowLayout.smallWindows()) {
                rows.push({ tag: "two levels " + size.tag, size: size, depth: 2, shortened: false })
                rows.push({ tag: "eight levels " + size.tag, size: size, depth: 8, shortened: true })
            }
            return rows
        }

        function test_the_trail_keeps_the_root_and_the_folder_on_show(data) {
            const names = ["home", "Projects", "client-archive-2019", "photography-portfolio", "wedding-sessions",
                           "raw-exports-before-retouching", "selected-for-the-album", "final-prints-September"]
            let description = { name: names[data.depth - 1], size: 10, folder: true }
            for (let level = data.depth - 2; level >= 0; --level)
                description = { name: names[level], size: 10, children: [description] }
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = createTemporaryObject(viewComponent, root)
            // The size the window leaves the screen, in place of the test window's.
            view.width = data.size.width
            view.height = data.size.height
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, fixture.tree(description), 0, 0)
            view.viewModel.scanLocation()
            tryCompare(view.viewModel, "hasTree", true)
            for (let level = 1; level < data.depth; ++level)
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, names[level]))
            compare(view.viewModel.pathLength, data.depth)

            const trail = child(view, "spaceLensCrumbs")
            waitForItemPolished(trail.parent)
            waitForRendering(view)
            const shownNames = []
            for (const crumb of findAll(trail, "spaceLensCrumbName")) {
                if (crumb.visible) {
                    shownNames.push(crumb.text)
                    verify(WindowLayout.inSight(crumb, trail), crumb.text + " in sight")
                }
            }
            compare(shownNames[0], "home")
            compare(shownNames[shownNames.length - 1], names[data.depth - 1])
            compare(child(trail, "spaceLensHiddenCrumbs").visible, data.shortened)
            compare(shownNames.length < data.depth, data.shortened)
            verify(WindowLayout.horizontallyInside(trail, view))
        }

        // Every item under `parent` with this object name, in tree order.
        function findAll(parent, name) {
            let found = []
            const children = parent.children || []
            for (let i = 0; i < children.length; ++i) {
                if (children[i].objectName === name)
                    found.push(children[i])
                found = found.concat(findAll(children[i], name))
            }
            return found
        }

        function test_rows_show_their_nodes_after_filtering_and_moving_data() {
            return [
                { tag: "ranked list", mode: SpaceLensViewModel.List, list: "rankedListRows", filter: "rankedListFilter",
                  name: "listRowName", size: "listRowSize" },
                { tag: "inspector", mode: SpaceLensViewModel.Sunburst, list: "inspectorList", filter: "inspectorFilter",
                  name: "rowName", size: "rowSize" }
            ]
        }

        // Filter by name, clear, open a folder and come back, queue rows: once the list is
        // still, every row in sight shows its own node (the rows are reused as they scroll).
        function test_rows_show_their_nodes_after_filtering_and_moving(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, fixture.wide("home", 40, 3))
            view.viewModel.viewMode = data.mode
            const list = child(view, data.list)
            tryVerify(() => list.count > 0)
            const field = child(child(view, data.filter), "searchField")
            const Model = SpaceLensChildListModel
            const nodeAt = (i) => list.model.data(list.model.index(i, 0), Model.NodeRole)
            ListRows.exercise(testCase, list, [
                () => ListRows.type(testCase, field, "folder-1"),
                () => view.viewModel.toggleInCollector(nodeAt(0)),
                () => ListRows.erase(testCase, field),
                () => list.contentY = list.contentHeight - list.height,
                () => view.viewModel.drillDown(nodeAt(list.count - 1)),
                () => view.viewModel.navigateUp(),
                () => list.contentY = 0
            ])
            ListRows.verifyRows(testCase, list, {
                key: "nodeId", keyRole: Model.NodeIdRole,
                shown: [
                    { role: Model.NameRole, child: data.name, property: "text" },
                    { role: Model.SizeTextRole, child: data.size, property: "text" }
                ]
            })
        }

        function test_a_folder_entered_is_listed_unfiltered_data() {
            return [
                { tag: "ranked list", mode: SpaceLensViewModel.List, list: "rankedListRows", filter: "rankedListFilter",
                  empty: "rankedListEmpty" },
                { tag: "inspector", mode: SpaceLensViewModel.Sunburst, list: "inspectorList", filter: "inspectorFilter",
                  empty: "inspectorEmpty" }
            ]
        }

        // A filter typed in one folder does not follow the user into another: the folder opened
        // from a filtered row lists all it holds, and so does the folder gone back to. The other
        // view mode keeps the filter.
        function test_a_folder_entered_is_listed_unfiltered(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            view.viewModel.viewMode = data.mode
            let list = child(view, data.list)
            tryVerify(() => list.count === 3)
            let field = child(child(view, data.filter), "searchField")
            ListRows.type(testCase, field, "pho")
            tryCompare(list, "count", 1)
            view.viewModel.viewMode = data.mode === SpaceLensViewModel.List ? SpaceLensViewModel.Sunburst : SpaceLensViewModel.List
            view.viewModel.viewMode = data.mode
            list = child(view, data.list)
            field = child(child(view, data.filter), "searchField")
            compare(field.text, "pho", "the other view mode keeps the filter")

            const photos = list.itemAtIndex(0)
            verify(photos)
            compare(photos.name, "Photos")
            mouseDoubleClickSequence(photos, 40, photos.height / 2)
            tryCompare(view.viewModel.currentNode, "name", "Photos")
            compare(field.text, "")
            compare(view.searchText, "")
            tryCompare(list, "count", 1)
            verify(!child(view, data.empty).visible, "the folder's one item is listed")
            compare(list.itemAtIndex(0).name, "2024")

            ListRows.type(testCase, field, "zzz")
            tryCompare(list, "count", 0)
            mouseClick(child(view, "spaceLensBack"))
            tryCompare(view.viewModel.currentNode, "name", "home")
            compare(field.text, "")
            tryCompare(list, "count", 3)
        }

        function test_picking_a_place_closes_the_location_menu() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const menu = child(view, "locationMenu")
            mouseClick(menu.parent)
            tryCompare(menu, "opened", true)
            let place = null
            for (let i = 0; i < menu.count && !place; ++i) {
                const entry = menu.itemAt(i)
                if (entry.enabled && entry.objectName.startsWith("location_") && entry.trailingSymbol === "")
                    place = entry
            }
            verify(place, "a place other than the current one")
            mouseClick(place)
            tryCompare(menu, "visible", false)
        }

        // A folder that could not be read is listed in its parent and, opened, says so in every
        // place that counts its items, in either view mode (it showed "Folder is empty", "0 items").
        function test_a_folder_that_could_not_be_read_says_so_data() {
            return [
                { tag: "sunburst", mode: SpaceLensViewModel.Sunburst, rows: "inspectorList", empty: "inspectorEmptyText", count: "inspectorCount" },
                { tag: "list", mode: SpaceLensViewModel.List, rows: "rankedListRows", empty: "rankedListEmptyText", count: "rankedListCount" },
            ]
        }
        function test_a_folder_that_could_not_be_read_says_so(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, fixture.tree({ name: "home", size: 1000, children: [
                { name: "big.iso", size: 900 },
                { name: "Locked", size: 100, folder: true, unreadable: true } ] }))
            view.viewModel.viewMode = data.mode
            const locked = fixture.find(view.viewModel.currentNode, "Locked")
            verify(locked.unreadable)
            const rows = child(view, data.rows)
            tryVerify(() => rows.count === 2, 5000, "the folder is listed in its parent")
            if (data.tag === "list") {
                tryVerify(() => rows.itemAtIndex(0) !== null && rows.itemAtIndex(1) !== null, 5000, "both rows are built")
                const subtitles = []
                for (let i = 0; i < rows.count; ++i)
                    subtitles.push(rows.itemAtIndex(i) ? rows.itemAtIndex(i).subtitle : undefined)
                verify(subtitles.indexOf("Could not be read") >= 0, "its row says so: " + JSON.stringify(subtitles))
            }
            view.viewModel.drillDown(locked)
            tryCompare(child(view, data.empty), "text", "Folder could not be read")
            verify(child(view, data.empty).visible)
            tryCompare(child(view, data.count), "text", "Could not be read")
            compare(child(view, "spaceLensItemCount").text, "Could not be read")
            verify(!view.viewModel.isLoadingFolder, "nothing more is loaded")
        }

        // The chooser's list from the keyboard: Tab reaches it (it went Back, path, Cancel,
        // Choose), its ring shows, the arrows move through the rows, each showing it is current,
        // and Return opens the current row's folder.
        function test_the_chooser_list_is_reached_and_walked_from_the_keyboard() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const sheet = child(view, "spaceLensFolderChooser")
            sheet.open()
            tryCompare(sheet, "opened", true)
            const chooser = sheet.chooser
            verify(chooser.subfolders.length >= 2, "the test's home holds its configuration folders")
            const list = child(sheet.contentItem, "chooserList")
            const window = list.Window.window
            child(sheet.contentItem, "chooserPath").forceActiveFocus(Qt.TabFocusReason)
            const stops = []
            for (let i = 0; i < 6 && !list.activeFocus; ++i) {
                keyClick(Qt.Key_Tab)
                stops.push(window.activeFocusItem ? window.activeFocusItem.objectName : "")
            }
            verify(list.activeFocus, "Tab reaches the list: " + JSON.stringify(stops))
            const ring = list.parent.parent.children
            verify(Array.from(ring).some((item) => item.objectName === "focusRing" && item.visible), "the list shows its ring")

            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 0, "Down starts at the first row")
            const first = chooser.childPath(chooser.subfolders[0])
            compare(chooser.picked, first)
            tryVerify(() => list.itemAtIndex(0) !== null)
            verify(child(list.itemAtIndex(0), "rowCurrentOutline").visible, "the current row shows it has the keyboard")
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Return)
            compare(chooser.folder, first, "Return opens the current row's folder")
            verify(list.activeFocus, "the keyboard stays in the list")
            sheet.close()
            tryCompare(sheet, "visible", false)
        }

        // "Choose Folder or Drive…" opens the application's own chooser, a modal sheet drawn in
        // the appearance over the dimmed screen, which stays still under the pointer; the folder
        // chosen there is scanned.
        function test_choose_folder_or_drive_opens_a_modal_sheet_and_scans_the_choice() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            const view = openScreen(fixture, sampleTree(fixture))
            const menu = child(view, "locationMenu")
            mouseClick(menu.parent)
            tryCompare(menu, "opened", true)
            mouseClick(child(view, "chooseFolder"))
            const sheet = child(view, "spaceLensFolderChooser")
            tryCompare(sheet, "opened", true)
            verify(sheet.modal)
            compare(child(sheet, "chooserMessage").text, "Select Folder or Drive to Scan")
            compare(child(sheet, "chooserAccept").text, "Choose")

            const rescan = child(view, "spaceLensRescan")
            mouseMove(rescan, rescan.width / 2, rescan.height / 2)
            waitForRendering(view)
            verify(!rescan.hovered, "the screen behind the sheet does not answer the pointer")

            const folder = sheet.chooser.folder
            verify(folder !== "")
            mouseClick(child(sheet, "chooserAccept"))
            tryCompare(sheet, "visible", false)
            tryVerify(() => view.viewModel.currentLocation.path === folder, 5000, "the chosen folder is scanned")
        }
    }
}
