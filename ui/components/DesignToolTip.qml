import QtQuick
import QtQuick.Templates as T
import Tallowbracken

// The tooltip of every control: a short text on the design's control surface, in the
// appearance (the style's own tooltip is a white box in both), centred over the item it is
// declared in and kept inside the window; a long text wraps at a reading width rather than
// running across the window. It comes after a short hover:
//
//   DesignToolTip { visible: button.hovered; text: "Enclosing Folder" }
T.ToolTip {
    id: tip

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3
    readonly property real readingWidth: 360
    implicitWidth: Math.min(readingWidth, Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    margins: 6
    padding: 6
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: DesignText {
        objectName: "toolTipText"
        text: tip.text
        font.pixelSize: Typography.callout
        wrapMode: Text.Wrap
        color: Theme.primary
    }

    // The item can leave its window while the pointer rests on it and the delay runs (a bar's
    // segments made anew for new figures, a screen taken down as a click opens another): the
    // tooltip closes then, rather than open with no window to open in, or show on the item's
    // return with the pointer long gone.
    Connections {
        target: tip.parent
        function onWindowChanged(window) {
            if (!window)
                tip.close()
        }
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        radius: 5
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
    }
}
