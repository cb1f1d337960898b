import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One section of the dashboard: a header and a grid of cards, two to a row. The header shows
// the title with the number of cards ("(3)") or, for the tools, a trailing caption. The cards
// are the section's children (a Repeater of cards), each `cardWidth` wide.
//
// The cards' width comes from the width the dashboard gives its content (`contentWidth`, taken
// from the window), never from the grid they fill: a grid positioned before its layout has
// sized it follows what its cards need, and a card that followed the grid back would shrink a
// one-card grid towards its own spacing without end (a polish loop that froze the window).
ColumnLayout {
    id: section

    property string title
    property int count: -1 // -1: no count in the header
    property string trailingText
    required property real contentWidth
    readonly property real cardWidth: Math.max(0, (contentWidth - grid.columnSpacing) / 2)
    default property alias cards: grid.data

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        DesignText {
            objectName: "sectionTitle"
            text: section.title
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
            color: Theme.secondary
        }
        DesignText {
            objectName: "sectionCount"
            visible: section.count >= 0
            text: "(" + section.count + ")"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        DesignText {
            visible: section.trailingText !== ""
            text: section.trailingText
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
    }

    // Two cards to a row, each half the width, also when a row holds one card. The grid only
    // places the cards; nothing reads its width.
    Grid {
        id: grid
        objectName: "sectionGrid"
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 16
        rowSpacing: 16
    }
}
