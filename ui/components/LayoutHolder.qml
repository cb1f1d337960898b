import QtQuick

// The root of what a Loader or a Repeater makes when that is a layout: a plain item around it,
// as large as the layout asks, the layout filling it. A screen is built between frames, and the
// state can move on while it builds, so that a loader or a repeater inside drops an item it was
// still making. Qt Quick's layouts do not survive being taken down half made (a layout asks its
// half-destroyed parent layout to lay out again, and the program crashes); a plain item does.
Item {
    implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
    implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
}
