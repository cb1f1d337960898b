import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A themed button that names what it does in a tooltip after a short hover.
ThemedButton {
    id: button

    property string tip

    controlSize: "mini"
    DesignToolTip {
        visible: button.hovered && button.tip !== ""
        text: button.tip
    }
}
