pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The selection of the Smart Clean review by kind: a bar split into the kinds' shares (each
// shown kind at least 4 points wide; one faint bar while nothing is selected) above a legend of
// the three kinds with their selected bytes. `parts` is the view model's breakdown.
ColumnLayout {
    id: breakdown

    property var parts: []
    readonly property bool empty: {
        for (const part of parts) {
            if (part.bytes > 0)
                return false
        }
        return true
    }

    // The first and last kinds with a segment.
    readonly property int firstShown: {
        for (let i = 0; i < parts.length; ++i) {
            if (parts[i].bytes > 0)
                return i
        }
        return -1
    }
    readonly property int lastShown: {
        for (let i = parts.length - 1; i >= 0; --i) {
            if (parts[i].bytes > 0)
                return i
        }
        return -1
    }

    spacing: 8

    Item {
        objectName: "smartCleanBar"
        Layout.fillWidth: true
        implicitHeight: 8
        clip: true

        Rectangle {
            visible: breakdown.empty
            anchors.fill: parent
            radius: 4
            color: Theme.alpha(Theme.secondary, 0.15)
        }
        Row {
            id: segments
            visible: !breakdown.empty
            height: parent.height
            spacing: 2
            Repeater {
                model: breakdown.parts
                delegate: Item {
                    id: segment
                    required property var modelData
                    required property int index
                    // The bar's outer ends are round; inner ends are square.
                    readonly property bool first: index === breakdown.firstShown
                    readonly property bool last: index === breakdown.lastShown
                    readonly property color tint: Theme.named(modelData.colorName)
                    visible: modelData.bytes > 0
                    height: segments.height
                    width: Math.max(modelData.share * segments.parent.width, 4)
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: segment.tint
                    }
                    Rectangle {
                        visible: !segment.first
                        width: parent.width / 2
                        height: parent.height
                        color: segment.tint
                    }
                    Rectangle {
                        visible: !segment.last
                        x: parent.width / 2
                        width: parent.width / 2
                        height: parent.height
                        color: segment.tint
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: breakdown.parts
            delegate: LayoutHolder {
                id: legend
                required property var modelData
                RowLayout {
                    anchors.fill: parent
                    spacing: 4
                    Rectangle {
                        implicitWidth: 7
                        implicitHeight: 7
                        radius: 3.5
                        color: Theme.named(legend.modelData.colorName)
                    }
                    DesignText {
                        text: legend.modelData.label + ":"
                        font.pixelSize: Typography.caption2
                        color: Theme.secondary
                    }
                    DesignText {
                        objectName: "legendBytes"
                        text: ViewMath.formatBytes(legend.modelData.bytes)
                        font.pixelSize: Typography.caption2
                        font.weight: Font.Medium
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
    }
}
