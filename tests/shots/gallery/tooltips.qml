// shot-size: 640 200
import QtQuick
import Tallowbracken

// Gallery: tooltips over a toolbar button and a capsule, in the appearance (they were white
// boxes with black text in both).
GalleryBackdrop {
    width: 640
    height: 200

    SectionLabel {
        x: 24
        y: 20
        text: "Tooltips over a button and a capsule"
    }
    TooltipButton {
        id: rescan
        x: 140
        y: 130
        symbol: "arrow.clockwise"
        DesignToolTip {
            visible: true
            delay: 0
            text: "Rescan this folder"
        }
    }
    TintedCapsuleButton {
        x: 380
        y: 130
        text: "Limited Access"
        DesignToolTip {
            visible: true
            delay: 0
            text: "Full Disk Access is needed to inspect protected system folders"
        }
    }
}
