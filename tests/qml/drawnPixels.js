// What a small drawn item (a spinner, a symbol) shows on screen, read from a grab of the whole
// window: `image` is grabImage(root) and `root` the test's root item, from where the window's
// content starts. (Qt 6.4 cuts the grab of an inner item from the wrong place.)

// The box around the pixels inside `item` that differ from its top-left corner, which a round
// item leaves to the ground; -width by -height when nothing is drawn there.
function drawnBox(image, root, item) {
    const at = item.mapToItem(root, 0, 0)
    const x0 = Math.round(at.x), y0 = Math.round(at.y)
    const ground = image.pixel(x0, y0)
    let left = item.width, right = -1, top = item.height, bottom = -1
    for (let y = 0; y < item.height; ++y) {
        for (let x = 0; x < item.width; ++x) {
            if (!Qt.colorEqual(image.pixel(x0 + x, y0 + y), ground)) {
                left = Math.min(left, x); right = Math.max(right, x)
                top = Math.min(top, y); bottom = Math.max(bottom, y)
            }
        }
    }
    return { width: right - left + 1, height: bottom - top + 1 }
}

// Whether what `item` draws spans most of it.
function fillsMostOf(image, root, item) {
    const box = drawnBox(image, root, item)
    return box.width >= item.width * 0.7 && box.height >= item.height * 0.7
}

// The opacity `item` is drawn with, through its parents' fades.
function shownOpacity(item) {
    let opacity = 1
    for (let at = item; at; at = at.parent)
        opacity *= at.opacity
    return opacity
}
