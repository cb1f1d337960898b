// shot-size: 1000 560
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: rolling byte counters after their count (sizes and colours of the screens) and the celebration burst at 0.15, 0.45 and 0.9 seconds.
GalleryBackdrop {
    width: 1000
    height: 560

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        SectionLabel { text: "Rolling byte counters: 12.4 GB · 0 · negative · 1000 bytes" }
        Row {
            spacing: 36
            RollingBytesCounter { targetBytes: 13314398617.6; font.pixelSize: 40; font.weight: Font.Bold; color: Theme.accent }
            RollingBytesCounter { targetBytes: 0; font.pixelSize: Typography.title; font.weight: Font.Bold }
            RollingBytesCounter { targetBytes: -42; font.pixelSize: Typography.title2 }
            RollingBytesCounter { targetBytes: 1000; font.pixelSize: Typography.title2; color: Theme.green }
        }

        SectionLabel { text: "Celebration burst, 260 × 260: at 0.15 s · 0.45 s · 0.9 s" }
        Row {
            spacing: 24
            Repeater {
                model: [0.15, 0.45, 0.9]
                delegate: Rectangle {
                    required property real modelData
                    width: 260; height: 260; radius: 16
                    color: Theme.alpha(Theme.ink, 0.03)
                    border.width: 1; border.color: Theme.separator
                    SymbolImage { anchors.centerIn: parent; name: "checkmark.circle.fill"; size: 48; color: Theme.green }
                    CelebrationBurstView { anchors.fill: parent; previewElapsed: parent.modelData }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
