import QtQuick

// The part of an item that is in sight. Below its design size a screen scrolls inside the window
// (MinimumSizeView) and shows only part of itself; elsewhere the whole item is in sight. A screen
// whose bottom bar keeps to the foot of the part in sight (ScreenBottomBar) names it `bottomBar`:
// what lies under that bar is out of sight too. A list's scroll bar stands on the part of its list
// in sight (ListScrollBar), and a screen's bottom bar keeps to the foot of the part of the screen
// in sight, so that its main action stays within reach while the rest scrolls.
//
//   readonly property PartInSight sight: PartInSight { item: frame }
//   Bar { x: sight.inItem.x; width: sight.inItem.width; y: sight.inItem.y + sight.inItem.height - height }
QtObject {
    id: sight

    required property Item item

    // The nearest scroller above the item that keeps a screen at its design size, or null;
    // reading each parent follows the item wherever it is moved.
    readonly property Item scroller: {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.minimumContentWidth !== undefined)
                return p
        }
        return null
    }

    // The bottom bars of the screens the item lies in, below the scroller.
    readonly property var coveringBars: {
        const bars = []
        for (let p = item ? item.parent : null; p && p !== scroller; p = p.parent) {
            if (p.bottomBar !== undefined && p.bottomBar !== null)
                bars.push(p.bottomBar)
        }
        return bars
    }

    // Where the item stands in the scroller's view.
    readonly property point at: {
        const s = scroller
        if (!s || !item)
            return Qt.point(0, 0)
        // What moves the item in the scroller's view.
        const moves = [s.contentX, s.contentY, s.width, s.height, s.contentWidth, s.contentHeight, item.x, item.y, item.width, item.height]
        return item.mapToItem(s, 0, 0)
    }

    // The part in sight in the scroller's view: empty without a scroller.
    readonly property rect inScroller: {
        const s = scroller
        if (!s || !item)
            return Qt.rect(0, 0, 0, 0)
        let viewBottom = s.height
        for (const bar of coveringBars) {
            // What moves the bar in the scroller's view (it keeps to the foot of its screen).
            const barMoves = [bar.y, bar.height, bar.visible]
            if (bar.visible && bar.height > 0)
                viewBottom = Math.min(viewBottom, bar.mapToItem(s, 0, 0).y)
        }
        const left = Math.min(s.width, Math.max(0, at.x))
        const top = Math.min(viewBottom, Math.max(0, at.y))
        const right = Math.max(left, Math.min(s.width, at.x + item.width))
        const bottom = Math.max(top, Math.min(viewBottom, at.y + item.height))
        return Qt.rect(left, top, right - left, bottom - top)
    }

    // The part in sight in the item's own coordinates: all of it without a scroller.
    readonly property rect inItem: scroller
        ? Qt.rect(inScroller.x - at.x, inScroller.y - at.y, inScroller.width, inScroller.height)
        : Qt.rect(0, 0, item ? item.width : 0, item ? item.height : 0)
}
