import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A themed button that names what it does in a tooltip after a short hover.
ThemedButton {
    id: button

    property string tip

    controlSize: "mini"
    ToolTip.visible: hovered && tip !== ""
    ToolTip.delay: 600
    ToolTip.text: tip
}
