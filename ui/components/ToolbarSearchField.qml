import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The search field of a destination's toolbar: `preferredWidth` wide where there is room, and
// never narrower than its whole prompt (the toolbar's subtitle gives way first).
SearchBarView {
    id: field

    property real preferredWidth: 290

    Layout.fillWidth: true
    Layout.minimumWidth: promptWidth
    Layout.maximumWidth: Math.max(preferredWidth, promptWidth)
    Layout.preferredWidth: Math.max(preferredWidth, promptWidth)
}
