// The main window's smallest sizes, and what a screen gets of them: the window less the
// sidebar (240) and the menu bar (28). Layout rules are checked at each.
const sidebarWidth = 240
const menuBarHeight = 28

function smallWindows() {
    return [
        { tag: "900x600", width: 900 - sidebarWidth, height: 600 - menuBarHeight },
        { tag: "1000x650", width: 1000 - sidebarWidth, height: 650 - menuBarHeight },
    ]
}

// Whether `item` ends (right edge) and starts inside `area`, half a point of rounding allowed.
function horizontallyInside(item, area) {
    const at = item.mapToItem(area, 0, 0)
    return at.x >= -0.5 && at.x + item.width <= area.width + 0.5
}

// Whether `item` stands wholly inside the visible part of `area`.
function inSight(item, area) {
    const at = item.mapToItem(area, 0, 0)
    return at.x >= -0.5 && at.y >= -0.5 && at.x + item.width <= area.width + 0.5
           && at.y + item.height <= area.height + 0.5
}
