// Whether `item` lies wholly inside `area`: a page shown for the first time is laid out on the
// next frame, so a test clicks only once its target stands where the user sees it.
function liesInside(item, area) {
    const at = item.mapToItem(area, 0, 0)
    return at.x >= 0 && at.y >= 0 && at.x + item.width <= area.width && at.y + item.height <= area.height
}
