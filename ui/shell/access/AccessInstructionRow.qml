import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One numbered instruction: the number centred in an 18-point circle, then the text (our own
// inline Markdown, so **spans** are bold), which wraps and never truncates.
RowLayout {
    id: row

    property string number
    property string text
    property color numberColor: Theme.accent
    property color circleColor: Theme.alpha(Theme.accent, 0.12)
    property int numberSize: Typography.caption2

    Layout.fillWidth: true
    spacing: 8

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 18
        Layout.preferredHeight: 18
        radius: 9
        color: row.circleColor
        DesignText {
            anchors.centerIn: parent
            text: row.number
            font.pixelSize: row.numberSize
            font.bold: true
            color: row.numberColor
        }
    }
    DesignText {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
        text: row.text
        textFormat: Text.MarkdownText
        font.pixelSize: Typography.callout
        color: Theme.secondary
        wrapMode: Text.Wrap
    }
}
