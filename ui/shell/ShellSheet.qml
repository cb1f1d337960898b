import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tallowbracken
import Tallowbracken.ViewModels

// The window-level sheet frame: a modal card bound to its owner's flag (visible: flag). It never
// closes itself: Escape runs `dismissed`, which clears the flag; while it is open the window's
// shortcuts pause.
Popup {
    id: sheet

    default property alias content: body.data
    property real sheetWidth: 460

    signal dismissed()
    // Return or Enter: the sheet's default action, where it has one.
    signal returnPressed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    // Inside the window however small it is (a screen smaller than the window's design): what
    // does not fit scrolls.
    readonly property real windowMargin: 12
    width: parent ? Math.min(sheetWidth, parent.width - 2 * windowMargin) : sheetWidth
    height: parent ? Math.min(implicitHeight, parent.height - 2 * windowMargin) : implicitHeight
    padding: 28

    T.Overlay.modal: SheetDimmer {}

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: Motion.fadeScaleScale + 0.1; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
    }

    background: Item {
        Rectangle { anchors.fill: parent; radius: 14; color: Theme.sheetBackdrop }
        LiquidGlassModifier { anchors.fill: parent; shape: LiquidGlassShape.Rounded; cornerRadius: 14 }
    }

    onOpened: ShortcutDispatcher.sheetOpened(sheet)
    onClosed: ShortcutDispatcher.sheetClosed(sheet)
    Component.onDestruction: ShortcutDispatcher.sheetClosed(sheet)

    contentItem: FocusScope {
        implicitHeight: body.implicitHeight
        focus: true
        Keys.onEscapePressed: (event) => { event.accepted = true; sheet.dismissed() }
        Keys.onReturnPressed: (event) => { event.accepted = true; sheet.returnPressed() }
        Keys.onEnterPressed: (event) => { event.accepted = true; sheet.returnPressed() }
        Flickable {
            id: scroller
            objectName: "sheetScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, body.implicitHeight)
            interactive: contentHeight > height + 0.5
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            // Tab may reach a button out of sight: the sheet scrolls to it.
            readonly property FocusInSight focusInSight: FocusInSight { flickable: scroller }

            ColumnLayout {
                id: body
                width: scroller.width
                height: scroller.contentHeight
                spacing: 14
            }
        }
    }
}
