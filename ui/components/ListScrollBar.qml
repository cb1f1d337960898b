import QtQuick
import QtQuick.Controls.Basic

// The vertical scroll bar of a list (or a page) on a screen: it stands in the part of its list
// that is in sight. Below its design size a screen scrolls inside the window (MinimumSizeView),
// and a bar at the list's own right edge then lay out of view past the window's edge, or ran on
// below it. Inside such a scroller the bar stands on the scroller's view rather than on the
// list (the list would lay it out at its own edge again); elsewhere it is an ordinary bar.
//
//   ListView { id: rows; ScrollBar.vertical: ListScrollBar { list: rows; policy: ScrollBar.AsNeeded } }
ScrollBar {
    id: bar

    required property Flickable list

    readonly property PartInSight sight: PartInSight { item: bar.list }
    // The nearest scroller above the list that keeps a screen at its design size.
    readonly property Item screenScroller: sight.scroller
    // The part of the list in sight, in the scroller's view.
    readonly property rect inSight: sight.inScroller

    parent: screenScroller ?? list
    Binding on x { when: bar.screenScroller !== null; value: bar.inSight.x + bar.inSight.width - bar.width }
    Binding on y { when: bar.screenScroller !== null; value: bar.inSight.y }
    Binding on height { when: bar.screenScroller !== null; value: bar.inSight.height }
    // Shown as the style shows a bar, and only while its list is shown and in sight.
    Binding on visible { when: bar.screenScroller !== null; value: bar.policy !== ScrollBar.AlwaysOff && bar.list.visible && bar.inSight.width > 0 && bar.inSight.height > 0 }
}
