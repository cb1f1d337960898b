// shot-size: 520 150
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: the busy indicator at the mini, small and regular sizes, in the secondary and the
// accent colour, beside text as the screens place it, and stopped (nothing drawn).
GalleryBackdrop {
    width: 520
    height: 150

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        SectionLabel { text: "mini 10 · small 14 · regular 18 · accent · stopped (blank)" }
        RowLayout {
            spacing: 24
            DesignBusyIndicator { implicitWidth: 10; implicitHeight: 10 }
            DesignBusyIndicator { implicitWidth: 14; implicitHeight: 14 }
            DesignBusyIndicator { implicitWidth: 18; implicitHeight: 18 }
            DesignBusyIndicator { implicitWidth: 18; implicitHeight: 18; color: Theme.accent }
            DesignBusyIndicator { implicitWidth: 18; implicitHeight: 18; running: false }
        }
        SectionLabel { text: "beside text" }
        RowLayout {
            spacing: 6
            DesignBusyIndicator { implicitWidth: 12; implicitHeight: 12 }
            DesignText {
                text: "Listening for permission change in the system settings..."
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
        }
    }
}
