import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The capsule that says how a move to the Trash went: "Moved <bytes> to Trash" in green, or
// in orange how many items stayed, with what did go and a way to the reasons. It slides in
// from the top edge and fades.
Item {
    id: banner

    property bool shown: false
    property bool warning: false
    property string text
    property string detail

    signal detailsRequested()
    signal dismissRequested()

    implicitWidth: row.implicitWidth + 48
    implicitHeight: row.implicitHeight + 24
    width: implicitWidth
    height: implicitHeight
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on y { NumberAnimation { duration: Motion.settle; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: Motion.settle } }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.sheetBackdrop
    }
    LiquidGlassCapsuleModifier {
        anchors.fill: parent
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 12
        SymbolImage {
            name: banner.warning ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
            size: Typography.title3
            color: banner.warning ? Theme.orange : Theme.green
        }
        ColumnLayout {
            spacing: 1
            DesignText {
                objectName: "bannerText"
                text: banner.text
                font.pixelSize: Typography.callout
                font.weight: Font.Bold
            }
            DesignText {
                objectName: "bannerDetail"
                visible: text !== ""
                text: banner.detail
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
        ThemedButton {
            objectName: "bannerDetails"
            visible: banner.warning
            controlSize: "mini"
            text: "Details…"
            onClicked: banner.detailsRequested()
        }
        TooltipButton {
            objectName: "bannerDismiss"
            visible: banner.warning
            variant: "plain"
            symbol: "xmark"
            tip: "Dismiss"
            onClicked: banner.dismissRequested()
        }
    }
}
