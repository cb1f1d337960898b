import QtQuick
import QtQuick.Controls
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "windowLayout.js" as WindowLayout

// The dashboard on a scripted application state: the heroes before, during and after a scan,
// the scanning state stage by stage, each card's figures and where it leads, and the storage
// card on the home folder's volume and on another volume.
Item {
    id: root
    width: 1000
    height: 1400

    readonly property double gb: 1073741824

    TestCase {
        id: testCase
        name: "DashboardView"
        when: windowShown

        Component {
            id: fixtureComponent
            DashboardFixture {
                stageBytes: [2 * root.gb, 3 * root.gb, 0, root.gb]
                stageItems: [12, 4, 0, 30]
                volumes: [{ mountPoint: "/", name: "", total: 100 * root.gb, available: 40 * root.gb, important: 42 * root.gb },
                          { mountPoint: "/media/backup", name: "Backup", total: 50 * root.gb, available: 45 * root.gb, internal: false }]
            }
        }
        Component {
            id: viewComponent
            DashboardView {
                width: root.width
                height: root.height
            }
        }
        Component {
            id: clockComponent
            AnimationClock {}
        }

        // The pointer leaves the view: what it hovers ends before the items under it go, however
        // long the test took to get here. The tooltip all items share is closed too, a wait for
        // its delay with it: one that opens for an item already gone finds no window.
        function pointerAway() {
            mouseMove(root, -1, -1)
            root.ToolTip.toolTip.close()
        }

        function cleanup() {
            pointerAway()
        }

        function open(access) {
            const fixture = createTemporaryObject(fixtureComponent, testCase, { accessGranted: access })
            fixture.setLifetimeBytes(0)
            const view = createTemporaryObject(viewComponent, root, { appState: fixture.state })
            verify(view)
            return { fixture: fixture, view: view, state: fixture.state }
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function finishScan(d) {
            d.fixture.scan(0)
            tryCompare(d.state, "isScanning", false, 5000)
            verify(d.state.hasCompletedInitialScan)
        }

        // The widths the storage bar's segments have by their figures ([id, bytes] in bar order)
        // on a volume of `total` bytes: each its share of the bar less the 2-point gaps, at
        // least 4; what the minimums add beyond the bar comes off the widest.
        function figureWidths(bar, figures, total) {
            const shareWidth = bar.width - 2 * (figures.length - 1)
            const widths = figures.map(figure => Math.max(4, shareWidth * figure[1] / total))
            const over = widths.reduce((sum, w) => sum + w, 0) - shareWidth
            if (over > 0)
                widths[widths.indexOf(Math.max(...widths))] -= over
            return widths
        }

        // Where the row of segments ends in the bar: their widths and the 2-point gaps (what the
        // row lays out at its next polish).
        function rowEnd(view) {
            const segments = view.presenter.segments
            let end = 2 * (segments.length - 1)
            for (const segment of segments) {
                const item = findChild(view, "segment_" + segment.id)
                if (!item)
                    return -1
                end += item.width
            }
            return end
        }

        // Waits until every segment stands at its figure's width (in whole pixels) in the bar as
        // it is laid out now, in its place after the ones before it, and the row ends where the
        // bar does.
        function settleBar(view, figures, total) {
            const bar = child(view, "storageBar")
            compare(segmentIds(view), figures.map(figure => figure[0]))
            tryVerify(() => {
                const widths = figureWidths(bar, figures, total)
                let x = 0
                return bar.width > 0 && figures.every((figure, i) => {
                    const item = findChild(view, "segment_" + figure[0])
                    const placed = item !== null && Math.abs(item.width - widths[i]) < 1 && Math.abs(item.x - x) < 0.5
                    x += (item ? item.width : 0) + 2
                    return placed
                }) && rowEnd(view) === bar.width
            }, 5000, "the segments stand at their figures' widths, each after the one before, and end with the bar")
        }

        // The home volume of the fixture (100 GB, 40 GB free, 2 GB purgeable) before and after
        // the scripted scan.
        function homeBeforeScan() {
            return [["used_system", 58 * root.gb], ["purgeable", 2 * root.gb], ["free", 40 * root.gb]]
        }
        function homeAfterScan() {
            return [["developer", 3 * root.gb], ["caches", 2 * root.gb], ["leftovers", root.gb],
                    ["purgeable", 2 * root.gb], ["system_other", 52 * root.gb], ["free", 40 * root.gb]]
        }

        function segmentIds(view) {
            return view.presenter.segments.map(s => s.id)
        }

        function test_before_the_first_scan() {
            const d = open(false)
            verify(child(d.view, "readyHero").visible)
            verify(child(d.view, "noScanResultsCard").visible)
            verify(!child(d.view, "resultSections").visible)
            verify(!child(d.view, "scanningSection").visible)
            verify(child(d.view, "toolsSection").visible)
            compare(child(d.view, "toolbarScanButton").text, "Scan Now")
            compare(child(d.view, "healthText").text, "Healthy \u2022 40% Free")
            compare(segmentIds(d.view), ["used_system", "purgeable", "free"])
            // Return presses "Scan Now".
            d.view.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(d.state.isScanning || d.state.hasCompletedInitialScan)
        }

        function test_scanning_state_follows_each_stage() {
            const d = open(true)
            d.fixture.scan(1)
            verify(d.state.isScanning)
            const hero = child(d.view, "scanningHero")
            compare(child(d.view, "toolbarScanButton").text, "Cancel")
            verify(child(d.view, "scanningSection").visible)
            verify(!child(d.view, "resultSections").visible && !child(d.view, "noScanResultsCard").visible)
            compare(child(hero, "scanPercent").text, "5%")
            compare(child(hero, "stageLine").text, "Stage 1 of 4 \u2022 Application Caches")
            compare(child(hero, "pathText").text, "~/Library/Caches")
            compare(d.view.presenter.scanSymbol, "trash")
            compare(child(child(d.view, "scanningCard_Caches & Junk"), "badgeText").text, "Analyzing")
            compare(child(child(d.view, "scanningCard_Developer"), "cardStatus").text, "Queued\u2026")
            compare(child(child(d.view, "scanningCard_Developer"), "badgeText").text, "Waiting")

            // The caches stage ends; the developer stage is held.
            d.fixture.holdAtStage = 2
            d.fixture.releaseHeld()
            tryCompare(child(hero, "stageLine"), "text", "Stage 2 of 4 \u2022 Developer Tools & DerivedData")
            compare(child(hero, "scanPercent").text, "25%")
            compare(d.view.presenter.scanSymbol, "hammer")
            const caches = child(d.view, "scanningCard_Caches & Junk")
            compare(child(caches, "cardStatus").text, "2.00 GB recoverable")
            compare(child(caches, "badgeText").text, "2.00 GB")
            compare(child(child(d.view, "scanningCard_Developer"), "badgeText").text, "Analyzing")
            compare(child(child(hero, "itemsFigure"), "figureValue").text, "12")
            compare(child(child(hero, "foundFigure"), "figureValue").text, "2.00 GB")

            // The Trash stage finds nothing: its card says so.
            d.fixture.holdAtStage = 4
            d.fixture.releaseHeld()
            tryCompare(child(hero, "stageLine"), "text", "Stage 4 of 4 \u2022 Installed Apps & Leftovers")
            compare(child(hero, "scanPercent").text, "65%")
            const trash = child(d.view, "scanningCard_Trash")
            compare(child(trash, "cardStatus").text, "No clutter found")
            compare(child(trash, "badgeText").text, "Clean")

            d.fixture.releaseHeld()
            tryCompare(d.state, "isScanning", false)
            verify(child(d.view, "resultsHero").visible)
            verify(child(d.view, "resultSections").visible)
        }

        function test_cancel_goes_back_to_what_the_flags_say() {
            const d = open(true)
            d.fixture.scan(2)
            mouseClick(child(d.view, "heroCancel"))
            verify(!d.state.isScanning)
            verify(child(d.view, "readyHero").visible)
            verify(child(d.view, "noScanResultsCard").visible)
        }

        // The window builds a screen in one go, once the event that chose it is answered (never
        // between frames, where a scan that changes the sections meanwhile takes down cards whose
        // parts are still being made), and a scan may change the sections right before and right
        // after (Ctrl+R elsewhere shows the dashboard as it starts the full scan). The Caches card
        // coming and going at every turn of the event loop around the build, a few times over,
        // prints nothing.
        Component {
            id: builtInOneGoComponent
            Loader {
                id: builtInOneGo
                property AppStateType state
                active: false
                sourceComponent: DashboardView { width: root.width; height: root.height; appState: builtInOneGo.state }
            }
        }

        function test_sections_that_change_while_the_cards_are_made_warn_of_nothing() {
            const d = open(true)
            finishScan(d)
            for (let round = 0; round < 4; ++round) {
                const loader = createTemporaryObject(builtInOneGoComponent, root, { state: d.state })
                for (let i = 0; i < 10; ++i) {
                    d.state.updateCategoryBytes(Destination.Caches, i % 2 ? 2 * root.gb : 0)
                    if (i === 4 + round % 2)
                        loader.active = true
                    wait(0)
                }
                compare(loader.status, Loader.Ready)
                d.state.updateCategoryBytes(Destination.Caches, 2 * root.gb)
                const caches = child(loader.item, "categoryCard_Caches & Junk")
                tryCompare(caches, "opacity", 1)
                loader.destroy()
            }
        }

        function test_results_cards_show_their_figures_and_lead_to_their_screens() {
            const d = open(false)
            d.fixture.setLifetimeBytes(5 * root.gb)
            finishScan(d)
            const hero = child(d.view, "resultsHero")
            verify(child(hero, "lifetimeBadge").visible)
            compare(child(hero, "lifetimeText").text, "5.00 GB Saved")
            compare(child(child(d.view, "actionSection"), "sectionCount").text, "(3)")
            // The Trash found nothing without file access: it asks for access instead of counting as clean.
            compare(child(child(d.view, "permissionSection"), "sectionCount").text, "(1)")
            verify(!child(d.view, "cleanSection").visible)

            const developer = child(d.view, "categoryCard_Developer")
            compare(child(developer, "cardTitle").text, "Developer")
            tryCompare(child(developer, "cardBytes"), "text", "3.00 GB")
            // 3 of the 6 GB total fill half the bar.
            const bar = child(developer, "shareBar")
            fuzzyCompare(child(developer, "shareFill").width, bar.width / 2, 0.5)

            const targets = [["categoryCard_Caches & Junk", Destination.Caches],
                             ["categoryCard_Developer", Destination.Developer],
                             ["categoryCard_App Uninstaller", Destination.AppUninstaller],
                             ["toolCard_Disk Explorer", Destination.SpaceLens],
                             ["toolCard_Duplicates", Destination.Duplicates],
                             ["toolCard_Large & Old Files", Destination.LargeFiles],
                             ["toolCard_Maintenance", Destination.Maintenance]]
            for (const [name, destination] of targets) {
                d.state.selectedCategory = Destination.Dashboard
                const card = child(d.view, name)
                // The click lands where the card stands once its grid has placed it: no polish
                // pending, and the card on top at its centre (a grid not yet placed after the
                // cards came stacks them where the first stands).
                tryVerify(() => {
                    const grid = card.parent
                    const centre = grid.mapFromItem(card, card.width / 2, card.height / 2)
                    return !isPolishScheduled(grid) && !isPolishScheduled(d.view) && grid.childAt(centre.x, centre.y) === card
                }, 20000, name + " stands in its place")
                mouseClick(card)
                compare(d.state.selectedCategory, destination, name)
            }
        }

        // In the smallest windows the hero's buttons stay inside its card and the window: before
        // the first scan, and after one with the lifetime badge shown (the widest the figures get).
        function test_hero_buttons_stay_inside_in_small_windows_data() {
            const rows = []
            for (const size of WindowLayout.smallWindows()) {
                rows.push({ tag: "ready " + size.tag, size: size, scanned: false, hero: "readyHero", buttons: ["heroScanNow"] })
                rows.push({ tag: "results " + size.tag, size: size, scanned: true, hero: "resultsHero",
                            buttons: ["heroSmartClean", "heroScanAgain"] })
            }
            return rows
        }

        function test_hero_buttons_stay_inside_in_small_windows(data) {
            const fixture = createTemporaryObject(fixtureComponent, testCase, { accessGranted: true })
            fixture.setLifetimeBytes(12 * root.gb)
            const view = createTemporaryObject(viewComponent, root, { appState: fixture.state })
            // The size the window leaves the screen, in place of the test window's.
            view.width = data.size.width
            view.height = data.size.height
            if (data.scanned)
                finishScan({ fixture: fixture, state: fixture.state })
            const hero = child(view, data.hero)
            const card = child(view, "heroContent").parent
            waitForRendering(view)
            for (const name of data.buttons) {
                const button = child(hero, name)
                verify(WindowLayout.horizontallyInside(button, card), name + " inside the card")
                verify(WindowLayout.horizontallyInside(button, view), name + " inside the window")
            }
        }

        function test_results_hero_return_opens_smart_clean() {
            const d = open(true)
            finishScan(d)
            verify(child(d.view, "resultsHero").visible)
            verify(!child(d.view, "lifetimeBadge").visible)
            d.view.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(d.state.selectedCategory, Destination.SmartClean)
            verify(!d.state.isScanning, "Return does not rescan")
        }

        function test_nothing_found_heroes_follow_file_access() {
            const d = open(false)
            d.fixture.stageBytes = [0, 0, 0, 0]
            finishScan(d)
            verify(child(d.view, "scannedAreasCleanHero").visible)
            compare(child(child(d.view, "permissionSection"), "sectionCount").text, "(1)")
            compare(child(child(d.view, "cleanSection"), "sectionCount").text, "(3)")
            verify(!child(d.view, "actionSection").visible)
            // The access card raises the prompt and changes nothing else.
            mouseClick(child(d.view, "accessCard_Trash"))
            verify(d.state.permissions.showFDAPrompt)
            compare(d.state.selectedCategory, Destination.Dashboard)
            d.state.permissions.showFDAPrompt = false
            pointerAway()

            // Access granted while the hero is up: the Trash counts as clean at once.
            d.fixture.accessGranted = true
            const clean = child(d.view, "completelyCleanHero")
            verify(clean.visible)
            compare(child(clean, "heroSentence").text, "All cleanable storage categories are running in optimal condition.")
            verify(d.view.allCleanAppeared)
            verify(!child(d.view, "permissionSection").visible)
            compare(child(child(d.view, "cleanSection"), "sectionCount").text, "(4)")
            const trashCard = child(d.view, "cleanCard_Trash")
            tryVerify(() => trashCard.y > 0, 2000, "the new card has its place in the grid")
            mouseClick(trashCard)
            compare(d.state.selectedCategory, Destination.Trash)
        }

        function test_storage_card_splits_only_the_home_volume() {
            const d = open(true)
            finishScan(d)
            compare(segmentIds(d.view), ["developer", "caches", "leftovers", "purgeable", "system_other", "free"])
            verify(child(d.view, "reclaimable").visible)
            compare(child(d.view, "reclaimableText").text, "6.00 GB")

            // A click on a segment opens its screen; one that stands for no screen does nothing.
            settleBar(d.view, homeAfterScan(), 100 * root.gb)
            mouseClick(child(d.view, "segment_purgeable"))
            compare(d.state.selectedCategory, Destination.Maintenance)
            d.state.selectedCategory = Destination.Dashboard
            mouseClick(child(d.view, "segment_system_other"))
            compare(d.state.selectedCategory, Destination.Dashboard)
            mouseClick(child(d.view, "legend_caches"))
            compare(d.state.selectedCategory, Destination.Caches)
            d.state.selectedCategory = Destination.Dashboard
            pointerAway()

            // The external disk from the volume menu: its own used and free space only.
            verify(child(d.view, "volumeMenuButton").visible)
            d.view.presenter.selectVolume("/media/backup")
            compare(child(d.view, "volumeName").text, "Backup")
            compare(segmentIds(d.view), ["used_system", "free"])
            compare(child(d.view, "capacitySubtitle").text, "ext4 Volume \u2022 50.0 GB Total")
            compare(child(d.view, "healthText").text, "Healthy \u2022 90% Free")
            const disks = d.view.presenter.disks
            compare(disks.map(disk => disk.isCurrent), [false, true])
        }

        // On a large volume the scan's figures are slivers drawn at their minimum width: the row
        // still ends where the bar does, inside its card, also at the moment the window is
        // resized (no segment is still on its way to an old width).
        function test_the_bar_ends_with_its_card_on_a_large_volume() {
            const fixture = createTemporaryObject(fixtureComponent, testCase, {
                accessGranted: true,
                volumes: [{ mountPoint: "/", name: "", total: 4096 * root.gb, available: 1600 * root.gb, important: 1602 * root.gb }]
            })
            fixture.setLifetimeBytes(0)
            const view = createTemporaryObject(viewComponent, root, { appState: fixture.state })
            finishScan({ fixture: fixture, state: fixture.state })
            const figures = [["developer", 3 * root.gb], ["caches", 2 * root.gb], ["leftovers", root.gb],
                             ["purgeable", 2 * root.gb], ["system_other", 2488 * root.gb], ["free", 1600 * root.gb]]
            settleBar(view, figures, 4096 * root.gb)
            const bar = child(view, "storageBar")
            verify(child(view, "segment_caches").width === 4, "a sliver keeps its minimum width")
            compare(bar.width, root.width - 96, "the bar spans the card inside its insets")
            for (const width of [999, 913, 1200, 1000]) {
                view.width = width
                tryCompare(bar, "width", width - 96)
                compare(rowEnd(view), bar.width, "the row ends where the bar does in a view " + width + " wide")
            }
        }

        // The segments grow in with the standard spring, whose overshoot must not carry the row
        // past the bar's end: the test moves the grow-in on itself, a step at a time, and reads
        // the row at every step, not only where it settles.
        function test_the_grow_in_never_draws_the_row_past_the_bar() {
            verify(Motion.standardOvershoot > 0, "the spring overshoots, as it does with motion on")
            const clock = createTemporaryObject(clockComponent, testCase)
            const fixture = createTemporaryObject(fixtureComponent, testCase, { accessGranted: false })
            fixture.setLifetimeBytes(0)
            const view = createTemporaryObject(viewComponent, root, { appState: fixture.state })
            const bar = child(view, "storageBar")
            const figures = homeBeforeScan()
            tryVerify(() => bar.width > 0, 5000, "the bar is laid out")
            let partway = 0
            let widest = 0
            for (let step = 0; clock.advance(16); ++step) {
                verify(step < Motion.standard, "the grow-in ends")
                const end = rowEnd(view)
                if (end > 0 && end < bar.width - 1)
                    partway += 1
                widest = Math.max(widest, end)
            }
            verify(partway >= 3, "the grow-in was read on its way, " + partway + " steps")
            verify(widest <= bar.width + 0.5, "the row reached " + widest + " in a bar " + bar.width + " wide")
            settleBar(view, figures, 100 * root.gb)
        }

        // The first scan's figures replace the bar's segments: each is drawn at its own figure's
        // width from its first frame, never resized from the width an old segment had.
        function test_the_first_result_draws_each_segment_at_its_figure() {
            const d = open(true)
            settleBar(d.view, homeBeforeScan(), 100 * root.gb)
            const seen = []
            const record = item => seen.push({ name: item.objectName, width: item.width })
            child(d.view, "segmentRepeater").itemAdded.connect((index, item) => {
                record(item)
                item.widthChanged.connect(() => record(item))
            })
            finishScan(d)
            const figures = homeAfterScan()
            settleBar(d.view, figures, 100 * root.gb)
            const widths = figureWidths(child(d.view, "storageBar"), figures, 100 * root.gb)
            const names = figures.map(figure => "segment_" + figure[0])
            verify(seen.length >= figures.length, "every new segment was seen")
            for (const drawn of seen) {
                const i = names.indexOf(drawn.name)
                verify(i >= 0, drawn.name)
                verify(Math.abs(drawn.width - widths[i]) < 1,
                       drawn.name + " was drawn " + drawn.width + " wide; its figure gives " + widths[i])
            }
        }

        // A section's grid can be positioned before its layout has given it a width (a section
        // that appears while the screen is still being built); it then follows what its cards
        // need. The cards must not follow it back: a one-card grid would shrink towards its own
        // spacing without end, a polish loop that freezes the window.
        function test_a_grid_that_follows_its_cards_leaves_them_their_width() {
            const d = open(false)
            finishScan(d)
            for (const [name, card] of [["permissionSection", "accessCard_Trash"], ["actionSection", "categoryCard_Developer"],
                                        ["toolsSection", "toolCard_Maintenance"]]) {
                const section = child(d.view, name)
                const shown = child(section, card)
                const width = shown.width
                compare(width, (d.view.width - 48 - 16) / 2, card)
                child(section, "sectionGrid").width = undefined // as before its layout has sized it
                compare(shown.width, width, card + " keeps its width")
                waitForRendering(d.view)
                compare(shown.width, width, card + " keeps its width once laid out")
            }
        }

        // A legend wider than its card shows a mark at each edge with entries beyond, which pages to them.
        function test_a_cut_legend_says_it_goes_on() {
            const d = open(true)
            finishScan(d)
            const legend = child(d.view, "legend")
            const after = child(d.view, "legendMoreAfter")
            const before = child(d.view, "legendMoreBefore")
            tryVerify(() => legend.contentWidth > 0)
            verify(!after.visible && !before.visible, "nothing to say when the legend fits")
            d.view.width = 600
            tryVerify(() => legend.width < legend.contentWidth)
            verify(after.visible && !before.visible)
            mouseClick(after)
            verify(legend.contentX > 0)
            verify(before.visible)
            mouseClick(before)
            compare(legend.contentX, 0)
            verify(!before.visible)
        }

        function test_hovered_segment_reads_out_its_share() {
            const d = open(true)
            settleBar(d.view, homeBeforeScan(), 100 * root.gb)
            const segment = child(d.view, "segment_free")
            mouseMove(segment, segment.width / 2, segment.height / 2)
            tryCompare(child(d.view, "readoutTitle"), "text", "Available Free")
            compare(child(d.view, "readoutShare").text, "(40.0% of disk)")
            verify(!child(d.view, "readoutOpens").visible)
            // Its middle: the purgeable segment is a sliver between two wide ones.
            const purgeable = child(d.view, "segment_purgeable")
            mouseMove(purgeable, purgeable.width / 2, purgeable.height / 2)
            tryCompare(child(d.view, "readoutTitle"), "text", "Purgeable")
            verify(child(d.view, "readoutOpens").visible)
            // The pointer leaving the view ends the hover (and the segment's tooltip with it).
            pointerAway()
            compare(child(d.view, "readout").visible, false)
        }
    }
}
