import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A compact bordered menu over a sort order. `options` lists the cases' raw values in display
// order, `selection` is the current one; the button shows it and the menu lists every case
// under the heading `label`. Choosing a case emits picked(value): the owner writes its sort
// order there, and `selection` follows through the owner's binding (the menu never assigns it,
// so that binding stays intact).
ThemedButton {
    id: control

    property var options: []
    property string selection
    property string label

    signal picked(string value)

    readonly property alias menu: menu

    controlSize: "small"
    symbol: "arrow.up.arrow.down"
    text: selection
    textSize: Typography.callout
    textWeight: Font.Normal
    onClicked: menu.visible ? menu.close() : menu.open()

    // Picks the case at `index` as if chosen in the menu.
    function choose(index) {
        if (index >= 0 && index < options.length) {
            menu.close()
            picked(options[index])
        }
    }

    Menu {
        id: menu
        y: control.height + 4
        padding: 5
        implicitWidth: Math.max(180, contentItem.implicitWidth + leftPadding + rightPadding)

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quick }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
        }

        background: Item {
            implicitWidth: 180
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.sheetBackdrop
            }
            LiquidGlassModifier {
                anchors.fill: parent
                cornerRadius: 8
            }
        }

        MenuItem {
            enabled: false
            text: control.label
            height: control.label !== "" ? implicitHeight : 0
            visible: control.label !== ""
            contentItem: DesignText {
                text: control.label
                font.pixelSize: Typography.subheadline
                font.weight: Font.DemiBold
                color: Theme.secondary
                leftPadding: 18
            }
            background: null
        }

        MenuEntries {
            menu: menu
            leading: 1
            model: control.options
            delegate: MenuItem {
                id: item
                required property var modelData
                required property int index
                objectName: "sortOption_" + index
                text: modelData
                checkable: true
                checked: modelData === control.selection
                implicitHeight: 24
                onTriggered: control.choose(index)

                indicator: SymbolImage {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: item.checked
                    name: "checkmark"
                    size: Typography.callout
                    color: item.highlighted ? "white" : Theme.primary
                }
                contentItem: DesignText {
                    leftPadding: 18
                    text: item.text
                    font.pixelSize: Typography.body
                    color: item.highlighted ? "white" : Theme.primary
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 5
                    color: item.highlighted ? Theme.accent : "transparent"
                }
            }
        }
    }
}
