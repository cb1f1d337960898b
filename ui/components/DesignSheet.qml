import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tallowbracken
import Tallowbracken.ViewModels

// The frame of every modal sheet: a card over the window's dimmed content, below its menu bar,
// bound to its owner's flag (visible: flag). It stands inside the window however small the
// window is (a small screen, a large scale factor): where the window lacks room for its width or
// height, the parts of its body that fill (a list) give way first, down to their smallest, and
// then the body scrolls, so that every button stays within reach. Escape and Return that no
// control inside takes reach `escapePressed` and `returnPressed`; while it is open the window's
// shortcuts pause. Its body is a column: give its items layout properties.
//
//   DesignSheet {
//       sheetWidth: 400                   // the width it takes where the window has room
//       sheetHeight: 420                  // likewise; by default as tall as its body
//       visible: owner.asking
//       onEscapePressed: owner.asking = false
//       DesignText { Layout.fillWidth: true; … }
//       ListView { Layout.fillWidth: true; Layout.fillHeight: true; Layout.minimumHeight: 80; … }
//   }
Popup {
    id: sheet

    default property alias content: body.data
    property real sheetWidth: 460
    property real sheetHeight: implicitHeight
    property real cornerRadius: 12
    property color backdrop: Theme.sheetBackdrop
    property bool glass: true
    // Kept clear between the card and the window's edges.
    property real windowMargin: 12

    signal escapePressed()
    signal returnPressed()

    // The room below the menu bar, which answers whatever a sheet shows and is never covered.
    readonly property real menuBarHeight: background.menuBarHeight
    readonly property real roomWidth: (parent ? parent.width : sheetWidth + 2 * windowMargin) - 2 * windowMargin
    readonly property real roomHeight: (parent ? parent.height - menuBarHeight : sheetHeight + 2 * windowMargin) - 2 * windowMargin

    parent: T.Overlay.overlay
    width: Math.max(0, Math.min(sheetWidth, roomWidth))
    height: Math.max(0, Math.min(sheetHeight, roomHeight))
    x: parent ? Math.round((parent.width - width) / 2) : 0
    // Centred in the window where that leaves the menu bar clear, else just below it.
    y: parent ? Math.round(Math.max(menuBarHeight + windowMargin, (parent.height - height) / 2)) : 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 28
    spacing: 14

    T.Overlay.modal: SheetDimmer {}

    readonly property Transition standardEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: Motion.fadeScaleScale + 0.1; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition standardExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
    }
    enter: standardEnter
    exit: standardExit

    background: Item {
        readonly property Item menuBar: T.ApplicationWindow.menuBar
        readonly property real menuBarHeight: menuBar && menuBar.visible ? menuBar.height : 0
        Rectangle { anchors.fill: parent; radius: sheet.cornerRadius; color: sheet.backdrop }
        LiquidGlassModifier {
            visible: sheet.glass
            anchors.fill: parent
            shape: LiquidGlassShape.Rounded
            cornerRadius: sheet.cornerRadius
        }
    }

    onOpened: ShortcutDispatcher.sheetOpened(sheet)
    onClosed: ShortcutDispatcher.sheetClosed(sheet)
    Component.onDestruction: ShortcutDispatcher.sheetClosed(sheet)

    contentItem: FocusScope {
        implicitWidth: body.implicitWidth
        implicitHeight: body.implicitHeight
        focus: true
        Keys.onEscapePressed: (event) => { event.accepted = true; sheet.escapePressed() }
        Keys.onReturnPressed: (event) => { event.accepted = true; sheet.returnPressed() }
        Keys.onEnterPressed: (event) => { event.accepted = true; sheet.returnPressed() }
        Flickable {
            id: scroller
            objectName: "sheetScroller"
            anchors.fill: parent
            contentWidth: width
            // Never less than the body's smallest: what fills gives way before anything scrolls.
            contentHeight: Math.max(height, body.Layout.minimumHeight)
            interactive: contentHeight > height + 0.5
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "sheetScrollBar"
                policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // Tab may reach a button out of sight: the sheet scrolls to it.
            readonly property FocusInSight focusInSight: FocusInSight { flickable: scroller }

            ColumnLayout {
                id: body
                width: scroller.width
                height: scroller.contentHeight
                spacing: sheet.spacing
            }
        }
    }
}
