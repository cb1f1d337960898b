import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// The round close button in a sheet's top corner.
ThemedButton {
    id: button

    property string helpText

    variant: "plain"
    symbol: "xmark.circle.fill"
    textSize: Typography.title3
    foreground: Theme.secondary
    DesignToolTip {
        visible: button.hovered && button.helpText !== ""
        text: button.helpText
    }
}
