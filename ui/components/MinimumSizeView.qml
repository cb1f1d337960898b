import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// Lays what it holds out at least `minimumContentWidth` by `minimumContentHeight`, and fills
// itself where it is larger: given less room (a window on a screen smaller than the window's
// design) what it holds scrolls, with a bar on each side that runs over, rather than being cut.
// Its children fill the content (`anchors.fill: parent`).
//
//   MinimumSizeView {
//       anchors.fill: parent
//       minimumContentWidth: 660; minimumContentHeight: 572
//       Item { anchors.fill: parent … }
//   }
Flickable {
    id: view

    property real minimumContentWidth: 0
    property real minimumContentHeight: 0

    readonly property bool overflowsWidth: minimumContentWidth > width + 0.5
    readonly property bool overflowsHeight: minimumContentHeight > height + 0.5

    contentWidth: Math.max(width, minimumContentWidth)
    contentHeight: Math.max(height, minimumContentHeight)
    clip: overflowsWidth || overflowsHeight
    // Only what runs over moves: at its design size and above, every press and wheel turn is
    // the content's own.
    interactive: overflowsWidth || overflowsHeight
    flickableDirection: overflowsWidth && overflowsHeight ? Flickable.HorizontalAndVerticalFlick
                        : overflowsWidth ? Flickable.HorizontalFlick : Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    // Grown back to the design size, the content stands at its origin again.
    onOverflowsWidthChanged: if (!overflowsWidth) contentX = 0
    onOverflowsHeightChanged: if (!overflowsHeight) contentY = 0

    // Tab may reach a control that lies out of sight: the view shows it.
    readonly property FocusInSight focusInSight: FocusInSight { flickable: view }

    ScrollBar.horizontal: ScrollBar {
        objectName: "minimumSizeHorizontalBar"
        policy: view.overflowsWidth ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
    ScrollBar.vertical: ScrollBar {
        objectName: "minimumSizeVerticalBar"
        policy: view.overflowsHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }
}
