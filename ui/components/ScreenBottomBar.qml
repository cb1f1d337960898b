import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The bar at the foot of a screen that holds its main action: the shelf surface, and what it
// holds laid out in a column as wide as the bar. It is a child of the screen (or of the part of
// the screen it closes) and keeps to the foot of the part of its parent in sight, as wide as that
// part: below its design size a screen scrolls inside the window, and the bar stays in sight
// while what it lists scrolls under it. The parent keeps room as tall as the bar at its own foot,
// so that, scrolled to its end, the screen hides nothing under the bar. A press or the pointer on
// the bar reaches nothing under it (a turn of the wheel scrolls what is under it).
//
//   ScreenBottomBar { ActionBarRow { leading: [ … ]; actions: [ … ] } }
Item {
    id: bar

    default property alias content: column.data

    readonly property PartInSight sight: PartInSight { item: bar.parent }

    x: sight.inItem.x
    y: sight.inItem.y + sight.inItem.height - height
    width: sight.inItem.width
    implicitHeight: column.implicitHeight

    LiquidGlassShelfModifier {
        anchors.fill: parent
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0
    }
}
