pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// What the list mode shows while the first tree is on its way: the filter bar, the column
// header and ten placeholder rows on the list's columns, pulsing. No data, no controls.
ColumnLayout {
    id: skeleton

    property bool pulse: false

    spacing: 0

    SpaceLensSkeletonPulse {
        id: breathing
        running: skeleton.pulse
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 28 + 24
        color: Theme.controlBackground
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 16
            Rectangle {
                implicitWidth: 240
                implicitHeight: 28
                radius: 6
                color: Theme.alpha(Theme.ink, 0.04)
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; size: Typography.caption; color: Theme.tertiary }
                    DesignText { anchors.verticalCenter: parent.verticalCenter; text: "Filter items by name..."; font.pixelSize: Typography.caption; color: Theme.tertiary }
                }
            }
            Item { Layout.fillWidth: true }
            SpaceLensBusyCapsule {
                color: "transparent"
                text: "Analyzing hierarchy…"
            }
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
    SpaceLensListColumnHeader { Layout.fillWidth: true }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

    Repeater {
        model: [
            { width: 160, share: 0.8 }, { width: 120, share: 0.6 }, { width: 200, share: 0.45 },
            { width: 140, share: 0.35 }, { width: 180, share: 0.25 }, { width: 110, share: 0.18 },
            { width: 150, share: 0.12 }, { width: 190, share: 0.09 }, { width: 130, share: 0.05 },
            { width: 170, share: 0.03 }
        ]
        delegate: Item {
            id: placeholder
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: 44
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 22
                anchors.rightMargin: 22
                spacing: SpaceLensListColumns.spacing
                RowLayout {
                    Layout.preferredWidth: SpaceLensListColumns.nameWidth
                    Layout.maximumWidth: SpaceLensListColumns.nameWidth
                    Layout.minimumWidth: SpaceLensListColumns.nameMinimumWidth
                    Layout.fillWidth: true
                    spacing: 12
                    SpaceLensSkeletonBar { pulse: breathing; radius: 4; implicitWidth: 8; implicitHeight: 8 }
                    SpaceLensSkeletonBar { pulse: breathing; implicitWidth: 20; implicitHeight: 18 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        SpaceLensSkeletonBar { pulse: breathing; implicitWidth: placeholder.modelData.width; implicitHeight: 13; rest: 0.07; peak: 0.14 }
                        SpaceLensSkeletonBar { pulse: breathing; implicitWidth: 50; implicitHeight: 9; rest: 0.04; peak: 0.08 }
                    }
                }
                Item {
                    id: track
                    Layout.fillWidth: true
                    Layout.minimumWidth: SpaceLensListColumns.proportionMinimumWidth
                    Layout.preferredWidth: SpaceLensListColumns.proportionMinimumWidth
                    implicitHeight: 12
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: track.width
                        height: 6
                        radius: 3
                        color: Theme.alpha(Theme.ink, 0.04)
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(placeholder.modelData.share * track.width, 4)
                        height: 6
                        radius: 3
                        color: Theme.alpha(Theme.accent, breathing.shade(0.12, 0.25))
                    }
                }
                Item {
                    Layout.preferredWidth: SpaceLensListColumns.shareWidth
                    implicitHeight: 12
                    SpaceLensSkeletonBar { anchors.right: parent.right; pulse: breathing; width: 42; height: 12; rest: 0.05; peak: 0.10 }
                }
                Item {
                    Layout.preferredWidth: SpaceLensListColumns.sizeWidth
                    implicitHeight: 14
                    SpaceLensSkeletonBar { anchors.right: parent.right; pulse: breathing; width: 60; height: 14; rest: 0.07; peak: 0.14 }
                }
                Item {
                    Layout.preferredWidth: SpaceLensListColumns.actionsWidth
                    implicitHeight: 20
                    Row {
                        anchors.centerIn: parent
                        spacing: 4
                        SpaceLensSkeletonBar { pulse: breathing; radius: 10; width: 20; height: 20; rest: 0.04; peak: 0.08 }
                        SpaceLensSkeletonBar { pulse: breathing; radius: 10; width: 20; height: 20; rest: 0.04; peak: 0.08 }
                    }
                }
            }
        }
    }
    Item { Layout.fillHeight: true }
}
