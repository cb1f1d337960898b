import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// The list view of a destination's rows: rows fade in as they arrive and fade out while
// shrinking as they leave (`fadesIn: false` keeps only the leaving half), the rows around them
// slide to their new places, and a view resting at the top stays there while its header grows.
//
//   RowListView {
//       model: viewModel.rows
//       header: …; delegate: MyRow { width: ListView.view.width - 48 }
//   }
//
// What it guards against (Qt 6.4), so that every row in sight is drawn whole, in its place and
// for its own model row once the transitions end:
// - It has no current item. A ListView keeps its current row's delegate (index 0 unless told)
//   alive out of sight, and a change that moves that row away while transitions run (a search
//   cleared, a filter widened) leaves it painted where it was, over another row, until the
//   next reset.
// - Delegates are not pooled: a pooled delegate keeps the opacity and scale its removal left it
//   at, and comes back for another row shrunk or faded.
// - Each transition that another one can interrupt ends its row whole.
// - With motion reduced there are no transitions: transitions of no duration never release the
//   rows they remove.
// - Rows are built only in sight, never ahead between frames: a row built ahead whose model row
//   went meanwhile (a scan's result arriving, a clean-up under a search) or whose screen was
//   left was taken down half made, its surfaces' parts with it, and the model could no longer
//   find it to stop it.
ListView {
    id: list

    property bool fadesIn: true
    // ScrollBar.AlwaysOn shows the bar whenever the rows are taller than the view.
    property int scrollBarPolicy: ScrollBar.AsNeeded

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    currentIndex: -1
    cacheBuffer: 0

    // The header grows once its figures arrive; a view resting at the top stays there.
    property bool restsAtTop: true
    onMovementStarted: restsAtTop = false
    onMovementEnded: restsAtTop = atYBeginning
    onOriginYChanged: if (restsAtTop) positionViewAtBeginning()

    // Tab may reach a row cut by the view's edge: the view shows it whole.
    readonly property FocusInSight focusInSight: FocusInSight { flickable: list }

    // A bar kept on (the duplicates' groups) is still never shown with nothing to scroll.
    ScrollBar.vertical: ListScrollBar {
        list: list
        policy: list.scrollBarPolicy === ScrollBar.AlwaysOn && list.contentHeight <= list.height ? ScrollBar.AlwaysOff : list.scrollBarPolicy
    }

    readonly property bool animates: Motion.standard > 0

    add: animates && fadesIn ? fadeIn : null
    remove: animates ? fadeOutShrink : null
    displaced: animates ? slide : null

    readonly property Transition fadeIn: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; to: 1; duration: Motion.standard }
    }
    readonly property Transition fadeOutShrink: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: Motion.standard }
        NumberAnimation { property: "scale"; to: Motion.fadeOutShrinkScale; duration: Motion.standard }
    }
    readonly property Transition slide: Transition {
        NumberAnimation { property: "y"; duration: Motion.standard; easing.type: Easing.OutCubic }
        // A row that was still fading in or out when it was moved ends whole.
        NumberAnimation { property: "opacity"; to: 1; duration: Motion.standard }
        NumberAnimation { property: "scale"; to: 1; duration: Motion.standard }
    }
}
