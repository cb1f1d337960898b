import QtQuick
import Tallowbracken

// Rows of one height inside a scrolling page that are built only while they are in sight: the
// area is as tall as all its rows, and a list inside it covers the part the page shows, so a
// section of thousands of rows costs the rows on screen. `viewport` is the page's Flickable.
Item {
    id: area

    required property Flickable viewport
    property alias model: list.model
    property alias delegate: list.delegate
    property real rowHeight: 36
    property real spacing: 8
    readonly property int count: list.count

    implicitHeight: count > 0 ? count * rowHeight + (count - 1) * spacing : 0

    // Where the area stands in the page, refreshed whenever the page scrolls or changes size
    // (a section opening above moves it).
    readonly property real pageY: {
        viewport.contentY
        viewport.contentHeight
        viewport.height
        area.height
        return area.mapToItem(viewport.contentItem, 0, 0).y
    }
    readonly property real shownTop: Math.max(0, Math.min(height, viewport.contentY - pageY))
    readonly property real shownBottom: Math.max(0, Math.min(height, viewport.contentY + viewport.height - pageY))

    ListView {
        id: list
        objectName: area.objectName + "List"
        y: area.shownTop
        width: area.width
        height: Math.max(1, area.shownBottom - area.shownTop)
        interactive: false
        spacing: area.spacing
        cacheBuffer: 0
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds

        function follow() {
            contentY = originY + area.shownTop
        }
        Connections {
            target: area
            function onShownTopChanged() { list.follow() }
        }
        onCountChanged: Qt.callLater(follow)
        Component.onCompleted: follow()
    }
}
