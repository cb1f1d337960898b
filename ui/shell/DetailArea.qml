import QtQuick
import Tallowbracken

// The main window's detail area: the chosen screen, laid out at least `minimumContentWidth` by
// `minimumContentHeight` and scrolled in less room, and below it, outside what scrolls so that it
// is always in sight, the line that says what the desktop could not show or open (an item of a
// list, a page of the Help menu) whichever screen is shown.
//
//   DetailArea {
//       anchors.fill: parent
//       minimumContentWidth: 660; minimumContentHeight: 572
//       Item { anchors.fill: parent … }   // the screen
//   }
Item {
    id: area

    property alias minimumContentWidth: scroller.minimumContentWidth
    property alias minimumContentHeight: scroller.minimumContentHeight
    default property alias content: scroller.flickableData

    MinimumSizeView {
        id: scroller
        objectName: "detailScroller"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: notice.top
    }

    DesktopNotice {
        id: notice
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? 8 : 0
    }
}
