// Whether `item` lies wholly inside `sheet`: a page shown for the first time is laid out on the
// next frame, so a test clicks only once its target stands where the user sees it.
function liesInside(item, sheet) {
    const at = item.mapToItem(sheet.contentItem, 0, 0)
    return at.x >= 0 && at.y >= 0 && at.x + item.width <= sheet.width && at.y + item.height <= sheet.height
}
