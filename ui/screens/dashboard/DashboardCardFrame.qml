import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// The frame every dashboard card stands in: the content inset 16 points on the glass surface
// (corner radius 8, interactive), the whole card as the hover and click area, and the hover
// flag that the card's spring animates. `hoverScale` is the size while hovered.
Item {
    id: frame

    property bool settleSpring: true // the settle spring; the quick one otherwise
    property real hoverScale: 1.01
    property string tip
    property real padding: 16
    default property alias content: inset.data
    readonly property bool isHovered: hover.hovered

    signal clicked()

    // The first child is the content; it fills the inset area.
    readonly property Item contentItem: inset.children.length > 0 ? inset.children[0] : null
    implicitWidth: (contentItem ? contentItem.implicitWidth : 0) + 2 * padding
    implicitHeight: (contentItem ? contentItem.implicitHeight : 0) + 2 * padding
    scale: isHovered ? hoverScale : 1
    Behavior on scale {
        PropertyAnimation {
            duration: frame.settleSpring ? Motion.settle : Motion.quick
            easing.type: Easing.OutCubic
        }
    }

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
        isHovered: frame.isHovered
        interactive: true
    }

    Item {
        id: inset
        anchors.fill: parent
        anchors.margins: frame.padding
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: frame.clicked()
    }

    DesignToolTip {
        visible: frame.tip !== "" && frame.isHovered
        text: frame.tip
    }
}
