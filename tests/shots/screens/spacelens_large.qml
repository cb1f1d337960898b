// shot-size: 1000 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A folder whose two rings hold 5,000 slices (100 folders of 49 files): most are too narrow to
// draw, the largest stand out; a folder hovered from its row.
Rectangle {
    width: 1000
    height: 640
    color: Theme.windowBackground
    SpaceLensFixture { id: lens }
    SpaceLensFakeHost {
        readonly property var wide: lens.wide("Library", 100, 49)
        anchors.fill: parent
        node: wide
        hoveredNode: lens.find(wide, "folder-3")
    }
}
