import QtQuick
import Tallowbracken

// A dashed outline of a rounded rectangle, drawn inside the item's bounds.
PaintedDashedFrame {
    radius: 8
    lineWidth: 1.5
    color: Theme.alpha(Theme.accent, 0.25)
    // Dash and gap lengths in points.
    dash: 6
    gap: 4
}
