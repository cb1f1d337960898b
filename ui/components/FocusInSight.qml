import QtQuick

// Scrolls a Flickable (a list, a chip row, a page) so that the control inside it that the
// keyboard has just reached stands in sight: Tab may reach a row cut by the list's edge or a
// chip past the end of its row. It follows keyboard focus only (a control's `visualFocus`), so a
// click never scrolls what is under the pointer.
//
//   RowListView { id: list; readonly property FocusInSight focusInSight: FocusInSight { flickable: list } }
QtObject {
    id: keeper

    required property Flickable flickable
    // Room left between the control and the view's edge.
    property real margin: 6

    readonly property var window: flickable.Window.window

    function insideFlickable(item) {
        for (let p = item; p; p = p.parent) {
            if (p === flickable.contentItem)
                return true
            if (p === flickable)
                return false
        }
        return false
    }

    // The scroll position along one axis that shows [start, start + size): where it shows
    // already, `position`; else as little moved as it can with the margin, within the content.
    function shown(position, viewSize, start, size, lowest, highest) {
        if (start >= position && start + size <= position + viewSize)
            return position
        let to = position
        if (start + size + margin > position + viewSize)
            to = start + size + margin - viewSize
        if (start - margin < to)
            to = start - margin
        return Math.max(lowest, Math.min(highest, to))
    }

    function bringIntoSight() {
        const item = window ? window.activeFocusItem : null
        if (!item || item.visualFocus !== true || !insideFlickable(item))
            return
        const at = item.mapToItem(flickable.contentItem, 0, 0)
        const f = flickable
        f.contentX = shown(f.contentX, f.width, at.x, item.width, f.originX - f.leftMargin,
                           Math.max(f.originX - f.leftMargin, f.originX + f.contentWidth + f.rightMargin - f.width))
        f.contentY = shown(f.contentY, f.height, at.y, item.height, f.originY - f.topMargin,
                           Math.max(f.originY - f.topMargin, f.originY + f.contentHeight + f.bottomMargin - f.height))
    }

    readonly property Connections focusWatch: Connections {
        target: keeper.window
        function onActiveFocusItemChanged() { keeper.bringIntoSight() }
    }
}
