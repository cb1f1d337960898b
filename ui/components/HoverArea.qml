import QtQuick

// The pointer area of one of several neighbouring items (a bar's slices, a legend's entries) of
// which the owner keeps one hovered id. It reports `hoverReported(key)` when the pointer comes
// in and `hoverReported("")` when it goes, but only while `hoveredKey` still names this item:
// a pointer moving straight from one item into the next enters the next before it leaves this
// one, and clearing then would drop the next item's hover.
//
//   HoverArea {
//       anchors.fill: parent
//       key: segment.modelData.id
//       hoveredKey: card.hoveredSliceId
//       onHoverReported: (id) => card.sliceHovered(id)
//       onClicked: …
//   }
MouseArea {
    id: area

    required property string key
    property string hoveredKey

    signal hoverReported(string key)

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    onContainsMouseChanged: {
        if (containsMouse)
            hoverReported(key)
        else if (hoveredKey === key)
            hoverReported("")
    }
}
