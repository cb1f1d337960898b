pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// What the sunburst mode shows while the first tree is on its way: faint pulsing rings around
// a disc naming the place being scanned, a status capsule, and an inspector of placeholder rows.
// No data, no controls.
RowLayout {
    id: skeleton

    property var location: ({})
    property bool pulse: false

    spacing: 0

    SpaceLensSkeletonPulse {
        id: breathing
        running: skeleton.pulse
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: Theme.windowBackground

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                id: ringArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 16
                Layout.minimumWidth: 288
                Layout.minimumHeight: 288
                readonly property real r0: Math.min(width, height) * 0.5 * 0.95 * 0.36

                SpaceLensSkeletonRings {
                    anchors.fill: parent
                    color: Theme.accent
                    phase: breathing.phase
                }
                Rectangle {
                    objectName: "skeletonDisc"
                    anchors.centerIn: parent
                    width: 2 * ringArea.r0
                    height: width
                    radius: width / 2
                    color: Theme.alpha(Theme.controlBackground, 0.7)
                    border.width: 0.5
                    border.color: Theme.alpha(Theme.ink, 0.1)
                    ColumnLayout {
                        anchors.centerIn: parent
                        width: parent.width - 16
                        spacing: 4
                        SymbolImage {
                            Layout.alignment: Qt.AlignHCenter
                            name: skeleton.location.icon || ""
                            size: Typography.title2
                            color: Theme.accent
                        }
                        DesignText {
                            objectName: "skeletonLocationName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: skeleton.location.name || ""
                            font.pixelSize: Typography.headline
                            font.weight: Font.Bold
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                        ProgressArc {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 2
                            implicitWidth: 14
                            implicitHeight: 14
                            lineWidth: 2
                            from: 0.1
                            to: 0.8
                            color: Theme.secondary
                            RotationAnimation on rotation {
                                running: !Motion.reduceMotion
                                from: 0
                                to: 360
                                duration: 900
                                loops: Animation.Infinite
                            }
                        }
                        DesignText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Analyzing…"
                            font.pixelSize: Typography.caption2
                            font.weight: Font.Bold
                            color: Theme.secondary
                        }
                    }
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
                implicitWidth: status.implicitWidth + 32
                implicitHeight: status.implicitHeight + 16
                radius: height / 2
                color: Theme.alpha(Theme.ink, 0.04)
                RowLayout {
                    id: status
                    anchors.centerIn: parent
                    spacing: 12
                    ProgressArc {
                        implicitWidth: 12
                        implicitHeight: 12
                        lineWidth: 1.5
                        from: 0.1
                        to: 0.8
                        color: Theme.secondary
                        RotationAnimation on rotation {
                            running: !Motion.reduceMotion
                            from: 0
                            to: 360
                            duration: 900
                            loops: Animation.Infinite
                        }
                    }
                    DesignText {
                        objectName: "skeletonStatus"
                        text: "Scanning " + (skeleton.location.name || "") + "…"
                        font.pixelSize: Typography.caption
                        font.weight: Font.Bold
                    }
                    DesignText {
                        text: "Building visual space layers"
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: Theme.separator
    }

    Rectangle {
        Layout.fillHeight: true
        Layout.preferredWidth: 380
        color: Theme.controlBackground

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    SpaceLensSkeletonBar { pulse: breathing; radius: 4; implicitWidth: 140; implicitHeight: 16 }
                    Item { Layout.fillWidth: true }
                    SpaceLensSkeletonBar { pulse: breathing; radius: 4; implicitWidth: 50; implicitHeight: 12; rest: 0.04; peak: 0.08 }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 28
                    radius: 6
                    color: Theme.alpha(Theme.ink, 0.04)
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; size: Typography.caption; color: Theme.tertiary }
                        DesignText { anchors.verticalCenter: parent.verticalCenter; text: "Filter items..."; font.pixelSize: Typography.caption; color: Theme.tertiary }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 2
                    spacing: 12
                    DesignText { Layout.fillWidth: true; text: "NAME"; font.pixelSize: 9; font.weight: Font.Bold; color: Theme.tertiary }
                    DesignText { Layout.preferredWidth: 96; horizontalAlignment: Text.AlignRight; text: "SIZE & SHARE"; font.pixelSize: 9; font.weight: Font.Bold; color: Theme.tertiary }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            Repeater {
                model: [130, 90, 160, 110, 140, 80, 120, 150]
                delegate: Item {
                    id: placeholder
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: 38
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        spacing: 12
                        SpaceLensSkeletonBar { pulse: breathing; radius: 4; implicitWidth: 8; implicitHeight: 8 }
                        SpaceLensSkeletonBar { pulse: breathing; implicitWidth: 18; implicitHeight: 16 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            SpaceLensSkeletonBar { pulse: breathing; implicitWidth: placeholder.modelData; implicitHeight: 12; rest: 0.07; peak: 0.14 }
                            SpaceLensSkeletonBar { pulse: breathing; radius: 1.5; implicitWidth: placeholder.modelData * 0.7; implicitHeight: 3; rest: 0.04; peak: 0.08 }
                        }
                        ColumnLayout {
                            Layout.preferredWidth: 60
                            spacing: 2
                            SpaceLensSkeletonBar { Layout.alignment: Qt.AlignRight; pulse: breathing; implicitWidth: 48; implicitHeight: 12; rest: 0.07; peak: 0.14 }
                            SpaceLensSkeletonBar { Layout.alignment: Qt.AlignRight; pulse: breathing; implicitWidth: 32; implicitHeight: 8; rest: 0.04; peak: 0.08 }
                        }
                        SpaceLensSkeletonBar { pulse: breathing; implicitWidth: 14; implicitHeight: 14; rest: 0.04; peak: 0.08 }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        height: 1
                        color: Theme.alpha(Theme.ink, 0.04)
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
