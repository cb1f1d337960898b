import QtQuick
import Tallowbracken

// The glass surface that cards, rows, sheets and badges sit on: a frosted fill with a light
// sheen, a rim that is bright at the top-leading edge, and a soft shadow. Lay it behind the
// content (anchors.fill). `isHovered` is kept by the user; it shows only when `interactive`.
Item {
    id: root

    property int shape: LiquidGlassShape.Rounded
    property real cornerRadius: 12
    property bool isHovered: false
    property bool interactive: false

    readonly property bool dark: Theme.dark
    readonly property bool highlighted: isHovered && interactive
    readonly property real outlineRadius: {
        const half = Math.min(width, height) / 2
        return shape === LiquidGlassShape.Rounded ? Math.min(cornerRadius, half) : half
    }

    // The opacities of the design tables, by shape, appearance and highlight.
    readonly property real sheenTop: shape === LiquidGlassShape.Circle
        ? (dark ? (highlighted ? 0.16 : 0.08) : (highlighted ? 0.42 : 0.28))
        : (dark ? (highlighted ? 0.12 : 0.06) : (highlighted ? 0.35 : 0.22))
    readonly property real sheenBottom: shape === LiquidGlassShape.Circle ? (dark ? 0.02 : 0.06) : (dark ? 0.01 : 0.04)
    readonly property real capsuleFill: dark ? (highlighted ? 0.12 : 0.06) : (highlighted ? 0.08 : 0.04)
    readonly property real rimTop: dark ? (highlighted ? 0.55 : 0.38) : (highlighted ? 0.85 : 0.65)
    readonly property real rimMiddle: dark ? 0.08 : 0.15
    readonly property real rimEnd: highlighted ? (dark ? 0.35 : 0.25) : 0
    readonly property real rimWidth: shape === LiquidGlassShape.Circle ? (highlighted ? 1.2 : 0.85) : (highlighted ? 1.0 : 0.75)

    // What is drawn follows the values above with the quick motion token.
    property real shownSheenTop: sheenTop
    property real shownRimTop: rimTop
    property real shownRimEnd: rimEnd
    property real shownRimWidth: rimWidth
    Behavior on shownSheenTop { NumberAnimation { duration: Motion.quick } }
    Behavior on shownRimTop { NumberAnimation { duration: Motion.quick } }
    Behavior on shownRimEnd { NumberAnimation { duration: Motion.quick } }
    Behavior on shownRimWidth { NumberAnimation { duration: Motion.quick } }

    // A circle is drawn as the largest circle centred in the item.
    readonly property real surfaceWidth: shape === LiquidGlassShape.Circle ? Math.min(width, height) : width
    readonly property real surfaceHeight: shape === LiquidGlassShape.Circle ? Math.min(width, height) : height

    Item {
        id: surface
        anchors.centerIn: parent
        width: root.surfaceWidth
        height: root.surfaceHeight

        SoftShadow {
            anchors.fill: parent
            cornerRadius: root.outlineRadius
            blur: 6
            offsetY: 2
            // A shadow follows the coverage of what casts it; the capsule's fill is nearly clear.
            strength: (root.dark ? 0.2 : 0.06) * (root.shape === LiquidGlassShape.Capsule ? 0.25 : 1)
        }

        // Capsule: one translucent fill of the primary colour.
        Rectangle {
            visible: root.shape === LiquidGlassShape.Capsule
            anchors.fill: parent
            radius: root.outlineRadius
            color: Theme.alpha(Theme.ink, root.capsuleFill)
            Behavior on color { ColorAnimation { duration: Motion.quick } }
        }

        // Rounded and circle: the material with a sheen over it.
        Rectangle {
            visible: root.shape !== LiquidGlassShape.Capsule
            anchors.fill: parent
            radius: root.outlineRadius
            color: Theme.material
        }
        Rectangle {
            visible: root.shape !== LiquidGlassShape.Capsule
            anchors.fill: parent
            radius: root.outlineRadius
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, root.shownSheenTop) }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, root.sheenBottom) }
            }
        }

        GradientRim {
            visible: root.shape !== LiquidGlassShape.Capsule
            anchors.fill: parent
            radius: root.outlineRadius
            lineWidth: root.shownRimWidth
            topColor: Qt.rgba(1, 1, 1, root.shownRimTop)
            middleColor: Qt.rgba(1, 1, 1, root.rimMiddle)
            bottomColor: Theme.alpha(Theme.accent, root.shownRimEnd)
        }

        Rectangle {
            visible: root.shape === LiquidGlassShape.Capsule
            anchors.fill: parent
            radius: root.outlineRadius
            color: "transparent"
            border.width: 0.5
            border.color: root.highlighted ? Theme.alpha(Theme.accent, 0.4)
                                           : Qt.rgba(1, 1, 1, root.dark ? 0.15 : 0.28)
            Behavior on border.color { ColorAnimation { duration: Motion.quick } }
        }
    }
}
