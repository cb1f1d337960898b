import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A context or pop-up menu on the glass surface. Fill it with DesignMenuItem and MenuSeparator.
Menu {
    id: menu

    // The entries' texts mark their access keys ("&Quit"), shown underlined: the menu bar's
    // menus. Other menus show their texts as they are (they may hold names with an "&").
    property bool accessKeys: false

    // As wide as its widest entry, and never wider than the window it opens in (which keeps it
    // inside: the menu moves in from an edge it would cross).
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }
    readonly property real windowWidth: frame.Window.width > 0 ? frame.Window.width : Infinity

    padding: 5
    implicitWidth: Math.min(Math.max(190, Math.ceil(widestEntry) + leftPadding + rightPadding), windowWidth - 16)

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quick }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
    }

    background: Item {
        id: frame
        implicitWidth: 190
        Rectangle {
            anchors.fill: parent
            radius: 8
            // Opaque: what lies behind a menu must not show through its text.
            color: Theme.controlBackground
        }
        LiquidGlassModifier {
            anchors.fill: parent
            cornerRadius: 8
        }
    }

    delegate: DesignMenuItem {}
}
