import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The trailing accessory of a sidebar row: the scan's percentage on the dashboard, a spinner
// while the row's stage runs, or the bytes the scan measured.
Item {
    id: accessory

    property AppStateType appState
    property int category
    property int kind: SidebarRules.None

    implicitWidth: kind === SidebarRules.None ? 0 : content.implicitWidth
    implicitHeight: 18
    opacity: kind === SidebarRules.None ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: Motion.standard } }

    Loader {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        sourceComponent: accessory.kind === SidebarRules.ScanProgress ? progressBadge
                       : accessory.kind === SidebarRules.Spinner ? spinner
                       : accessory.kind === SidebarRules.Bytes ? byteBadge : null
    }

    Component {
        id: spinner
        DesignBusyIndicator {
            objectName: "rowSpinner"
            implicitWidth: 12
            implicitHeight: 12
        }
    }

    Component {
        id: progressBadge
        Rectangle {
            objectName: "progressBadge"
            implicitWidth: progressRow.implicitWidth + 12
            implicitHeight: 18
            radius: height / 2
            color: Theme.alpha(Theme.accent, 0.12)
            RowLayout {
                id: progressRow
                anchors.centerIn: parent
                spacing: 4
                DesignBusyIndicator {
                    objectName: "progressSpinner"
                    implicitWidth: 10
                    implicitHeight: 10
                    color: Theme.accent
                }
                DesignText {
                    text: { if (!accessory.appState) return ""; accessory.appState.scanStats; return SidebarRules.progressText(accessory.appState) }
                    font.pixelSize: Typography.caption2
                    font.bold: true
                    color: Theme.accent
                }
            }
        }
    }

    Component {
        id: byteBadge
        Rectangle {
            objectName: "byteBadge"
            implicitWidth: bytesText.implicitWidth + 12
            implicitHeight: 18
            radius: height / 2
            color: Theme.alpha(Theme.secondary, 0.12)
            DesignText {
                id: bytesText
                anchors.centerIn: parent
                text: { if (!accessory.appState) return ""; accessory.appState.categoryBytes; return SidebarRules.byteBadgeText(accessory.appState, accessory.category) }
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
    }
}
