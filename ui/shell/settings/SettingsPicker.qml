import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// A settings row with a pop-up menu of choices ({text, value}) on its trailing side. It shows the
// choice whose value equals `value` (nothing for a value that is not among them); choosing one
// emits picked(value) and the owner writes it.
SettingsRow {
    id: row

    property var choices: []
    property var value
    readonly property alias control: box

    signal picked(var value)

    function indexOfValue(v) {
        for (let i = 0; i < choices.length; ++i) {
            if (choices[i].value === v)
                return i
        }
        return -1
    }
    // Chooses the choice at `index` as the menu does.
    function choose(index) {
        if (index >= 0 && index < choices.length)
            picked(choices[index].value)
    }

    Item { Layout.fillWidth: true }
    ComboBox {
        id: box
        objectName: row.objectName + "Box"
        model: row.choices
        textRole: "text"
        currentIndex: row.indexOfValue(row.value)
        displayText: currentIndex >= 0 ? row.choices[currentIndex].text : ""
        implicitHeight: 24
        implicitWidth: Math.max(150, contentItem.implicitWidth + 40)
        font.pixelSize: Typography.callout
        onActivated: (index) => row.choose(index)

        contentItem: DesignText {
            leftPadding: 10
            rightPadding: 26
            text: box.displayText
            font.pixelSize: Typography.callout
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: SymbolImage {
            x: box.width - width - 6
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: Typography.caption
            color: Theme.secondary
        }
        background: Rectangle {
            radius: 6
            color: Theme.dark ? Qt.rgba(1, 1, 1, box.hovered ? 0.16 : 0.12) : Qt.rgba(1, 1, 1, 1)
            border.width: 0.5
            border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, box.hovered ? 0.22 : 0.16)
        }
        delegate: ItemDelegate {
            id: option
            required property int index
            required property var modelData
            width: box.popup.width - 8
            x: 4
            implicitHeight: 24
            highlighted: box.highlightedIndex === index
            contentItem: DesignText {
                leftPadding: 14
                text: option.modelData.text
                font.pixelSize: Typography.body
                color: option.highlighted ? "white" : Theme.primary
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 5
                color: option.highlighted ? Theme.accent : "transparent"
            }
        }
        popup: Popup {
            y: box.height + 2
            width: Math.max(box.width, 200)
            padding: 4
            implicitHeight: contentItem.implicitHeight + 8
            contentItem: ListView {
                cacheBuffer: 0 // built only in sight (see RowListView)
                clip: true
                implicitHeight: contentHeight
                model: box.popup.visible ? box.delegateModel : null
                currentIndex: box.highlightedIndex
            }
            background: Rectangle {
                radius: 8
                color: Theme.sheetBackdrop
                border.width: 0.5
                border.color: Theme.separator
            }
        }
    }
}
