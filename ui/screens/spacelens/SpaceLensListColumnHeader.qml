import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The ranked list's column header: NAME, PROPORTION, SHARE, SIZE and ACTIONS over the cells of
// its rows (the list skeleton shows it too).
Rectangle {
    implicitHeight: row.implicitHeight + 12
    color: Theme.controlBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 16
        Repeater {
            model: [
                { text: "NAME", width: 260, align: Text.AlignLeft },
                { text: "PROPORTION", width: -1, align: Text.AlignLeft },
                { text: "SHARE", width: 52, align: Text.AlignRight },
                { text: "SIZE", width: 84, align: Text.AlignRight },
                { text: "ACTIONS", width: 154, align: Text.AlignHCenter }
            ]
            delegate: DesignText {
                required property var modelData
                Layout.preferredWidth: modelData.width > 0 ? modelData.width : -1
                Layout.fillWidth: modelData.width < 0
                horizontalAlignment: modelData.align
                text: modelData.text
                font.pixelSize: 10
                font.weight: Font.Bold
                color: Theme.secondary
            }
        }
    }
}
