import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// One stage of the Smart Clean run: its symbol and title, drawn by its status (pending: a faint
// dot; active: a spinner and an outline in the stage's colour; completed: a green check).
Item {
    id: card

    property string symbol
    property color tint: Theme.accent
    property string title
    property int status: SmartCleanViewModel.Pending

    readonly property bool active: status === SmartCleanViewModel.Active
    readonly property bool completed: status === SmartCleanViewModel.Completed

    implicitHeight: row.implicitHeight + 16
    implicitWidth: row.implicitWidth + 24

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1.5
        border.color: card.active ? Theme.alpha(card.tint, 0.4) : "transparent"
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        SymbolImage {
            Layout.preferredWidth: 18
            name: card.symbol
            size: Typography.caption
            color: card.tint
        }
        DesignText {
            objectName: "stageTitle"
            text: card.title
            font.pixelSize: Typography.caption
            font.weight: card.active ? Font.DemiBold : Font.Normal
            color: card.status === SmartCleanViewModel.Pending ? Theme.secondary : Theme.primary
            Layout.fillWidth: true
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Item {
            implicitWidth: 12
            implicitHeight: 12
            Rectangle {
                objectName: "stagePending"
                visible: card.status === SmartCleanViewModel.Pending
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                color: Theme.alpha(Theme.secondary, 0.25)
            }
            ProgressArc {
                objectName: "stageSpinner"
                visible: card.active
                anchors.fill: parent
                from: 0
                to: 0.7
                lineWidth: 2
                color: Theme.secondary
                RotationAnimation on rotation {
                    running: card.active && !Motion.reduceMotion
                    loops: Animation.Infinite
                    from: 0
                    to: 360
                    duration: 900
                }
            }
            SymbolImage {
                objectName: "stageDone"
                visible: card.completed
                anchors.centerIn: parent
                name: "checkmark.circle.fill"
                size: Typography.caption
                color: Theme.green
            }
        }
    }
}
