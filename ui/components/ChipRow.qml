import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One line of filter chips and small selection buttons, given as children (a child may anchor
// itself to the line's vertical centre). Where the window is too narrow for the whole line it
// scrolls sideways, and a chevron at each cut end says so (pressing it scrolls that way), so a
// chip past the edge is never hidden without a sign.
Flickable {
    id: strip

    default property alias chips: line.data
    readonly property alias line: line
    property alias spacing: line.spacing
    readonly property bool overflows: contentWidth > width + 0.5
    readonly property bool cutAtStart: overflows && contentX > 0.5
    readonly property bool cutAtEnd: overflows && contentX < contentWidth - width - 0.5

    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight + 4
    contentWidth: line.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    interactive: overflows

    // A chip the keyboard reaches past a cut end is scrolled clear of the chevron there.
    readonly property FocusInSight focusInSight: FocusInSight { flickable: strip; margin: 26 }

    // Shows the far end of the line, or scrolls back to its start.
    function scrollBy(pages) {
        contentX = Math.max(0, Math.min(contentWidth - width, contentX + pages * width * 0.8))
    }

    Row {
        id: line
        y: 2
        height: implicitHeight
        spacing: 8
    }

    CutSign {
        objectName: "chipRowCutStart"
        visible: strip.cutAtStart
        x: strip.contentX
        symbol: "chevron.left"
        onClicked: strip.scrollBy(-1)
    }
    CutSign {
        objectName: "chipRowCutEnd"
        visible: strip.cutAtEnd
        x: strip.contentX + strip.width - width
        symbol: "chevron.right"
        onClicked: strip.scrollBy(1)
    }

    component CutSign: AbstractButton {
        id: sign
        property string symbol
        y: 0
        width: 22
        height: strip.height
        hoverEnabled: true
        // The pointer's way along the row; Tab walks the chips themselves, each scrolled into
        // sight, and a sign that took the keys would hide under them at the row's end.
        focusPolicy: Qt.NoFocus
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                name: sign.symbol
                size: Typography.headline
                color: sign.hovered ? Theme.primary : Theme.secondary
            }
        }
        background: Rectangle {
            radius: height / 2
            color: Theme.controlBackground
            border.width: 1
            border.color: Theme.separator
        }
    }
}
