import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A capsule toggle chip for one filter value: `label`, an optional leading `symbol` and the
// selected state. Pressing it emits clicked(); the screen decides what is selected.
AbstractButton {
    id: chip

    property string label
    property bool isSelected: false
    property string symbol

    // View-local hover, kept for the capsule surface.
    property bool isHovered: hovered

    text: label
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    readonly property color foreground: isSelected ? Theme.accent : Theme.primary

    contentItem: Row {
        spacing: 4

        SymbolImage {
            visible: chip.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            size: Typography.caption2
            color: chip.foreground
        }
        DesignText {
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            font.pixelSize: Typography.caption
            font.weight: chip.isSelected ? Font.DemiBold : Font.Normal
            color: chip.foreground
            Behavior on color { ColorAnimation { duration: Motion.standard } }
        }
    }

    background: Item {
        Rectangle {
            objectName: "chipSelectionFill"
            anchors.fill: parent
            radius: height / 2
            color: chip.isSelected ? Theme.alpha(Theme.accent, 0.18) : "transparent"
            Behavior on color { ColorAnimation { duration: Motion.standard } }
        }
        LiquidGlassCapsuleModifier {
            anchors.fill: parent
            isHovered: chip.isHovered
            interactive: !chip.isSelected
        }
        FocusRing {
            visible: chip.visualFocus
            anchors.margins: -2
            radius: height / 2
        }
    }
}
