import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "windowLayout.js" as WindowLayout

// The list screens in the main window's smallest sizes, with believable results: the toolbar's
// controls, the whole search prompt and the selection bar's buttons stay inside the window, a
// chip row either shows all of
// its chips or says with a sign at its cut end that it goes on, and a distribution card keeps
// its height while the pointer rests on its bar.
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
            for (const row of rows) {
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
    }
}
