import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A scanned category with something to reclaim: its symbol and byte figure, its title, and a bar
// of its share of the total that glows while the card is hovered. The card keeps its size when
// hovered. `share` comes from the presenter (0 for a total below 1).
DashboardCardFrame {
    id: card

    property int category: Destination.Caches
    property double reclaimableBytes: 0
    property double totalBytes: 0
    property double share: 0
    // A staggered entrance: the card fades in this many milliseconds after it is made. Below
    // zero (a Repeater hands the index -1 to a card whose row went while it was being made)
    // the card shows at once.
    property int entranceDelay: 0

    readonly property color tint: Theme.categoryTint(category)

    settleSpring: false
    hoverScale: 1

    opacity: 0
    Component.onCompleted: entrance.start()
    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: Motion.reduceMotion ? 0 : Math.max(0, card.entranceDelay) }
        NumberAnimation { target: card; property: "opacity"; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            SymbolImage {
                name: SidebarRules.symbol(card.category)
                size: Typography.title3
                color: card.tint
            }
            Item { Layout.fillWidth: true }
            RollingText {
                objectName: "cardBytes"
                text: ViewMath.formatBytes(card.reclaimableBytes)
                font.pixelSize: Typography.headline
                font.weight: Typography.headlineWeight
                color: Theme.primary
            }
        }

        DesignText {
            objectName: "cardTitle"
            text: SidebarRules.title(card.category)
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
        }

        Item {
            id: bar
            objectName: "shareBar"
            Layout.fillWidth: true
            implicitHeight: 4

            Rectangle {
                anchors.fill: parent
                radius: 2
                color: Theme.alpha(Theme.secondary, 0.12)
            }
            // The glow under the fill while hovered.
            Rectangle {
                x: fill.x - 1
                y: fill.y + 1
                width: fill.width + 2
                height: fill.height + 2
                radius: 3
                visible: fill.width > 0
                color: Theme.alpha(card.tint, card.isHovered ? 0.45 : 0)
                Behavior on color { ColorAnimation { duration: Motion.quick } }
            }
            Rectangle {
                id: fill
                objectName: "shareFill"
                width: Math.max(0, bar.width * card.share)
                height: 4
                radius: 2
                color: card.tint
            }
        }
    }
}
