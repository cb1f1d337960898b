import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken

// One diagnostic card: a tinted symbol disc with the card's titles and a badge, the three-part
// bar with its legend, and at the bottom a line of text with the card's task button.
Item {
    id: card

    property string symbol
    property color tint: Theme.accent
    property string title
    property string subtitle
    property bool showsBadge: true
    property string badgeText
    property color badgeColor: Theme.accent
    property var segmentBytes: [0, 0, 0] // the bar's first two figures and its total
    property var legend: [] // [{label, bytes}] blue, orange, green
    property string footerTitle
    property string footerSubtitle
    property string buttonTitle
    property string buttonSymbol
    property real buttonWidth: 80
    property bool buttonRunning: false
    property bool buttonEnabled: true
    property var barWidths: function(width) { return [2, 2, 2] }

    signal buttonClicked()

    implicitHeight: Math.max(220, column.implicitHeight + 48)

    HoverHandler { id: hover }

    LiquidGlassModifier {
        anchors.fill: parent
        shape: LiquidGlassShape.Rounded
        cornerRadius: 12
        isHovered: hover.hovered
        interactive: true
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: Theme.alpha(card.tint, 0.12)
                border.width: 1
                border.color: Theme.alpha(card.tint, 0.25)
                SymbolImage { anchors.centerIn: parent; name: card.symbol; size: 18; color: card.tint }
            }
            ColumnLayout {
                spacing: 2
                DesignText { text: card.title; font.pixelSize: Typography.headline; font.weight: Font.Bold }
                DesignText { text: card.subtitle; font.pixelSize: Typography.caption2; color: Theme.secondary }
            }
            Item { Layout.fillWidth: true }
            Item {
                objectName: "cardBadge"
                // Hidden by opacity, not by visibility: a badge that appears in a card already
                // laid out at its final width is otherwise left where the layout never placed it.
                opacity: card.showsBadge ? 1 : 0
                implicitWidth: badgeRow.implicitWidth + 20
                implicitHeight: badgeRow.implicitHeight + 8
                LiquidGlassCapsuleModifier { anchors.fill: parent }
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    Rectangle { width: 6; height: 6; radius: 3; color: card.badgeColor; anchors.verticalCenter: parent.verticalCenter }
                    DesignText {
                        objectName: "cardBadgeText"
                        text: card.badgeText
                        font.pixelSize: Typography.caption
                        font.weight: Font.Bold
                        color: card.badgeColor
                    }
                }
            }
        }

        MaintenanceSegmentedBar {
            id: segmented
            Layout.fillWidth: true
            widths: card.barWidths(width)
        }

        Row {
            spacing: 16
            Repeater {
                model: card.legend
                Row {
                    required property var modelData
                    required property int index
                    spacing: 4
                    Rectangle {
                        width: 6; height: 6; radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: [Theme.blue, Theme.orange, Theme.green][index]
                    }
                    DesignText { text: modelData.label; font.pixelSize: Typography.caption2; color: Theme.secondary }
                    DesignText {
                        text: ViewMath.formatBytes(modelData.bytes)
                        font.pixelSize: Typography.caption2
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                DesignText {
                    objectName: "cardFooterTitle"
                    text: card.footerTitle
                    font.pixelSize: Typography.caption
                    font.weight: Font.Bold
                    color: Theme.secondary
                }
                DesignText { text: card.footerSubtitle; font.pixelSize: Typography.caption2; color: Theme.tertiary }
            }
            Item { Layout.fillWidth: true }
            ThemedButton {
                objectName: "cardButton"
                variant: "prominent"
                controlSize: "small"
                implicitWidth: Math.max(card.buttonWidth, contentItem.implicitWidth + leftPadding + rightPadding)
                text: card.buttonRunning ? "" : card.buttonTitle
                symbol: card.buttonRunning ? "" : card.buttonSymbol
                enabled: card.buttonEnabled && !card.buttonRunning
                onClicked: card.buttonClicked()
                DesignBusyIndicator {
                    anchors.centerIn: parent
                    visible: card.buttonRunning
                    width: 14; height: 14
                }
            }
        }
    }
}
