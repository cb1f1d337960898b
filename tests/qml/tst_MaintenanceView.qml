import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "sheetLayout.js" as SheetLayout
import "windowLayout.js" as WindowLayout

// The Maintenance screen with scripted runs: a row's Run button, the filter chips, the
// pipeline button, the log sheet and the screen's Ctrl+R.
Item {
    id: root
    width: 880
    height: 760

    TestCase {
        id: testCase
        name: "MaintenanceView"
        when: windowShown

        Component {
            id: fixtureComponent
            MaintenanceFixture {}
        }
        Component {
            id: viewComponent
            MaintenanceView {
                required property MaintenanceFixture fixture
                required property var script
                // Evaluated while the view is built, before its Component.onCompleted starts the
                // first listing: every listing of the screen runs on the fixture. (The fixture
                // is destroyed first at the end of a test.)
                readonly property bool attached: {
                    if (fixture)
                        fixture.attach(viewModel, script)
                    return fixture !== null
                }
                width: root.width
                height: root.height
            }
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found !== null, "no " + name)
            return found
        }

        Component {
            id: barComponent
            MaintenanceSegmentedBar { width: 200 }
        }

        // The figures are read again every few seconds: the diagnostic bars' segments stand on
        // whole pixels (at least 2), so a reading that moves a segment by less than a pixel starts
        // no animation, and no stream of frames, in an idle window.
        function test_the_bars_stand_on_whole_pixels_data() {
            return [
                { tag: "fractions", widths: [100.4, 50.3, 20.2], moved: [100.45, 50.26, 20.23], shown: [100, 50, 20] },
                { tag: "halves", widths: [60.5, 30.5, 9.49], moved: [60.7, 30.6, 9.3], shown: [61, 31, 9] },
                { tag: "slivers", widths: [0.4, 1.6, 150.2], moved: [0.1, 1.9, 150.4], shown: [2, 2, 150] }
            ]
        }

        function test_the_bars_stand_on_whole_pixels(data) {
            const bar = createTemporaryObject(barComponent, root, { widths: data.widths })
            const segments = [0, 1, 2].map(i => child(bar, "segment" + i))
            // A width read while a segment moves is still the old one: whether it moves is asked.
            compare(segments.map(segment => segment.width), data.shown)
            bar.widths = data.moved
            compare(segments.map(segment => segment.moving), [false, false, false], "a change of less than a pixel starts no animation")
            compare(segments.map(segment => segment.width), data.shown, "a change of less than a pixel leaves the bar as it is")
            // A change of whole pixels moves the bar, and it comes to rest on them.
            bar.widths = data.moved.map(width => width + 10)
            compare(segments.map(segment => segment.moving), [true, true, true])
            tryVerify(() => segments.every(segment => !segment.moving))
            compare(segments.map(segment => segment.width), data.shown.map((shown, i) => Math.max(2, Math.round(data.moved[i] + 10))))
        }

        function openScreen(script) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            return createTemporaryObject(viewComponent, root, { fixture: fixture, script: script })
        }

        function test_a_row_runs_its_task_and_its_log_opens_and_closes() {
            const view = openScreen({ failed: ["flush_dns"], snapshots: [] })
            const row = child(view, "task_flush_dns")
            mouseClick(child(row, "runButton"))
            tryVerify(() => view.viewModel.task("flush_dns").hasResult)
            tryVerify(() => child(row, "resultChip").visible)
            compare(child(row, "resultText").text, "resolvectl exited with status 1: the resolver is not running.")
            mouseClick(child(row, "viewLog"))
            const sheet = child(view, "logSheet")
            tryCompare(sheet, "opened", true)
            compare(child(sheet.contentItem, "logStatusSymbol").name, "exclamationmark.circle.fill")
            compare(child(sheet.contentItem, "logTitle").text, "Flush DNS Cache")
            mouseClick(child(sheet.contentItem, "logDone"))
            tryCompare(sheet, "visible", false)
            verify(!view.viewModel.hasInspectedResult)
        }

        function test_a_refused_result_is_never_shown_in_the_success_colour() {
            const view = openScreen({ refused: ["free_ram"], snapshots: [] })
            view.viewModel.runSingleTask("free_ram")
            tryVerify(() => view.viewModel.task("free_ram").hasResult)
            view.viewModel.inspectResult("free_ram")
            const sheet = child(view, "logSheet")
            tryCompare(sheet, "opened", true)
            const metric = child(sheet.contentItem, "logMetricText")
            compare(metric.text, "Permission refused")
            verify(Qt.colorEqual(metric.color, Theme.orange), "a refusal shows the failure colour, not " + metric.color)
            verify(!Qt.colorEqual(metric.color, Theme.green))
            mouseClick(child(sheet.contentItem, "logDone"))
            tryCompare(sheet, "visible", false)
        }

        // Long log lines wrap between words; a path that fits on a line is never cut.
        function test_the_log_console_breaks_lines_between_words() {
            const lines = [
                "  > Failed to flush caches: Unit dbus-org.freedesktop.resolve1.service not found. The resolver of this system is not systemd-resolved, so it keeps no cache to flush.",
                "Inspecting the thumbnails of /home/alexandra/.var/app/org.gnome.Maps/cache/tiles/openstreetmap/thumbnails/normal before the rest of the folder is listed and removed."
            ]
            const view = openScreen({ snapshots: [], log: lines })
            view.viewModel.runSingleTask("flush_dns")
            tryVerify(() => view.viewModel.task("flush_dns").hasResult)
            view.viewModel.inspectResult("flush_dns")
            const sheet = child(view, "logSheet")
            tryCompare(sheet, "opened", true)
            const list = child(sheet.contentItem, "logLines")
            tryCompare(list, "count", lines.length)
            let checked = 0
            const delegates = list.contentItem.children
            for (let d = 0; d < delegates.length; ++d) {
                const item = delegates[d]
                if (!item.modelData || lines.indexOf(item.modelData.text) < 0)
                    continue
                const original = item.modelData.text
                verify(item.lineCount > 1, "the line is long enough to wrap: " + original)
                // Every line after the first starts where a space stood, and no word is lost.
                const shown = item.getText(0, item.length)
                compare(shown.split(/\s+/).join(" "), original.split(/\s+/).join(" "))
                for (let i = 1; i < item.length; ++i) {
                    if (item.positionToRectangle(i).y > item.positionToRectangle(i - 1).y)
                        verify(/\s/.test(shown[i - 1]), "a line breaks at a space, not inside \"" + shown.slice(Math.max(0, i - 12), i + 12) + "\"")
                }
                ++checked
            }
            compare(checked, lines.length)
            mouseClick(child(sheet.contentItem, "logDone"))
            tryCompare(sheet, "visible", false)
        }

        function test_unavailable_tasks_cannot_run_or_join_a_pipeline() {
            const view = openScreen({ unavailable: ["verify_disk_integrity"], snapshots: [] })
            const row = child(view, "task_verify_disk_integrity")
            verify(child(row, "unavailableBadge").visible)
            verify(!child(row, "runButton").enabled)
            verify(!child(row, "taskCheckbox").enabled)
            mouseClick(child(view, "selectAll"))
            compare(child(view, "selectionCount").text, "7 Tasks Selected", "the count and the run agree")
            compare(child(view, "runPipeline").text, "Run 7 Maintenance Tasks")
            verify(!child(row, "taskCheckbox").isOn, "a task that cannot run is never ticked")
        }

        function test_chips_filter_the_rows_and_keep_their_counts() {
            const view = openScreen({ snapshots: [] })
            const list = child(view, "taskList")
            mouseClick(child(view, "filter_" + MaintenanceViewModel.Network))
            compare(view.viewModel.activeFilter, MaintenanceViewModel.Network)
            tryVerify(() => findChild(view, "task_free_ram") === null)
            verify(findChild(view, "task_flush_dns") !== null)
            compare(view.viewModel.taskCount(MaintenanceViewModel.Storage), 3)
        }

        // The detail area of the narrowest windows and of the default one: the cards stand side by
        // side only where their contents fit, and nothing of a card runs past its edge.
        function test_the_cards_hold_their_contents_at_every_width_data() {
            return [
                { tag: "narrow window", width: 760, sideBySide: false },
                { tag: "default window", width: 860, sideBySide: true }
            ]
        }
        function test_the_cards_hold_their_contents_at_every_width(data) {
            const view = openScreen({ snapshots: [] })
            view.width = data.width
            const memory = child(view, "memoryCard")
            const storage = child(view, "storageCard")
            tryVerify(() => storage.figures.hasCapacity)
            tryVerify(() => (storage.y > memory.y) === !data.sideBySide, 2000, "stacked below a width both cards fit in")
            for (const card of [memory, storage]) {
                for (const name of ["cardBadge", "cardBadgeText", "cardFooterTitle", "cardButton"]) {
                    const part = child(card, name)
                    tryVerify(() => SheetLayout.liesInside(part, card), 2000, card.objectName + ": " + name + " lies inside")
                }
                const badge = child(card, "cardBadge")
                verify(badge.mapToItem(card, 0, 0).x > card.width / 2, card.objectName + ": the badge stands at the trailing edge")
            }
        }

        // Tasks this system cannot run, in the smallest windows, the default one and a full
        // screen: each row holds its checkbox, its title whole, its badges with their texts and
        // its Run button, and the screen holds the row.
        function test_rows_of_unavailable_tasks_hold_their_contents_data() {
            const detail = (width, height) => ({ tag: width + "x" + height, width: width - WindowLayout.sidebarWidth,
                                                 height: height - WindowLayout.menuBarHeight })
            return WindowLayout.smallWindows().concat([detail(1100, 720), detail(1920, 1080)])
        }
        function test_rows_of_unavailable_tasks_hold_their_contents(data) {
            const ids = ["free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics",
                         "rebuild_launch_services", "reindex_spotlight", "verify_disk_integrity"]
            const view = openScreen({ unavailable: ids, snapshots: [] })
            view.width = data.width
            view.height = data.height
            const scroller = child(view, "maintenanceScroll")
            compare(view.viewModel.filteredTaskIds.length, ids.length)
            const problems = () => {
                const found = []
                for (const id of ids) {
                    const row = child(view, "task_" + id)
                    if (!WindowLayout.horizontallyInside(row, scroller))
                        found.push(id + " runs past the screen")
                    if (!child(row, "unavailableBadge").visible)
                        found.push(id + " is not marked unavailable")
                    for (const name of ["taskCheckbox", "taskTitle", "recommendedBadge", "durationBadge", "unavailableBadge", "runButton"]) {
                        const part = child(row, name)
                        if (part.visible && !SheetLayout.liesInside(part, row))
                            found.push(id + ": " + name + " runs past its card")
                        if (name.endsWith("Badge") && part.visible && !SheetLayout.liesInside(child(part, "badgeContent"), part))
                            found.push(id + ": the text of " + name + " runs past its capsule")
                    }
                    if (child(row, "taskTitle").truncated)
                        found.push(id + ": the title is cut")
                }
                return found
            }
            waitForRendering(view)
            compare(problems(), [])
        }

        function test_ctrl_r_refreshes_the_diagnostics() {
            const view = openScreen({ snapshots: [] })
            tryCompare(view.viewModel, "isLoadingSnapshots", false)
            compare(view.viewModel.snapshotLine, "Snapshots in Sync (0 snapshots)")
            // Two snapshots now: only a new listing shows them.
            view.fixture.attach(view.viewModel, { snapshots: ["com.example.snapshot.1", "com.example.snapshot.2"] })
            compare(ShortcutDispatcher.dispatchRescan(), "screen")
            tryCompare(view.viewModel, "isLoadingSnapshots", false)
            compare(view.viewModel.snapshotLine, "Can Thin 2 Snapshot(s)")
        }
    }
}
