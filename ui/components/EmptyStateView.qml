import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A state in place of a screen's content (never scanned, nothing found, filters match nothing,
// a permission missing): an icon badge, an optional tag, a title, a description and up to two
// buttons. Fills its parent and centres its content. Texts are optional when empty; an action is
// a function, and a button shows only when both its title and its function are given.
// `preset: EmptyStateView.FullDiskAccessRequired` fills in the permission state; set `action`.
Item {
    id: root

    enum Preset { Custom, FullDiskAccessRequired }
    property int preset: EmptyStateView.Custom
    readonly property bool fda: preset === EmptyStateView.FullDiskAccessRequired

    property string title: fda ? "Full Disk Access Required" : ""
    property string systemImage: fda ? "lock.shield.fill" : ""
    property string description: fda ? "Full Disk Access is required by the system to inspect protected Trash folders, system logs, and sandboxed application caches." : ""
    property string actionTitle: fda ? "Grant Access…" : ""
    property string actionIcon: fda ? "lock.open.fill" : ""
    property var action: null
    property string secondaryActionTitle
    property string secondaryActionIcon
    property var secondaryAction: null
    property color accentColor: fda ? Theme.orange : Theme.accent
    property string badgeText: fda ? "System Permission" : ""
    property string badgeIcon: fda ? "exclamationmark.shield.fill" : ""
    property color badgeColor: fda ? Theme.orange : Theme.accent
    property bool isPrimaryAction: fda

    // View-local: set when the view comes on screen, which plays the badge's bounce.
    property bool hasAppeared: false

    readonly property bool showsAction: actionTitle !== "" && typeof action === "function"
    readonly property bool showsSecondaryAction: secondaryActionTitle !== "" && typeof secondaryAction === "function"
    readonly property string firstButtonSymbol: ViewMath.defaultActionIcon(actionIcon, actionTitle)

    Component.onCompleted: hasAppeared = true

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 460)
        spacing: 0

        // Label
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 16

            Item {
                id: badge
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 72
                implicitHeight: 72

                SoftShadow {
                    anchors.fill: parent
                    cornerRadius: 36
                    blur: 10
                    offsetY: 4
                    color: root.accentColor
                    strength: 0.14
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 36
                    color: Theme.windowBackground
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 36
                    color: Theme.alpha(root.accentColor, 0.12)
                    border.width: 1
                    border.color: Theme.alpha(root.accentColor, 0.25)
                }
                SymbolImage {
                    id: badgeSymbol
                    anchors.centerIn: parent
                    name: root.systemImage
                    size: 32
                    color: root.accentColor
                    transformOrigin: Item.Bottom
                }

                SequentialAnimation {
                    id: bounce
                    NumberAnimation { target: badgeSymbol; property: "scale"; to: 1.18; duration: Motion.quick; easing.type: Easing.OutQuad }
                    NumberAnimation { target: badgeSymbol; property: "scale"; to: 1.0; duration: Motion.gentle; easing.type: Easing.OutBack; easing.overshoot: 2.2 }
                }
                Connections {
                    target: root
                    function onHasAppearedChanged() {
                        if (!Motion.reduceMotion)
                            bounce.restart()
                    }
                }
            }

            Item {
                visible: root.badgeText !== ""
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: tagRow.implicitWidth + 20
                implicitHeight: tagRow.implicitHeight + 8

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.alpha(root.badgeColor, 0.14)
                    border.width: 1
                    border.color: Theme.alpha(root.badgeColor, 0.25)
                }
                Row {
                    id: tagRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.badgeIcon !== "" ? root.badgeIcon : "checkmark.circle.fill"
                        size: Typography.caption2
                        color: root.badgeColor
                    }
                    DesignText {
                        objectName: "emptyStateTag"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.badgeText
                        font.pixelSize: Typography.caption2
                        font.weight: Font.DemiBold
                        color: root.badgeColor
                    }
                }
            }

            DesignText {
                objectName: "emptyStateTitle"
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: Typography.title3
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        // Description
        DesignText {
            objectName: "emptyStateDescription"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4 + 8
            Layout.preferredWidth: Math.min(implicitWidth, 380)
            text: root.description
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.2
        }

        // Actions
        Row {
            visible: root.showsAction || root.showsSecondaryAction
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8 + 12
            spacing: 12

            ThemedButton {
                objectName: "emptyStateAction"
                visible: root.showsAction
                text: root.actionTitle
                symbol: root.firstButtonSymbol
                variant: root.isPrimaryAction ? "prominent" : "bordered"
                tint: root.accentColor
                onClicked: root.action()
            }
            ThemedButton {
                objectName: "emptyStateSecondaryAction"
                visible: root.showsSecondaryAction
                text: root.secondaryActionTitle
                symbol: root.secondaryActionIcon !== "" ? root.secondaryActionIcon : "arrow.clockwise"
                onClicked: root.secondaryAction()
            }
        }
    }
}
