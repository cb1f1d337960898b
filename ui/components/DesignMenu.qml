import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A context or pop-up menu on the glass surface. Fill it with DesignMenuItem and MenuSeparator.
Menu {
    id: menu

    padding: 5
    implicitWidth: Math.max(190, contentItem.implicitWidth + leftPadding + rightPadding)

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.quick }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
    }

    background: Item {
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
