pragma Singleton
import QtQuick
import Tallowbracken

// The colour tokens. Every colour is a light/dark pair chosen by `dark`, which follows the
// window palette (see Appearance). "X at opacity a" in the design is Theme.alpha(X, a).
QtObject {
    id: theme

    readonly property bool dark: Appearance.dark

    // The three palette tokens.
    readonly property color windowBackground: dark ? "#1f2024" : "#eceef2"
    readonly property color controlBackground: dark ? "#2a2b30" : "#ffffff"
    readonly property color subtleFill: alpha(ink, 0.06)

    // The "primary colour" as a fill base (pure black or white) and the text styles.
    readonly property color ink: dark ? "#ffffff" : "#000000"
    readonly property color primary: dark ? "#e6ffffff" : "#e0000000"
    readonly property color secondary: dark ? "#99ffffff" : "#85000000"
    readonly property color tertiary: dark ? "#52ffffff" : "#47000000"
    readonly property color separator: dark ? "#1fffffff" : "#1a000000"
    readonly property color accent: blue

    // The ultra-thin material: a frosted, translucent layer (no blur on this toolkit).
    readonly property color material: dark ? Qt.rgba(0.20, 0.21, 0.24, 0.62) : Qt.rgba(0.99, 0.99, 1.0, 0.62)
    // What a sheet lays under its glass so that the dimmed window behind stays quiet.
    readonly property color sheetBackdrop: dark ? Qt.rgba(0.13, 0.135, 0.155, 0.94) : Qt.rgba(0.955, 0.96, 0.97, 0.95)
    readonly property color modalDim: dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(0.05, 0.06, 0.1, 0.22)
    readonly property color hoverFill: alpha(ink, dark ? 0.07 : 0.05)
    readonly property color pressedFill: alpha(ink, dark ? 0.12 : 0.09)
    // A table's selected rows, and the outline of its current row while it has the keyboard.
    readonly property color selectedRowFill: alpha(accent, dark ? 0.28 : 0.16)
    readonly property color currentRowOutline: alpha(accent, 0.6)

    // The system colours.
    readonly property color blue: dark ? "#0a84ff" : "#007aff"
    readonly property color purple: dark ? "#bf5af2" : "#af52de"
    readonly property color teal: dark ? "#40c8e0" : "#30b0c7"
    readonly property color orange: dark ? "#ff9f0a" : "#ff9500"
    readonly property color red: dark ? "#ff453a" : "#ff3b30"
    readonly property color indigo: dark ? "#5e5ce6" : "#5856d6"
    readonly property color pink: dark ? "#ff375f" : "#ff2d55"
    readonly property color gray: dark ? "#98989d" : "#8e8e93"
    readonly property color mint: dark ? "#63e6e2" : "#00c7be"
    readonly property color green: dark ? "#30d158" : "#34c759"
    readonly property color yellow: dark ? "#ffd60a" : "#ffcc00"
    readonly property color cyan: dark ? "#64d2ff" : "#32ade6"
    readonly property color brown: dark ? "#ac8e68" : "#a2845e"

    // The celebration burst's six colours, in particle order.
    readonly property var burstColors: [yellow, green, mint, cyan, orange, purple]

    function alpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, c.a * a)
    }

    // A system colour by name ("blue", "secondary", …); unknown names give gray.
    function named(name) {
        switch (name) {
        case "blue": return blue
        case "purple": return purple
        case "teal": return teal
        case "orange": return orange
        case "red": return red
        case "indigo": return indigo
        case "pink": return pink
        case "gray": case "grey": return gray
        case "mint": return mint
        case "green": return green
        case "yellow": return yellow
        case "cyan": return cyan
        case "brown": return brown
        case "accent": return accent
        case "primary": return primary
        case "secondary": return secondary
        case "tertiary": return tertiary
        }
        return gray
    }

    // The tint of a destination (CleanCategory.tintColor), by raw value or declaration index.
    function categoryTint(category) {
        return named(ViewMath.categoryTintName(category))
    }
}
