import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One item of a Smart Clean review section: its checkbox, its icon (an image, or the item's
// symbol), its name, a secondary line and its size. Only the checkbox reacts to the pointer.
Item {
    id: row

    property string name
    property string subtitle
    // The folder, when another row of the section has the same name.
    property string distinguishingPath
    property string sizeText
    property url iconSource
    property string iconSymbol
    property bool isSelected: false
    // Developer targets: the description wraps; paths stay on one line, shortened in the middle.
    property bool subtitleWraps: false

    signal toggled(bool selected)

    implicitHeight: Math.max(24, texts.implicitHeight) + 8

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        DesignCheckBox {
            objectName: "rowCheckBox"
            isOn: row.isSelected
            onClicked: row.toggled(!row.isSelected)
        }

        Item {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter

            Image {
                visible: row.iconSymbol === ""
                anchors.fill: parent
                source: row.iconSource
                sourceSize: Qt.size(56, 56)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
            }
            SymbolImage {
                visible: row.iconSymbol !== ""
                anchors.centerIn: parent
                name: row.iconSymbol
                size: Typography.caption
                color: Theme.secondary
            }
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            spacing: 1
            DesignText {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.name
                font.pixelSize: Typography.subheadline
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DesignText {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                wrapMode: row.subtitleWraps ? Text.Wrap : Text.NoWrap
                elide: row.subtitleWraps ? Text.ElideNone : Text.ElideMiddle
                maximumLineCount: row.subtitleWraps ? 100 : 1
            }
            DesignText {
                objectName: "rowLocation"
                Layout.fillWidth: true
                visible: row.distinguishingPath !== ""
                text: row.distinguishingPath
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }

        DesignText {
            objectName: "rowSize"
            text: row.sizeText
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
    }
}
