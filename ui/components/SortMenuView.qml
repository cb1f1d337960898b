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

    // Drawn as every menu is: on the menus' surface, as wide as its widest choice and inside the
    // window, the current choice marked after its text.
    DesignMenu {
        id: menu
        y: control.height + 4

        MenuItem {
            enabled: false
            text: control.label
            height: control.label !== "" ? implicitHeight : 0
            visible: control.label !== ""
            leftPadding: 8
            contentItem: DesignText {
                text: control.label
                font.pixelSize: Typography.subheadline
                font.weight: Font.DemiBold
                color: Theme.secondary
                leftPadding: 4
            }
            background: null
        }

        MenuEntries {
            menu: menu
            leading: 1
            model: control.options
            delegate: DesignMenuItem {
                required property var modelData
                required property int index
                objectName: "sortOption_" + index
                text: modelData
                // Not checkable: a click must not break the binding to the owner's order.
                checked: modelData === control.selection
                trailingSymbol: checked ? "checkmark" : ""
                onTriggered: control.choose(index)
            }
        }
    }
}
