import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The settings window's tabs: a symbol over a label for each, the chosen one highlighted.
RowLayout {
    id: bar

    property var tabs: []   // [{title, symbol}]
    property int currentIndex: 0

    signal chosen(int index)

    spacing: 4

    Repeater {
        model: bar.tabs
        delegate: Item {
            id: tab
            required property int index
            required property var modelData
            readonly property bool selected: index === bar.currentIndex
            objectName: "settingsTab" + index
            implicitWidth: Math.max(72, label.implicitWidth + 20)
            implicitHeight: 50

            HoverHighlight {
                anchors.fill: parent
                radius: 7
                hovered: mouse.containsMouse && !tab.selected
                pressed: mouse.pressed
                color: tab.selected ? Theme.alpha(Theme.ink, Theme.dark ? 0.1 : 0.07)
                                    : (pressed ? Theme.pressedFill : hovered ? Theme.hoverFill : "transparent")
            }
            Column {
                anchors.centerIn: parent
                spacing: 3
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: tab.modelData.symbol
                    size: 17
                    color: tab.selected ? Theme.accent : Theme.secondary
                }
                DesignText {
                    id: label
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tab.modelData.title
                    font.pixelSize: Typography.callout
                    color: tab.selected ? Theme.accent : Theme.secondary
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.chosen(tab.index)
            }
        }
    }
}
