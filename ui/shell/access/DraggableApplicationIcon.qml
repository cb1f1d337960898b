import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The application's icon that the user drags into the system settings' file-access list: a drag
// carries one item, the program's file address. When `bouncing` starts, and each time it is shown
// again, it swings between `restScale` and `bounceScale` (and its accent shadow between the two
// radii and offsets), each way in 1.2 seconds, three times, and rests at the bounced size: a pulse
// that never ends would redraw the icon and its shadow for as long as the screen waits. With
// reduced motion it rests at the bounced size at once.
Item {
    id: root

    property real size: 72
    property bool bouncing: false
    property real restScale: 0.97
    property real bounceScale: 1.05
    property real restShadowRadius: 6
    property real bounceShadowRadius: 14
    property real restShadowOffsetY: 3
    property real bounceShadowOffsetY: 3
    property string helpText

    // 0 at rest, 1 bounced.
    property real swing: 0
    readonly property real phase: Motion.reduceMotion ? (bouncing ? 1 : 0) : swing
    readonly property bool pulsing: pulse.running

    implicitWidth: size
    implicitHeight: size

    SequentialAnimation {
        id: pulse
        running: root.bouncing && root.visible && !Motion.reduceMotion
        SequentialAnimation {
            loops: 3
            NumberAnimation { target: root; property: "swing"; from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root; property: "swing"; from: 1; to: 0; duration: 1200; easing.type: Easing.InOutQuad }
        }
        NumberAnimation { target: root; property: "swing"; from: 0; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
    }

    ApplicationIcon {
        id: icon
        anchors.centerIn: parent
        size: root.size
        scale: root.restScale + (root.bounceScale - root.restScale) * root.phase
        shadowColor: Theme.accent
        shadowStrength: 0.35
        shadowRadius: root.restShadowRadius + (root.bounceShadowRadius - root.restShadowRadius) * root.phase
        shadowOffsetY: root.restShadowOffsetY + (root.bounceShadowOffsetY - root.restShadowOffsetY) * root.phase

        Drag.active: dragHandler.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/uri-list": ShellInfo.applicationUrl.toString() })
    }

    DragHandler {
        id: dragHandler
        target: null
    }
    HoverHandler { id: hover }
    DesignToolTip {
        visible: hover.hovered && root.helpText !== ""
        text: root.helpText
    }
}
