import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One scanned category while the full scan runs: waiting, being inspected (with an accent
// outline), or finished with its byte total. It reacts to no pointer.
Item {
    id: card

    property int category
    property string status: "pending" // "pending" | "scanning" | "completed"
    property string statusLine
    property string bytesText
    property double bytes: 0

    readonly property color tint: Theme.categoryTint(category)
    readonly property bool completed: status === "completed"
    readonly property color badgeColor: status === "scanning" ? Theme.accent : completed ? Theme.green : Theme.ink

    implicitHeight: row.implicitHeight + 32

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
    }
    Rectangle {
        objectName: "scanningOutline"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.alpha(Theme.accent, 0.4)
        opacity: card.status === "scanning" ? 1 : 0
        Behavior on opacity { SettleAnimation {} }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.alpha(card.tint, 0.12)
            SymbolImage {
                anchors.centerIn: parent
                name: SidebarRules.symbol(card.category)
                size: Typography.title3
                color: card.tint
            }
        }
        // The texts take the width the badge leaves them, so that the badge stays whole in a
        // narrow window. (One line each: a line that wraps would change the card's height
        // while its own layout places it.)
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: SidebarRules.title(card.category)
                font.pixelSize: Typography.body
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            DesignText {
                objectName: "cardStatus"
                Layout.fillWidth: true
                text: card.statusLine
                font.pixelSize: Typography.caption2
                color: card.status === "scanning" ? Theme.accent : Theme.secondary
                elide: Text.ElideRight
            }
        }

        Rectangle {
            id: badge
            objectName: "statusBadge"
            Layout.minimumWidth: implicitWidth
            implicitWidth: badgeRow.implicitWidth + 16
            implicitHeight: badgeRow.implicitHeight + 8
            radius: height / 2
            color: Theme.alpha(card.badgeColor, card.status === "pending" ? 0.04 : card.completed ? 0.1 : 0.12)
            border.width: card.status === "pending" ? 0 : card.completed ? 0.5 : 0.8
            border.color: Theme.alpha(card.badgeColor, card.completed ? 0.25 : 0.35)

            Row {
                id: badgeRow
                objectName: "badgeContent"
                anchors.centerIn: parent
                spacing: card.status === "scanning" ? 5 : 4
                DesignBusyIndicator {
                    implicitWidth: 10
                    implicitHeight: 10
                    visible: card.status === "scanning"
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.accent
                }
                SymbolImage {
                    id: check
                    visible: card.completed
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle.fill"
                    size: Typography.caption
                    color: Theme.green
                }
                DesignText {
                    objectName: "badgeText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.status === "pending" ? "Waiting"
                        : card.status === "scanning" ? "Analyzing"
                        : card.bytes >= 1 ? card.bytesText : "Clean"
                    font.pixelSize: card.completed ? Typography.caption : Typography.caption2
                    font.weight: card.status === "pending" ? Font.Normal : Font.DemiBold
                    color: card.status === "pending" ? Theme.tertiary
                         : card.status === "scanning" ? Theme.accent
                         : card.bytes >= 1 ? Theme.primary : Theme.green
                }
            }

            // The completed badge comes in by fading and growing.
            ParallelAnimation {
                id: badgeEntrance
                NumberAnimation { target: badge; property: "opacity"; from: 0; to: 1; duration: Motion.settle }
                NumberAnimation { target: badge; property: "scale"; from: Motion.fadeScaleScale; to: 1; duration: Motion.settle; easing.type: Easing.OutCubic }
            }
            SequentialAnimation {
                id: checkBounce
                NumberAnimation { target: check; property: "scale"; to: 1.3; duration: Motion.quick }
                NumberAnimation { target: check; property: "scale"; to: 1; duration: Motion.settle; easing.type: Easing.OutBack }
            }
        }
    }

    onCompletedChanged: if (completed) badgeEntrance.restart()
    onBytesChanged: if (completed) checkBounce.restart()
}
