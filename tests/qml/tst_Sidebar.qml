import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "drawnPixels.js" as DrawnPixels

// The sidebar on a scripted application state: what a row shows while its stage runs, and the
// arrow keys walking the rows.
Item {
    id: root
    width: 260
    height: 640

    TestCase {
        id: testCase
        name: "Sidebar"
        when: windowShown

        Component {
            id: fixtureComponent
            DashboardFixture {
                stageBytes: [2147483648, 1073741824, 0, 1073741824]
                stageItems: [12, 4, 0, 30]
                volumes: [{ mountPoint: "/", name: "", total: 107374182400, available: 42949672960 }]
            }
        }
        Component {
            id: sidebarComponent
            SidebarView {
                width: root.width
                height: root.height
            }
        }

        function open() {
            const fixture = createTemporaryObject(fixtureComponent, testCase, { accessGranted: true })
            const sidebar = createTemporaryObject(sidebarComponent, root, { appState: fixture.state })
            verify(sidebar)
            return { fixture: fixture, sidebar: sidebar }
        }

        function test_the_spinners_of_a_running_scan_draw_and_turn_data() {
            return [
                { tag: "stage row", row: "sidebarRow" + 6, spinner: "rowSpinner" },
                { tag: "dashboard badge", row: "sidebarRow" + 0, spinner: "progressSpinner" }
            ]
        }
        function test_the_spinners_of_a_running_scan_draw_and_turn(data) {
            const opened = open()
            opened.fixture.scan(2)
            tryVerify(() => opened.fixture.state.isScanning)
            const row = findChild(opened.sidebar, data.row)
            verify(row, data.row)
            tryVerify(() => findChild(row, data.spinner) !== null, 5000, data.spinner)
            const spinner = findChild(row, data.spinner)
            // Once its fade-in has ended.
            tryVerify(() => spinner.width > 0 && spinner.visible && DrawnPixels.shownOpacity(spinner) === 1)
            verify(DrawnPixels.fillsMostOf(grabImage(root), root, spinner), "the spokes fill the spinner")
            verify(spinner.animating)
            const turned = signalSpy.createObject(testCase, { target: spinner, signalName: "phaseChanged" })
            turned.wait()
            opened.fixture.releaseHeld()
            tryVerify(() => !opened.fixture.state.isScanning, 5000)
            tryVerify(() => findChild(row, data.spinner) === null, 5000, "gone with the scan")
        }

        function test_arrow_keys_walk_the_rows_across_sections() {
            const opened = open()
            const state = opened.fixture.state
            mouseClick(findChild(opened.sidebar, "sidebarRow" + 1))
            compare(state.selectedCategory, 1)
            const expected = [[Qt.Key_Down, 2], [Qt.Key_Down, 3], [Qt.Key_Up, 2], [Qt.Key_Up, 1], [Qt.Key_Up, 0], [Qt.Key_Up, 0]]
            for (const [key, category] of expected) {
                keyClick(key)
                compare(state.selectedCategory, category, "after " + (key === Qt.Key_Down ? "Down" : "Up"))
            }
        }

        function ringedRows(sidebar) {
            const ringed = []
            for (let category = 0; category < 10; ++category) {
                const ring = findChild(findChild(sidebar, "sidebarRow" + category), "focusRing")
                verify(ring, "row " + category + " has a focus ring")
                if (ring.visible)
                    ringed.push(category)
            }
            return ringed
        }

        // The keyboard's focus shows where the arrow keys act: a ring around the selected row
        // once the sidebar is reached with Tab or walked with the keys, none after a click alone.
        function test_the_keyboard_focus_rings_the_selected_row() {
            const opened = open()
            const state = opened.fixture.state
            state.selectedCategory = 2
            compare(ringedRows(opened.sidebar), [], "no ring without the focus")

            keyClick(Qt.Key_Tab)
            verify(opened.sidebar.activeFocus, "Tab reaches the sidebar")
            compare(ringedRows(opened.sidebar), [2])
            keyClick(Qt.Key_Down)
            compare(ringedRows(opened.sidebar), [3], "the ring follows the selection")

            mouseClick(findChild(opened.sidebar, "sidebarRow" + 5))
            verify(opened.sidebar.activeFocus)
            compare(state.selectedCategory, 5)
            compare(ringedRows(opened.sidebar), [], "a click gives the focus without a ring")
            keyClick(Qt.Key_Up)
            compare(ringedRows(opened.sidebar), [4], "a key brings the ring back")

            opened.sidebar.focus = false
            verify(!opened.sidebar.activeFocus)
            compare(ringedRows(opened.sidebar), [], "the ring goes with the focus")
        }

        // A selected row's title, drawn heavier, stays whole beside its byte badge in the
        // sidebar's 240 points, with the widest figure a badge shows in megabytes or gigabytes.
        function test_a_selected_rows_title_stays_whole_beside_its_badge_data() {
            const rows = []
            for (const category of [5, 6, 7, 8])
                rows.push({ tag: SidebarRules.title(category), category: category })
            return rows
        }
        function test_a_selected_rows_title_stays_whole_beside_its_badge(data) {
            const opened = open()
            opened.sidebar.width = 240
            const state = opened.fixture.state
            state.updateCategoryBytes(data.category, 1072693248) // "1023 MB"
            state.selectedCategory = data.category
            const row = findChild(opened.sidebar, "sidebarRow" + data.category)
            tryVerify(() => findChild(row, "byteBadge") !== null && findChild(row, "byteBadge").width > 0)
            const title = findChild(row, "sidebarRowTitle")
            compare(title.text, data.tag)
            compare(title.font.weight, Font.DemiBold)
            waitForRendering(row)
            verify(!title.truncated, data.tag + " is whole beside \"" + findChild(row, "byteBadge").children[0].text + "\"")
        }

        // The capacity is read every few seconds; a change smaller than a pixel of the bar must
        // not start its animation (a stream of frames in an idle window) each time.
        function test_the_free_space_bar_moves_by_whole_pixels_only() {
            const opened = open()
            const state = opened.fixture.state
            const fill = findChild(opened.sidebar, "freeSpaceFill")
            const total = 107374182400
            state.volumeInfo.refresh()
            tryCompare(fill, "width", Math.round(0.4 * fill.parent.width))
            const shown = fill.width

            opened.fixture.volumes = [{ mountPoint: "/", name: "", total: total, available: 0.4 * total + total / 2000 }]
            state.volumeInfo.refresh()
            waitForRendering(fill)
            compare(fill.width, shown, "a change of a tenth of a pixel leaves the bar as it is")

            opened.fixture.volumes = [{ mountPoint: "/", name: "", total: total, available: 0.5 * total }]
            state.volumeInfo.refresh()
            tryCompare(fill, "width", Math.round(0.5 * fill.parent.width))
        }

        Component {
            id: signalSpy
            SignalSpy {}
        }
    }
}
