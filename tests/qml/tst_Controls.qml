import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tallowbracken
import "menus.js" as Menus
import "listRows.js" as ListRows

Item {
    id: root
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Controls"
        when: windowShown

        // Owner state the controls are bound to.
        property bool chipSelected: false
        property string sortOrder: "sizeDescending"
        property string query: ""
        property int commits: 0

        Component {
            id: chipComponent
            FilterChipView {
                label: "Safe"
                symbol: "checkmark.shield.fill"
                isSelected: testCase.chipSelected
                onClicked: testCase.chipSelected = !testCase.chipSelected
            }
        }

        Component {
            id: sortComponent
            SortMenuView {
                label: "Sort By"
                options: ["sizeDescending", "sizeAscending", "dateOldest", "dateNewest", "nameAZ"]
                selection: testCase.sortOrder
                onPicked: (value) => testCase.sortOrder = value
            }
        }

        Component {
            id: searchComponent
            SearchBarView {
                width: 240
                placeholder: "Search"
                text: testCase.query
                onTextChanged: testCase.query = text
            }
        }

        Component {
            id: committingSearchComponent
            SearchBarView {
                width: 240
                onCommit: testCase.commits += 1
            }
        }

        Component {
            id: tooltipButtonComponent
            TooltipButton {
                x: 300
                y: 300
                symbol: "arrow.clockwise"
                tip: "Rescan"
            }
        }
        Component {
            id: capsuleComponent
            TintedCapsuleButton {
                x: 300
                y: 300
                text: "Grant"
                tip: "Full Disk Access is needed"
            }
        }

        // The kept copy of a duplicate group, whose box says why it cannot be ticked.
        Component {
            id: keptCopyRowComponent
            DuplicateFileRow {
                readonly property string tip: "One copy of every group is always kept: under Keep Newest this is the newest copy of its group."
                x: 300
                y: 300
                width: 420
                file: ({ fileId: "kept", name: "photo.jpg", folder: "~/Pictures", modifiedText: "Today", sizeText: "2 MB",
                         isMarked: false, isKeptCopy: true, badgeText: "Original (Keep)",
                         badgeColorName: "green", refusesTick: true, tickRefusal: tip })
            }
        }

        // The tooltip `item` shows now, or null.
        function shownTip(item) {
            for (let i = 0; i < item.data.length; ++i) {
                const entry = item.data[i]
                if (entry && entry.delay !== undefined && entry.text !== undefined && entry.opened)
                    return entry
            }
            return null
        }

        function lightness(color) {
            return Qt.color(color).hslLightness
        }

        // A tooltip is drawn in the appearance: dark with light text in the dark one (it was a white
        // box with black text over the dark window), light with dark text in the light one.
        function test_a_tooltip_follows_the_appearance_data() {
            const rows = []
            for (const dark of [true, false]) {
                const name = dark ? "dark" : "light"
                rows.push({ tag: "button " + name, dark: dark, component: tooltipButtonComponent })
                rows.push({ tag: "capsule " + name, dark: dark, component: capsuleComponent })
                rows.push({ tag: "kept duplicate's box " + name, dark: dark, component: keptCopyRowComponent,
                            hovered: (row) => findChild(row, "fileCheckBoxHolder") })
            }
            return rows
        }
        function test_a_tooltip_follows_the_appearance(data) {
            const wasDark = Appearance.dark
            Appearance.dark = data.dark
            try {
                const button = createTemporaryObject(data.component, root)
                const hovered = data.hovered ? data.hovered(button) : button
                mouseMove(hovered, hovered.width / 2, hovered.height / 2)
                tryVerify(() => shownTip(hovered) !== null, 10000, "the tooltip comes after a hover")
                const tip = shownTip(hovered)
                compare(tip.text, button.tip)
                const background = tip.background.color
                const text = tip.contentItem.color
                if (data.dark) {
                    verify(lightness(background) < 0.3, "a dark box: " + background)
                    verify(lightness(text) > 0.7, "light text: " + text)
                } else {
                    verify(lightness(background) > 0.7, "a light box: " + background)
                    verify(lightness(text) < 0.3, "dark text: " + text)
                }
                compare(String(background), String(Theme.controlBackground))
                mouseMove(root, 1, 1)
                tryVerify(() => shownTip(hovered) === null, 10000, "it goes with the pointer")
            } finally {
                Appearance.dark = wasDark
            }
        }

        // A note of several sentences (the sidebar badge's) wraps at a reading width instead of
        // running across the whole window.
        function test_a_long_tooltip_wraps_at_a_reading_width() {
            const note = "Data that applications keep outside their bundles, installed or removed alike: "
                    + "6.94 MB that no other destination counts, and 5.00 MB more that Caches & Junk lists too "
                    + "and counts there. Of this, 7.45 MB was left behind by removed applications."
            const button = createTemporaryObject(tooltipButtonComponent, root, { tip: note })
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => shownTip(button) !== null, 10000, "the tooltip comes after a hover")
            const tip = shownTip(button)
            verify(tip.width <= tip.readingWidth, "the box keeps to a reading width: " + tip.width)
            verify(tip.contentItem.lineCount > 2, "the text wraps: " + tip.contentItem.lineCount + " lines")
            verify(tip.height >= tip.contentItem.contentHeight, "the box holds every line")
            mouseMove(root, 1, 1)
            tryVerify(() => shownTip(button) === null, 10000, "it goes with the pointer")
        }

        Component {
            id: witnessTipComponent
            DesignToolTip { text: "Witness" }
        }
        // A slice of a bar whose tooltip shows while the pointer rests on it, as the storage
        // bar's segments do. An item taken out of its window keeps its hover until the window's
        // next frame tells it the pointer left, which a loaded machine draws after the tooltip's
        // delay: `pointerRests` stands for that hover, held.
        Component {
            id: hoveredSliceComponent
            Rectangle {
                property bool pointerRests: false
                x: 300
                y: 300
                width: 60
                height: 18
                DesignToolTip {
                    visible: parent.pointerRests
                    text: "Used by the system"
                }
            }
        }

        // The tooltip declared in `item`, shown or not.
        function tipOf(item) {
            for (let i = 0; i < item.data.length; ++i) {
                const entry = item.data[i]
                if (entry && entry.delay !== undefined && entry.text !== undefined)
                    return entry
            }
            return null
        }

        // A hovered item can leave its window while its tooltip's delay runs (a bar's segments
        // made anew for new figures, a screen taken down as a click opens another): the tooltip
        // neither tries to open with no window to open in (Qt then prints "cannot find any window
        // to open popup in.") nor shows when its item comes back without the pointer.
        function test_a_tooltip_whose_item_leaves_the_window_stays_closed() {
            const slice = createTemporaryObject(hoveredSliceComponent, root)
            const tip = tipOf(slice)
            slice.pointerRests = true
            slice.parent = null
            // A second tooltip asked to open after the first, with the same delay, opens after
            // the first one's delay has run out.
            const witness = createTemporaryObject(witnessTipComponent, root)
            compare(witness.delay, tip.delay)
            witness.visible = true
            tryVerify(() => witness.opened, 10000, "the second tooltip opens")
            verify(!tip.opened && !tip.visible, "the tooltip of the item out of the window stays closed")
            slice.parent = root
            verify(!tip.opened && !tip.visible, "nor does it show as the item comes back")
            // Nor once its delay has run since: the second tooltip, asked again after the item
            // came back with a longer delay, opens after any delay the first one started then.
            witness.visible = false
            tryVerify(() => !witness.opened, 10000, "the second tooltip closes")
            witness.delay = 2 * tip.delay
            witness.visible = true
            tryVerify(() => witness.opened, 10000, "the second tooltip opens again")
            verify(!tip.opened && !tip.visible, "nor does it show later, once its delay has run")
        }

        function init() {
            chipSelected = false
            sortOrder = "sizeDescending"
            query = ""
            commits = 0
        }

        function test_chip_toggles_through_its_owner() {
            const chip = createTemporaryObject(chipComponent, root, { x: 20, y: 20 })
            const label = findChild(chip, "chipLabel")
            compare(label.font.weight, Font.Normal)
            mouseClick(chip)
            verify(chipSelected)
            compare(label.font.weight, Font.DemiBold)
            tryCompare(label, "color", Theme.accent)
            verify(findChild(chip, "chipSelectionFill").color.a > 0)
            mouseClick(chip)
            verify(!chipSelected)
            tryCompare(label, "color", Theme.primary)
            chip.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(chipSelected)
        }

        function test_selected_chip_shows_no_hover_emphasis() {
            const chip = createTemporaryObject(chipComponent, root, { x: 20, y: 20 })
            const capsule = chip.background.children[1]
            mouseMove(chip, chip.width / 2, chip.height / 2)
            tryCompare(chip, "isHovered", true)
            verify(capsule.highlighted)
            chipSelected = true
            verify(chip.isHovered)
            verify(!capsule.highlighted)
        }

        function test_chip_without_symbol_keeps_its_insets() {
            const chip = createTemporaryObject(chipComponent, root, { symbol: "" })
            compare(chip.leftPadding, 10)
            compare(chip.topPadding, 5)
            compare(chip.implicitWidth, findChild(chip, "chipLabel").implicitWidth + 20)
        }

        Component {
            id: menuHostComponent
            Item {
                readonly property alias menu: menu
                anchors.fill: parent
                DesignMenu {
                    id: menu
                    DesignMenuItem { text: "Keep Newest (Select Older Copies for Removal)"; symbol: "clock" }
                    DesignMenuItem { text: "System Disk (49.7 GB free of 250 GB)"; symbol: "internaldrive"; trailingSymbol: "checkmark" }
                    DesignMenuItem { text: "Empty Trash"; shortcutText: "Shift+Ctrl+Delete" }
                    DesignMenuItem { text: "Open" }
                }
            }
        }

        // Whether `item` lies wholly inside the window.
        function insideWindow(item) {
            const at = item.mapToItem(null, 0, 0)
            return at.x >= 0 && at.y >= 0 && at.x + item.width <= root.Window.width && at.y + item.height <= root.Window.height
        }

        function test_a_menu_fits_its_widest_entry_and_stays_in_the_window_data() {
            return [
                { tag: "top left", x: 10, y: 10 },
                { tag: "at the right edge", x: 790, y: 40 },
                { tag: "at the bottom right corner", x: 795, y: 595 }
            ]
        }
        function test_a_menu_fits_its_widest_entry_and_stays_in_the_window(data) {
            const host = createTemporaryObject(menuHostComponent, root)
            const menu = host.menu
            menu.popup(data.x, data.y)
            tryCompare(menu, "opened", true)
            for (let i = 0; i < menu.count; ++i) {
                const entry = menu.itemAt(i)
                verify(entry.width >= entry.implicitWidth, entry.text + " has the room it asks for")
                const title = findChild(entry, "menuItemTitle")
                compare(title.truncated, false, entry.text + " is shown whole")
                const trailing = findChild(entry, "menuItemTrailing")
                if (trailing.visible)
                    verify(title.mapToItem(entry, title.width, 0).x <= trailing.mapToItem(entry, 0, 0).x,
                           entry.text + ": the mark stands after the title")
            }
            verify(menu.width > 190, "wider than the narrowest menu for its long entries")
            verify(insideWindow(menu.background), "the menu stays inside the window")
        }

        // A pop-up button whose choices are wider than it, one wider than the window (a volume's
        // long label): its list opens inside the window at either edge, shows each choice whole
        // that the window has room for and shortens only the one it has not.
        Component {
            id: popUpComponent
            DesignPopUpButton {
                y: 40
                textRole: "text"
                currentIndex: 0
                model: [{ text: "6 Months" }, { text: "Keep File with Shortest Path" },
                        { text: "Entire " + "Archive of Every Photograph Ever Taken ".repeat(4) + "(/)" }]
            }
        }

        function test_a_pop_up_list_opens_inside_the_window_data() {
            return [
                { tag: "at the right edge", right: true },
                { tag: "at the left edge", right: false }
            ]
        }
        function test_a_pop_up_list_opens_inside_the_window(data) {
            const box = createTemporaryObject(popUpComponent, root)
            verify(box.width < root.width / 2, "a box wider than the window could not be shown")
            box.x = data.right ? root.width - box.width - 4 : 4
            mouseClick(box)
            const list = box.popup
            tryCompare(list, "opened", true)
            verify(insideWindow(list.background), "the list stays inside the window")
            tryVerify(() => ListRows.allNamed(list.contentItem, "popUpChoiceText").length === 3, 5000, "every choice is listed")
            const texts = ListRows.allNamed(list.contentItem, "popUpChoiceText")
            for (const text of texts.slice(0, 2))
                verify(!text.truncated && text.implicitWidth <= text.width + 0.5, text.text + " is whole: " + text.implicitWidth + " wide in " + text.width)
            verify(texts[2].truncated, "the choice wider than the window is shortened")
            verify(list.width >= root.width - 2 * box.windowMargin - 0.5, "as wide as the window allows")
            keyClick(Qt.Key_Escape)
            tryCompare(list, "visible", false)
        }

        // A sort menu is drawn as every other menu is: on the same opaque surface in either
        // appearance (a see-through one let the list behind show through its choices), as wide as
        // its widest choice and inside the window at its right edge, each choice whole and the
        // current one marked after its text.
        function test_a_sort_menu_is_drawn_as_every_menu_is_data() {
            return [
                { tag: "light", dark: false },
                { tag: "dark", dark: true }
            ]
        }
        function test_a_sort_menu_is_drawn_as_every_menu_is(data) {
            const wasDark = Appearance.dark
            Appearance.dark = data.dark
            try {
                const sort = createTemporaryObject(sortComponent, root, { y: 20, label: "Sort", options: ["Largest First", "Recently Trashed", "Name A-Z"], selection: "Recently Trashed" })
                sort.x = root.width - sort.width - 4
                const other = createTemporaryObject(menuHostComponent, root).menu
                other.popup(10, 10)
                tryCompare(other, "opened", true)
                const surface = other.background.children[0].color
                other.close()
                tryCompare(other, "visible", false)
                compare(surface.a, 1, "the menus' surface is opaque")

                mouseClick(sort)
                const menu = sort.menu
                tryCompare(menu, "opened", true)
                compare(String(menu.background.children[0].color), String(surface), "the sort menu's surface is the menus' own")
                verify(insideWindow(menu.background), "the menu stays inside the window")
                compare(Menus.entries(menu), ["Sort", "Largest First", "Recently Trashed", "Name A-Z"])
                for (let i = 1; i < menu.count; ++i) {
                    const entry = menu.itemAt(i)
                    verify(entry.width >= entry.implicitWidth, entry.text + " has the room it asks for")
                    const title = findChild(entry, "menuItemTitle")
                    verify(title && !title.truncated, entry.text + " is shown whole")
                    const mark = findChild(entry, "menuItemTrailing")
                    compare(mark.visible, entry.text === "Recently Trashed", entry.text + " is marked only when current")
                }
                menu.close()
                tryCompare(menu, "visible", false)
            } finally {
                Appearance.dark = wasDark
            }
        }

        // A screen below its design size in a small window: it keeps that size and scrolls,
        // and its list of rows (a page of cards, likewise) fills it less a margin.
        Component {
            id: smallScreenComponent
            MinimumSizeView {
                width: 300
                height: 200
                minimumContentWidth: 500
                minimumContentHeight: 400
                readonly property alias rows: rows
                readonly property alias page: page
                Row {
                    anchors.fill: parent
                    anchors.margins: 10
                    RowListView {
                        id: rows
                        width: parent.width / 2
                        height: parent.height
                        model: 60
                        scrollBarPolicy: ScrollBar.AlwaysOn
                        delegate: Rectangle { width: ListView.view.width; height: 24; color: "gray" }
                    }
                    Flickable {
                        id: page
                        width: parent.width / 2
                        height: parent.height
                        contentHeight: 1000
                        ScrollBar.vertical: ListScrollBar { list: page; policy: ScrollBar.AlwaysOn }
                    }
                }
            }
        }

        // Below the design size, a list's scroll bar stands in the part of the list that is in
        // sight, wherever the screen is scrolled to: at the list's own edge it lay out of view
        // past the window's edge, or ran on below it. It still scrolls its list.
        function test_a_list_scroll_bar_stays_in_sight_on_a_screen_that_scrolls_data() {
            return [
                { tag: "at the origin", x: 0, y: 0 },
                { tag: "scrolled to the far corner", x: 1, y: 1 },
                { tag: "scrolled half way", x: 0.5, y: 0.5 }
            ]
        }
        function test_a_list_scroll_bar_stays_in_sight_on_a_screen_that_scrolls(data) {
            const screen = createTemporaryObject(smallScreenComponent, root)
            screen.contentX = data.x * (screen.contentWidth - screen.width)
            screen.contentY = data.y * (screen.contentHeight - screen.height)
            for (const view of [screen.rows, screen.page]) {
                const bar = view.ScrollBar.vertical
                verify(bar !== null)
                const listAt = view.mapToItem(screen, 0, 0)
                const seen = { left: Math.max(0, listAt.x), top: Math.max(0, listAt.y),
                               right: Math.min(screen.width, listAt.x + view.width), bottom: Math.min(screen.height, listAt.y + view.height) }
                if (seen.right <= seen.left || seen.bottom <= seen.top) {
                    verify(!bar.visible, "a bar of a list out of sight is not shown")
                    continue
                }
                verify(bar.visible, "the bar is shown")
                const at = bar.mapToItem(screen, 0, 0)
                fuzzyCompare(at.x + bar.width, seen.right, 0.5, "the bar stands at the right edge of the list in sight")
                fuzzyCompare(at.y, seen.top, 0.5, "the bar starts where the list comes in sight")
                fuzzyCompare(at.y + bar.height, seen.bottom, 0.5, "the bar ends where the list leaves sight")
            }
            // The bar moves its list.
            const bar = screen.rows.ScrollBar.vertical
            bar.position = 1 - bar.size
            verify(screen.rows.atYEnd, "the bar scrolls its list to its end")
        }

        function test_sort_menu_choice_writes_through_the_owner() {
            const sort = createTemporaryObject(sortComponent, root, { x: 20, y: 20 })
            compare(sort.text, "sizeDescending")
            mouseClick(sort)
            tryCompare(sort.menu, "opened", true)
            // Item 0 is the "Sort By" heading; the cases follow in order.
            const item = sort.menu.itemAt(3)
            compare(item.text, "dateOldest")
            verify(!item.checked)
            mouseClick(item)
            compare(sortOrder, "dateOldest")
            compare(sort.selection, "dateOldest")
            compare(sort.text, "dateOldest")
            tryCompare(sort.menu, "visible", false)
            // The owner still drives the menu afterwards.
            sortOrder = "nameAZ"
            compare(sort.text, "nameAZ")
            mouseClick(sort)
            tryCompare(sort.menu, "opened", true)
            verify(sort.menu.itemAt(5).checked)
            verify(!sort.menu.itemAt(3).checked)
        }

        // A menu filled from a model between a heading and a closing entry, as a screen that is
        // built between frames holds it (its entries then come last row first).
        Component {
            id: filledMenuComponent
            Item {
                readonly property alias menu: menu
                readonly property alias rows: rows
                DesignMenu {
                    id: menu
                    DesignMenuItem { text: "Heading" }
                    MenuEntries {
                        menu: menu
                        leading: 1
                        model: ListModel {
                            id: rows
                            ListElement { name: "one" }
                            ListElement { name: "two" }
                            ListElement { name: "three" }
                            ListElement { name: "four" }
                        }
                        delegate: DesignMenuItem {
                            required property string name
                            text: name
                        }
                    }
                    DesignMenuItem { text: "Last" }
                }
            }
        }
        Component {
            id: menuLoaderComponent
            Loader {}
        }

        function test_menu_entries_follow_their_model_in_order_data() {
            return [
                { tag: "built at once", asynchronous: false },
                { tag: "built between frames", asynchronous: true }
            ]
        }
        function test_menu_entries_follow_their_model_in_order(data) {
            const loader = createTemporaryObject(menuLoaderComponent, root, { asynchronous: data.asynchronous })
            loader.sourceComponent = filledMenuComponent
            tryCompare(loader, "status", Loader.Ready)
            const menu = loader.item.menu
            const rows = loader.item.rows
            compare(Menus.entries(menu), ["Heading", "one", "two", "three", "four", "Last"])
            rows.insert(2, { name: "two and a half" })
            rows.remove(0)
            rows.append({ name: "five" })
            compare(Menus.entries(menu), ["Heading", "two", "two and a half", "three", "four", "five", "Last"])
            rows.move(3, 0, 1)
            const shown = { get texts() { return Menus.entries(menu) } }
            tryCompare(shown, "texts", ["Heading", "four", "two", "two and a half", "three", "five", "Last"])
            menu.open()
            tryCompare(menu, "opened", true)
            menu.close()
        }

        function test_search_clear_button_follows_the_text() {
            const bar = createTemporaryObject(searchComponent, root, { x: 20, y: 20 })
            const clear = findChild(bar, "searchClear")
            verify(!clear.visible)
            bar.field.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(query, "a")
            verify(clear.visible)
            keyClick(Qt.Key_B)
            compare(query, "ab")
            mouseClick(clear)
            compare(bar.text, "")
            compare(query, "")
            tryCompare(clear, "visible", false)
            // The owner's binding survived the clear.
            query = "cache"
            compare(bar.text, "cache")
            verify(clear.visible)
        }

        function test_search_return_runs_commit_only_when_given() {
            const bar = createTemporaryObject(committingSearchComponent, root)
            bar.field.forceActiveFocus()
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Return)
            compare(commits, 1)
            compare(bar.text, "x")
            const plain = createTemporaryObject(searchComponent, root)
            plain.field.forceActiveFocus()
            keyClick(Qt.Key_Y)
            keyClick(Qt.Key_Return)
            compare(plain.text, "y")
        }
    }
}
