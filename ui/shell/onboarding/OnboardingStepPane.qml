import QtQuick
import Tallowbracken

// One step's page in the onboarding's content area. It moves in from `enterEdge` and out to
// `exitEdge` (-1 the leading edge, 1 the trailing edge), fading as it goes, with the standard
// motion; with reduced motion it simply appears and disappears.
Item {
    id: pane

    property bool shown: false
    property int enterEdge: 1
    property int exitEdge: 1
    default property alias content: holder.data

    property real offset: 0

    visible: shown || opacity > 0
    opacity: shown ? 1 : 0
    clip: true

    Item {
        id: holder
        x: pane.offset
        width: pane.width
        height: pane.height
    }

    onShownChanged: {
        slide.stop()
        if (shown) {
            offset = enterEdge * width
            slide.to = 0
        } else {
            offset = 0
            slide.to = exitEdge * width
        }
        slide.start()
    }

    Behavior on opacity { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }
    NumberAnimation {
        id: slide
        target: pane
        property: "offset"
        duration: Motion.standard
        easing.type: Easing.OutCubic
    }
}
