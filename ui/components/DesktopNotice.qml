import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A strip that says when the desktop could not show or open an item (Desktop.notice), with a
// button that dismisses it. It also goes by itself after a few seconds.
Item {
    id: notice

    readonly property string text: Desktop.notice

    visible: text !== ""
    implicitHeight: visible ? row.implicitHeight + 16 : 0

    Timer {
        running: notice.visible
        interval: 6000
        onTriggered: Desktop.dismissNotice()
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        radius: 8
        color: Theme.alpha(Theme.orange, 0.14)
        border.width: 0.5
        border.color: Theme.alpha(Theme.orange, 0.4)

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 8
            SymbolImage {
                name: "exclamationmark.triangle.fill"
                size: 12
                color: Theme.orange
            }
            DesignText {
                objectName: "desktopNoticeText"
                Layout.fillWidth: true
                text: notice.text
                font.pixelSize: Typography.callout
                elide: Text.ElideMiddle
            }
            TooltipButton {
                objectName: "desktopNoticeDismiss"
                symbol: "xmark"
                variant: "plain"
                tip: "Dismiss"
                onClicked: Desktop.dismissNotice()
            }
        }
    }
}
