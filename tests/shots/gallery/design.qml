// shot-size: 1100 720
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: colour tokens, type scale, glass surfaces in their states, badges, buttons.
GalleryBackdrop {
    width: 1100
    height: 720

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        SectionLabel { text: "Glass surfaces: rounded 12 · hovered+interactive · hovered only · rounded 999 · capsule · capsule hovered · circle · circle hovered" }
        Row {
            spacing: 18
            Repeater {
                model: [
                    { shape: LiquidGlassShape.Rounded, r: 12, h: false, i: false, w: 130 },
                    { shape: LiquidGlassShape.Rounded, r: 12, h: true, i: true, w: 130 },
                    { shape: LiquidGlassShape.Rounded, r: 12, h: true, i: false, w: 130 },
                    { shape: LiquidGlassShape.Rounded, r: 999, h: false, i: false, w: 130 },
                    { shape: LiquidGlassShape.Capsule, r: 0, h: false, i: true, w: 100 },
                    { shape: LiquidGlassShape.Capsule, r: 0, h: true, i: true, w: 100 },
                    { shape: LiquidGlassShape.Circle, r: 0, h: false, i: true, w: 72 },
                    { shape: LiquidGlassShape.Circle, r: 0, h: true, i: true, w: 72 }
                ]
                delegate: Item {
                    required property var modelData
                    width: modelData.w
                    height: 80
                    LiquidGlassModifier {
                        anchors.fill: parent
                        shape: parent.modelData.shape
                        cornerRadius: parent.modelData.r
                        isHovered: parent.modelData.h
                        interactive: parent.modelData.i
                    }
                    DesignText {
                        anchors.centerIn: parent
                        text: parent.modelData.h ? (parent.modelData.i ? "hover" : "hover, inert") : "rest"
                        font.pixelSize: Typography.callout
                        color: Theme.secondary
                    }
                }
            }
        }

        SectionLabel { text: "Capsule surface · shelf · badges" }
        Row {
            spacing: 18
            Item {
                width: 120; height: 30
                LiquidGlassCapsuleModifier { anchors.fill: parent }
                DesignText { anchors.centerIn: parent; text: "Capsule"; font.pixelSize: Typography.callout }
            }
            Item {
                width: 120; height: 30
                LiquidGlassCapsuleModifier { anchors.fill: parent; isHovered: true; interactive: true }
                DesignText { anchors.centerIn: parent; text: "Hovered"; font.pixelSize: Typography.callout }
            }
            Item {
                width: 260; height: 44
                LiquidGlassShelfModifier { anchors.fill: parent }
                DesignText { anchors.centerIn: parent; text: "Shelf: 12.4 GB reclaimed"; font.pixelSize: Typography.callout }
            }
            MavixBadgeStyle { anchors.verticalCenter: parent.verticalCenter; text: "Safe"; color: Theme.green }
            MavixBadgeStyle { anchors.verticalCenter: parent.verticalCenter; text: "Review Recommended"; color: Theme.orange }
            MavixBadgeStyle { anchors.verticalCenter: parent.verticalCenter; text: "Compact"; color: Theme.red; isCompact: true }
        }

        SectionLabel { text: "Buttons: bordered · prominent · destructive · plain · small · mini · disabled" }
        Row {
            spacing: 12
            ThemedButton { text: "Cancel" }
            ThemedButton { text: "Scan Again"; symbol: "arrow.clockwise" }
            ThemedButton { text: "Clean Selected"; variant: "prominent" }
            ThemedButton { text: "Move to Trash"; variant: "prominent"; tint: Theme.red; symbol: "trash.fill" }
            ThemedButton { text: "Cancel Analysis"; variant: "plain" }
            ThemedButton { text: "Small"; controlSize: "small" }
            ThemedButton { text: "Mini"; controlSize: "mini" }
            ThemedButton { text: "Disabled"; variant: "prominent"; enabled: false }
        }

        SectionLabel { text: "Type scale" }
        Row {
            spacing: 16
            Repeater {
                model: [["title", Typography.title], ["title2", Typography.title2], ["title3", Typography.title3],
                        ["headline", Typography.headline], ["body", Typography.body], ["callout", Typography.callout],
                        ["subheadline", Typography.subheadline], ["footnote", Typography.footnote],
                        ["caption", Typography.caption], ["caption2", Typography.caption2]]
                delegate: DesignText {
                    required property var modelData
                    anchors.bottom: parent.bottom
                    text: modelData[0]
                    font.pixelSize: modelData[1]
                    font.weight: modelData[0] === "headline" ? Typography.headlineWeight : Font.Normal
                }
            }
        }

        SectionLabel { text: "Destination tints" }
        Row {
            spacing: 10
            Repeater {
                model: ["Dashboard", "Smart Clean", "Disk Explorer", "Duplicates", "Large & Old Files",
                        "Caches & Junk", "Developer", "App Uninstaller", "Trash", "Maintenance"]
                delegate: Column {
                    required property string modelData
                    spacing: 4
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 34; height: 34; radius: 9
                        color: Theme.alpha(Theme.categoryTint(parent.modelData), 0.16)
                        Rectangle { anchors.centerIn: parent; width: 16; height: 16; radius: 8; color: Theme.categoryTint(parent.parent.modelData) }
                    }
                    DesignText { text: parent.modelData; font.pixelSize: Typography.caption2; color: Theme.secondary; width: 86; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                }
            }
        }

        SectionLabel { text: "Symbols (the whole table, an unknown name, letter circles)" }
        Flow {
            Layout.preferredWidth: 1052
            Layout.fillHeight: true
            spacing: 6
            Repeater {
                model: Symbols.names().concat(["no.such.symbol", "c.circle", "g.circle", "n.circle", "y.circle"])
                delegate: SymbolImage {
                    required property string modelData
                    name: modelData
                    size: 16
                    color: Symbols.isKnown(modelData) ? Theme.primary : Theme.red
                }
            }
        }
    }
}
