pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The two-segment view picker of the Disk Explorer: the sunburst and the ranked list, each a
// symbol. The owner stores the mode picked.
Rectangle {
    id: picker

    property int viewMode: SpaceLensViewModel.Sunburst

    signal picked(int mode)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 24
    radius: 7
    color: Theme.alpha(Theme.ink, 0.06)
    border.width: 0.5
    border.color: Theme.alpha(Theme.ink, 0.1)

    DesignToolTip {
        visible: hover.hovered
        text: "Switch between Sunburst visual map and Ranked List breakdown"
    }
    HoverHandler { id: hover }

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: [
                { mode: SpaceLensViewModel.Sunburst, symbol: "circle.circle", name: "Sunburst" },
                { mode: SpaceLensViewModel.List, symbol: "list.bullet.rectangle", name: "List" }
            ]
            delegate: Rectangle {
                id: segment
                required property var modelData
                readonly property bool chosen: picker.viewMode === modelData.mode
                objectName: "viewMode" + modelData.name
                width: 32
                height: 20
                radius: 5
                color: chosen ? Theme.controlBackground : "transparent"
                border.width: chosen ? 0.5 : 0
                border.color: Theme.alpha(Theme.ink, 0.12)
                SymbolImage {
                    anchors.centerIn: parent
                    name: segment.modelData.symbol
                    size: Typography.callout
                    color: segment.chosen ? Theme.primary : Theme.secondary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.picked(segment.modelData.mode)
                }
            }
        }
    }
}
