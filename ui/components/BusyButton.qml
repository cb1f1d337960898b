import QtQuick
import Tallowbracken

// A prominent button that shows a small spinner while `busy` (and is disabled then): the
// destructive actions of the selection bars. The spinner takes the place of the title and symbol,
// or stands beside `busyText` when one is given ("Uninstalling…").
ThemedButton {
    id: button

    property bool busy: false
    property string title
    property string titleSymbol
    property string busyText
    readonly property bool spinsBesideText: busy && busyText !== ""

    variant: "prominent"
    tint: Theme.red
    text: busy ? busyText : title
    symbol: busy ? "" : titleSymbol
    implicitWidth: Math.max(contentItem.implicitWidth + leftPadding + rightPadding + (spinsBesideText ? 22 : 0), 120)

    ProgressArc {
        objectName: "busySpinner"
        visible: button.busy
        anchors.verticalCenter: parent.verticalCenter
        x: button.spinsBesideText ? (parent.width - button.contentItem.implicitWidth) / 2 - 11 - 8
                                  : (parent.width - width) / 2
        width: 14
        height: 14
        lineWidth: 2
        from: 0.1
        to: 0.8
        color: button.spinsBesideText ? button.foreground : "white"
        RotationAnimation on rotation {
            running: button.busy && !Motion.reduceMotion
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
