import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The sidebar's footer: the current volume's free space as a bar and a line, and the lifetime
// total of reclaimed bytes.
Item {
    id: footer

    property AppStateType appState
    readonly property var watched: appState ? [appState.volumeInfo.capacity, appState.volumeInfo.capacityUnknown,
                                               appState.lifetimeBytesReclaimed] : []
    readonly property real fraction: { watched; return SidebarRules.freeSpaceFraction(appState) }
    readonly property string freeText: { watched; return SidebarRules.freeSpaceText(appState) }
    readonly property string savedText: { watched; return SidebarRules.savedText(appState) }

    implicitHeight: column.implicitHeight + 32

    LiquidGlassShelfModifier { anchors.fill: parent }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        DesignText {
            text: "Free Space"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 6
            Rectangle {
                anchors.fill: parent
                radius: 3
                color: Theme.alpha(Theme.secondary, 0.15)
            }
            Rectangle {
                objectName: "freeSpaceFill"
                height: 6
                radius: 3
                // Whole pixels: the capacity is read every few seconds, and a change too small
                // to show must not start the animation (and a stream of frames) each time.
                width: Math.max(0, Math.round(footer.fraction * parent.width))
                color: Theme.accent
                Behavior on width { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            DesignText {
                objectName: "freeSpaceText"
                text: footer.freeText
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true; visible: footer.savedText !== "" }
            DesignText {
                objectName: "savedText"
                visible: footer.savedText !== ""
                text: footer.savedText
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
        }
    }
}
