import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "sheetLayout.js" as SheetLayout

// The dashboard laid out at every size a window gives it: while the full scan runs, and after a
// scan that fills every section (two, one and one cards, and the four tools), walked a pixel at a
// time through the widths of a window from its minimum to full screen, with the content taller
// than the window (a scroll bar) and shorter (none), and through the heights at which the scroll
// bar comes and goes. A polish
// loop at any size fails the test with its warning; at every size the cards stand two to a row in
// the content's width. The window itself stays small: the screen is laid out at any size.
Item {
    id: root
    width: 240
    height: 160

    readonly property double gb: 1073741824
    // The detail area of windows from the minimum width (900, less the 240 of the sidebar) to
    // a full-screen 1920.
    readonly property int narrowest: 660
    readonly property int widest: 1680

    TestCase {
        id: testCase
        name: "DashboardLayout"
        when: windowShown

        Component {
            id: fixtureComponent
            DashboardFixture {
                // Caches and leftovers to act on, the Trash waiting for access, Developer clean.
                stageBytes: [2 * root.gb, 0, 0, root.gb]
                stageItems: [12, 0, 0, 30]
                accessGranted: false
                volumes: [{ mountPoint: "/", name: "", total: 100 * root.gb, available: 40 * root.gb, important: 42 * root.gb }]
            }
        }
        Component {
            id: viewComponent
            // Laid out like any other, but not drawn: what is walked is the layout.
            DashboardView { opacity: 0 }
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // Dashboards on one scanned state, shown at once: each frame lays out all of them, so a
        // walk takes a frame for every `count` sizes. Each comes with the items the walk checks.
        function scannedDashboards(count) {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.setLifetimeBytes(0)
            fixture.scan(0)
            tryCompare(fixture.state, "isScanning", false)
            const dashboards = []
            for (let i = 0; i < count; ++i) {
                const view = createTemporaryObject(viewComponent, root,
                                                   { appState: fixture.state, width: root.narrowest, height: 600 })
                dashboards.push({
                    view: view,
                    grid: child(child(view, "toolsSection"), "sectionGrid"),
                    scroller: child(view, "dashboardScroll"),
                    rows: [["categoryCard_Caches & Junk", "categoryCard_App Uninstaller"],
                           ["toolCard_Disk Explorer", "toolCard_Duplicates"],
                           ["toolCard_Large & Old Files", "toolCard_Maintenance"]].map(row => row.map(name => child(view, name))),
                    single: child(view, "accessCard_Trash")
                })
            }
            const view = dashboards[0].view
            for (const [section, cards] of [["actionSection", 2], ["permissionSection", 1], ["cleanSection", 1]]) {
                verify(child(view, section).visible, section)
                compare(child(view, section).count, cards, section)
            }
            verify(child(view, "toolsSection").visible)
            return dashboards
        }

        // Waits for the layout at the views' sizes and checks where each view's cards stand:
        // two to a row, each half the content's width less the gap, the second beside the first.
        function checkLayout(dashboards) {
            for (const dashboard of dashboards)
                waitForItemPolished(dashboard.grid)
            for (const dashboard of dashboards) {
                const view = dashboard.view
                const cardWidth = (view.width - 48 - 16) / 2
                for (const [left, right] of dashboard.rows) {
                    if (left.width !== cardWidth || right.width !== cardWidth || left.x !== 0
                            || right.x !== cardWidth + 16 || right.y !== left.y)
                        fail(left.objectName + " and " + right.objectName + " in a view " + view.width + " by "
                             + view.height + " stand at " + left.x + " and " + right.x + ", " + left.width + " and "
                             + right.width + " wide")
                }
                if (dashboard.single.width !== cardWidth || dashboard.single.x !== 0)
                    fail("the one-card section's card in a view " + view.width + " wide is " + dashboard.single.width
                         + " wide at " + dashboard.single.x)
            }
        }

        function scrolls(dashboard) {
            return dashboard.scroller.contentHeight > dashboard.scroller.height
        }

        function test_every_width_data() {
            return [{ tag: "with a scroll bar", height: 600, scrolls: true },
                    { tag: "without a scroll bar", height: 3000, scrolls: false }]
        }

        function test_every_width(data) {
            const dashboards = scannedDashboards(34)
            const steps = Math.ceil((root.widest - root.narrowest + 1) / dashboards.length)
            for (let step = 0; step < steps; ++step) {
                dashboards.forEach((dashboard, i) => {
                    dashboard.view.height = data.height
                    dashboard.view.width = Math.min(root.widest, root.narrowest + i * steps + step)
                })
                checkLayout(dashboards)
                for (const dashboard of dashboards) {
                    if (scrolls(dashboard) !== data.scrolls)
                        fail("a view " + dashboard.view.width + " by " + dashboard.view.height + " has content "
                             + dashboard.scroller.contentHeight + " high")
                }
            }
        }

        // While the full scan runs (one card done, one analysing, two waiting), at every width
        // from the narrowest window to full screen each category card holds its title whole, its
        // status line (shortened where it must be) and its badge with the badge's text.
        function test_the_scanning_cards_hold_their_contents_at_every_width() {
            const fixture = createTemporaryObject(fixtureComponent, testCase)
            fixture.scan(2)
            verify(fixture.state.isScanning)
            const dashboards = []
            for (let i = 0; i < 34; ++i) {
                const view = createTemporaryObject(viewComponent, root,
                                                   { appState: fixture.state, width: root.narrowest, height: 600 })
                const grid = child(view, "scanningGrid")
                const cards = []
                for (let c = 0; c < grid.children.length; ++c) {
                    if (grid.children[c].objectName.startsWith("scanningCard_"))
                        cards.push(grid.children[c])
                }
                compare(cards.length, 4)
                dashboards.push({ view: view, grid: grid, cards: cards })
            }
            const badges = dashboards[0].cards.map(card => child(card, "badgeText").text)
            verify(badges.indexOf("Analyzing") >= 0 && badges.indexOf("Waiting") >= 0, badges)
            const steps = Math.ceil((root.widest - root.narrowest + 1) / dashboards.length)
            for (let step = 0; step < steps; ++step) {
                dashboards.forEach((dashboard, i) => {
                    dashboard.view.width = Math.min(root.widest, root.narrowest + i * steps + step)
                })
                for (const dashboard of dashboards)
                    waitForItemPolished(dashboard.grid)
                for (const dashboard of dashboards) {
                    for (const card of dashboard.cards) {
                        const where = card.objectName + " in a view " + dashboard.view.width + " wide: "
                        const badge = child(card, "statusBadge")
                        for (const part of [child(card, "cardTitle"), child(card, "cardStatus"), badge]) {
                            if (!SheetLayout.liesInside(part, card))
                                fail(where + part.objectName + " (" + part.width + " by " + part.height + " at "
                                     + JSON.stringify(part.mapToItem(card, 0, 0)) + ") runs past the card (" + card.width
                                     + " by " + card.height + ")")
                        }
                        if (!SheetLayout.liesInside(child(card, "badgeContent"), badge))
                            fail(where + "the badge's text runs past the badge")
                        if (child(card, "cardTitle").truncated)
                            fail(where + "the title is cut")
                    }
                }
            }
        }

        // Around the height at which the content stops fitting, a pixel at a time, at the
        // narrowest, a middle and the widest width.
        function test_the_heights_where_the_scroll_bar_comes_and_goes() {
            const dashboards = scannedDashboards(49)
            for (const width of [root.narrowest, Math.round((root.narrowest + root.widest) / 2) + 1, root.widest]) {
                for (const dashboard of dashboards)
                    dashboard.view.width = width
                checkLayout(dashboards)
                // The height at which the content just fits: the toolbar above the scroll area.
                const scroller = dashboards[0].scroller
                const fits = Math.ceil(scroller.contentHeight + scroller.y)
                dashboards.forEach((dashboard, i) => dashboard.view.height = fits - 24 + i)
                checkLayout(dashboards)
                const scrolled = dashboards.filter(scrolls).length
                verify(scrolled > 0 && scrolled < dashboards.length,
                       "the walk at " + width + " crosses the height where the scroll bar goes")
            }
        }
    }
}
