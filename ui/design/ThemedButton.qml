import QtQuick
import Tallowbracken
import QtQuick.Controls.Basic

// The design's push button. `variant`: "bordered" (a light raised surface), "prominent"
// (filled with `tint`, white label) or "plain" (label only). `controlSize`: "large",
// "regular", "small" or "mini". `symbol` names an optional leading symbol. The label is plain text.
Button {
    id: control

    property string variant: "bordered"
    property string controlSize: "regular"
    property color tint: Theme.accent
    property color foreground: variant === "prominent" ? "white" : (variant === "plain" ? Theme.secondary : Theme.primary)
    property string symbol
    property int textSize: controlSize === "mini" ? Typography.subheadline
                          : controlSize === "small" ? Typography.callout : Typography.body
    property int textWeight: variant === "prominent" ? Font.DemiBold : Font.Medium

    readonly property bool dark: Theme.dark
    readonly property real controlHeight: controlSize === "mini" ? 20 : controlSize === "small" ? 24
                                        : controlSize === "large" ? 32 : 28

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: variant === "plain" ? contentItem.implicitHeight + 4 : controlHeight
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: variant === "plain" ? 2 : (controlSize === "large" ? 18 : controlSize === "regular" ? 14
                                            : controlSize === "small" ? 10 : 8)
    rightPadding: leftPadding
    topPadding: 0
    bottomPadding: 0
    opacity: enabled ? 1 : 0.45

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 5

            SymbolImage {
                visible: control.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: control.textSize - 1
                color: label.color
            }
            DesignText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font.pixelSize: control.textSize
                font.weight: control.textWeight
                color: control.variant === "plain" && control.hovered ? Theme.primary : control.foreground
                elide: Text.ElideRight
                Behavior on color { ColorAnimation { duration: Motion.quick } }
            }
        }
    }

    background: Item {
        implicitHeight: control.controlHeight

        // Bordered: a light raised surface.
        SoftShadow {
            visible: control.variant !== "plain"
            anchors.fill: parent
            cornerRadius: 7
            blur: 2
            offsetY: 0.5
            strength: control.variant === "prominent" ? 0.18 : (control.dark ? 0.3 : 0.1)
        }
        Rectangle {
            visible: control.variant === "bordered"
            anchors.fill: parent
            radius: 7
            color: control.dark ? Qt.rgba(1, 1, 1, control.down ? 0.2 : control.hovered ? 0.16 : 0.12)
                                : Qt.rgba(1, 1, 1, control.down ? 0.7 : 1)
            border.width: 0.5
            border.color: control.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, control.hovered ? 0.2 : 0.14)
            Behavior on color { ColorAnimation { duration: Motion.quick } }

            Rectangle {
                visible: !control.dark && control.hovered && !control.down
                anchors.fill: parent
                radius: parent.radius
                color: Theme.hoverFill
            }
        }

        // Prominent: the tint with a soft top light.
        Rectangle {
            visible: control.variant === "prominent"
            anchors.fill: parent
            radius: 7
            color: control.down ? Qt.darker(control.tint, 1.18) : control.hovered ? Qt.lighter(control.tint, 1.08) : control.tint
            Behavior on color { ColorAnimation { duration: Motion.quick } }

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.2) }
                    GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
                }
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.12)
            }
        }

        // Keyboard focus ring.
        FocusRing {
            visible: control.visualFocus
            radius: 10
        }
    }
}
