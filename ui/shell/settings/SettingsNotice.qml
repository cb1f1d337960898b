import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A warning box of the settings window: a triangle and the text in orange, and below the text
// whatever the user can do about it (the box's children).
SettingsSection {
    id: notice

    property string text
    property string rowObjectName
    property string textObjectName
    default property alias actions: column.data

    SettingsRow {
        objectName: notice.rowObjectName
        visible: notice.visible
        separated: false
        implicitHeight: visible ? Math.max(26, column.implicitHeight + 8) : 0
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            name: "exclamationmark.triangle.fill"
            size: Typography.caption
            color: Theme.orange
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: 6
            DesignText {
                objectName: notice.textObjectName
                Layout.fillWidth: true
                text: notice.text
                font.pixelSize: Typography.caption
                color: Theme.orange
                wrapMode: Text.Wrap
            }
        }
    }
}
