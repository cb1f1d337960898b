import QtQuick
import QtTest
import Tallowbracken
import "../shots/screens"

// The sunburst layout around a stand-in for the Disk Explorer screen, on the small fixture
// folder (Projects, 48 GB: Photos 0°–135° holding 2024 and 2023, Videos 135°–225° holding
// Trip.mov, …, and no child past 342.8°).
Item {
    id: root
    width: 1000
    height: 640

    SpaceLensSmallTree { id: sample }

    TestCase {
        id: testCase
        name: "SpaceLensSunburst"
        when: windowShown

        Component {
            id: hostComponent
            SpaceLensFakeHost {
                width: root.width
                height: root.height
            }
        }

        function openHost() {
            const host = createTemporaryObject(hostComponent, root, { node: sample.tree })
            verify(host)
            waitForRendering(host)
            // The pointer starts off the chart, wherever the last test left it.
            mouseMove(host, 2, 2)
            host.hoveredNode = null
            return host
        }

        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        // A point of the chart `angle` degrees clockwise from twelve o'clock, at a fraction of R.
        function polar(chart, angle, fraction) {
            const r = Math.min(chart.width, chart.height) * 0.5 * 0.95 * fraction
            const a = angle * Math.PI / 180
            return { x: chart.width / 2 + r * Math.sin(a), y: chart.height / 2 - r * Math.cos(a) }
        }
        readonly property real innerRing: 0.52
        readonly property real outerRing: 0.83

        function rowFor(host, name) {
            const list = child(host, "inspectorList")
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.name === name)
                    return row
            }
            fail("no row " + name)
        }

        function text(item, name) {
            return child(item, name).text
        }

        function test_hovering_a_slice_describes_it_in_the_centre() {
            const host = openHost()
            const chart = child(host, "sunburstChart")
            const canvas = child(host, "sunburstCanvas")
            compare(text(canvas, "centreFolderName"), "Projects")
            compare(text(canvas, "centreFolderCount"), "7 items")

            let p = polar(chart, 60, innerRing)
            mouseMove(chart, p.x, p.y)
            tryVerify(() => !!host.hoveredNode && host.hoveredNode.name === "Photos")
            compare(text(canvas, "centreFocusName"), "Photos")
            compare(text(canvas, "centreFocusSize"), "18.0 GB")
            compare(text(canvas, "centreFocusShare"), "37.5% of folder")
            compare(text(canvas, "centreFocusKind"), "3 items")
            // The row shows the same node's figures.
            const photos = rowFor(host, "Photos")
            compare(photos.sizeText, "18.0 GB")
            compare(photos.shareText, "37.5%")

            // An outer slice: a grandchild, its share still of the folder on show.
            p = polar(chart, 90, outerRing)
            mouseMove(chart, p.x, p.y)
            compare(host.hoveredNode.name, "2023")
            compare(text(canvas, "centreFocusShare"), "12.5% of folder")
            p = polar(chart, 150, outerRing)
            mouseMove(chart, p.x, p.y)
            compare(host.hoveredNode.name, "Trip.mov")
            compare(text(canvas, "centreFocusKind"), "File")

            // The remainder and the centre hit nothing; the folder is described again.
            p = polar(chart, 352, innerRing)
            mouseMove(chart, p.x, p.y)
            compare(host.hoveredNode, null)
            compare(text(canvas, "centreFolderName"), "Projects")
            mouseMove(chart, chart.width / 2, chart.height / 2)
            compare(host.hoveredNode, null)
        }

        function test_hovering_a_row_focuses_the_chart() {
            const host = openHost()
            const canvas = child(host, "sunburstCanvas")
            const videos = rowFor(host, "Videos")
            compare(videos.sizeText, "12.0 GB")
            compare(videos.shareText, "25.0%")
            mouseMove(videos, 20, videos.height / 2)
            tryVerify(() => !!host.hoveredNode && host.hoveredNode.name === "Videos")
            compare(text(canvas, "centreFocusName"), "Videos")
            compare(text(canvas, "centreFocusShare"), "25.0% of folder")
            tryVerify(() => child(videos, "rowActions").visible)

            // Leaving a row clears the hover only when it is that row's node.
            const music = rowFor(host, "Music")
            mouseMove(music, 20, music.height / 2)
            tryVerify(() => !!host.hoveredNode && host.hoveredNode.name === "Music")
            host.hoveredNode = sample.fixture.find(sample.tree, "Code")
            mouseMove(host, 5, 5)
            tryCompare(music, "isHovered", false)
            compare(host.hoveredNode.name, "Code")
        }

        function test_moving_between_a_slice_and_a_row_keeps_the_focus_data() {
            return [
                { tag: "onto the row of another node", slice: "Photos", angle: 60, row: "Videos" },
                { tag: "onto its own row", slice: "Videos", angle: 180, row: "Videos" },
            ]
        }

        // Straight from a slice onto a row and back: the node under the pointer is the focus,
        // described in the centre, whichever of the chart and the row heard of the move first.
        function test_moving_between_a_slice_and_a_row_keeps_the_focus(data) {
            const host = openHost()
            const chart = child(host, "sunburstChart")
            const canvas = child(host, "sunburstCanvas")
            const p = polar(chart, data.angle, innerRing)
            mouseMove(chart, p.x, p.y)
            tryVerify(() => !!host.hoveredNode && host.hoveredNode.name === data.slice)
            const row = rowFor(host, data.row)
            mouseMove(row, 20, row.height / 2)
            tryVerify(() => row.isHovered)
            verify(!!host.hoveredNode, "the chart kept no focus")
            compare(host.hoveredNode.name, data.row)
            verify(canvas.centre.hasFocus)
            compare(text(canvas, "centreFocusName"), data.row)

            mouseMove(chart, p.x, p.y)
            tryVerify(() => !row.isHovered)
            verify(!!host.hoveredNode, "back on the slice, the chart kept no focus")
            compare(host.hoveredNode.name, data.slice)
            compare(text(canvas, "centreFocusName"), data.slice)
        }

        // The chart stands away from the window's corner, as it does beside the sidebar and below
        // the header: a focus lays its layers over the chart, and nowhere else.
        function test_a_focus_draws_inside_the_chart_data() {
            return [
                { tag: "a hovered slice", byRow: false },
                { tag: "a hovered row", byRow: true },
            ]
        }
        function test_a_focus_draws_inside_the_chart(data) {
            const left = 240, top = 120
            // The first focus comes after the chart's first frame, as it does for a user.
            mouseMove(root, 2, 2)
            const host = createTemporaryObject(hostComponent, root, {
                node: sample.tree, x: left, y: top, width: root.width - left, height: root.height - top
            })
            verify(host)
            waitForRendering(host)
            const chart = child(host, "sunburstChart")
            const videos = polar(chart, 180, innerRing)
            const videosAt = chart.mapToItem(root, videos.x, videos.y)
            const before = grabImage(root)
            const ground = before.pixel(2, 2)

            if (data.byRow) {
                const row = rowFor(host, "Photos")
                mouseMove(row, 20, row.height / 2)
            } else {
                const photos = polar(chart, 60, innerRing)
                mouseMove(chart, photos.x, photos.y)
            }
            tryVerify(() => !!host.hoveredNode && host.hoveredNode.name === "Photos")
            waitForRendering(host)
            const after = grabImage(root)

            // Left of the chart and above it nothing changes.
            for (let y = 0; y < root.height; y += 3) {
                for (let x = 0; x < root.width; x += 3) {
                    if (x >= left && y >= top)
                        continue
                    verify(Qt.colorEqual(after.pixel(x, y), before.pixel(x, y)),
                           "drawn outside the chart at " + x + "," + y)
                }
            }
            // The other slices are dimmed in place.
            const dimmed = after.pixel(Math.round(videosAt.x), Math.round(videosAt.y))
            verify(!Qt.colorEqual(dimmed, ground), "no ring where Videos lies")
            verify(!Qt.colorEqual(dimmed, before.pixel(Math.round(videosAt.x), Math.round(videosAt.y))),
                   "Videos is not dimmed")
        }

        function test_clicks_select_by_the_press_and_double_clicks_drill_down() {
            const host = openHost()
            const chart = child(host, "sunburstChart")
            const videos = polar(chart, 180, innerRing)
            mouseClick(chart, videos.x, videos.y)
            tryVerify(() => !!host.selectedNode && host.selectedNode.name === "Videos")
            verify(rowFor(host, "Videos").isSelected)

            // A click in the unused remainder clears the selection.
            const remainder = polar(chart, 352, outerRing)
            mouseClick(chart, remainder.x, remainder.y)
            tryCompare(host, "selectedNode", null)

            // A double click on a file does nothing; on a folder it opens the folder.
            const movie = polar(chart, 150, outerRing)
            mouseDoubleClickSequence(chart, movie.x, movie.y)
            compare(host.node.name, "Projects")
            const photos = polar(chart, 60, innerRing)
            mouseMove(chart, photos.x, photos.y)
            mouseDoubleClickSequence(chart, photos.x, photos.y)
            compare(host.node.name, "Photos")
            compare(text(child(host, "sunburstCanvas"), "centreFolderCount"), "3 items")
            compare(host.selectedNode, null)
        }

        function test_rows_open_folders_queue_and_filter() {
            const host = openHost()
            const archive = rowFor(host, "Archive.zip")
            mouseMove(archive, 20, archive.height / 2)
            tryCompare(child(archive, "rowActions"), "opacity", 1)
            mouseClick(child(archive, "rowTrash"))
            compare(host.queuedIds, [archive.node.id])
            compare(host.selectedNode, null) // the button's click is not the row's
            verify(archive.isQueued)
            mouseMove(host, 5, 5)
            tryVerify(() => child(archive, "rowQueuedBadge").visible)

            // A file does not open; a folder does, its children loaded or not (the screen loads them).
            const notes = rowFor(host, "Notes.txt")
            mouseDoubleClickSequence(notes, 40, notes.height / 2)
            compare(host.node.name, "Projects")
            const documents = rowFor(host, "Documents")
            mouseDoubleClickSequence(documents, 40, documents.height / 2)
            compare(host.node.name, "Documents")
            host.node = sample.tree
            const code = rowFor(host, "Code")
            mouseDoubleClickSequence(code, 40, code.height / 2)
            compare(host.node.name, "Code")

            host.node = sample.tree
            host.searchText = "VID"
            compare(child(host, "inspectorList").count, 1)
            compare(text(host, "inspectorCount"), "7 items")
            host.searchText = "nothing like it"
            verify(child(host, "inspectorEmpty").visible)
            compare(text(host, "inspectorEmptyText"), "No matching items")
        }
    }
}
