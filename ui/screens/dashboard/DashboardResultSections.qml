import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The category area after a completed scan: Action Recommended, Permission Needed and Clean &
// In Great Shape, each left out entirely while it has no card.
ColumnLayout {
    id: sections

    required property Item dashboard
    readonly property var presenter: dashboard.presenter

    spacing: 24

    DashboardSection {
        id: actionSection
        objectName: "actionSection"
        contentWidth: sections.dashboard.contentWidth
        visible: sections.presenter.actionRecommended.length > 0
        Layout.fillWidth: true
        title: "Action Recommended"
        count: sections.presenter.actionRecommended.length
        Repeater {
            model: sections.presenter.actionRecommended
            DashboardCategoryCardView {
                required property int modelData
                required property int index
                objectName: "categoryCard_" + SidebarRules.title(modelData)
                category: modelData
                reclaimableBytes: sections.presenter.categoryBytes[SidebarRules.title(modelData)] || 0
                totalBytes: sections.presenter.totalReclaimableBytes
                share: sections.presenter.cardShare(reclaimableBytes, totalBytes)
                entranceDelay: index * 40
                width: actionSection.cardWidth
                onClicked: sections.dashboard.selectCategory(modelData)
            }
        }
    }

    DashboardSection {
        id: permissionSection
        objectName: "permissionSection"
        contentWidth: sections.dashboard.contentWidth
        visible: sections.presenter.permissionNeeded.length > 0
        Layout.fillWidth: true
        title: "Permission Needed"
        count: sections.presenter.permissionNeeded.length
        Repeater {
            model: sections.presenter.permissionNeeded
            DashboardAccessRequiredCardView {
                required property int modelData
                objectName: "accessCard_" + SidebarRules.title(modelData)
                category: modelData
                width: permissionSection.cardWidth
                onClicked: sections.dashboard.requestFullDiskAccess()
            }
        }
    }

    DashboardSection {
        id: cleanSection
        objectName: "cleanSection"
        contentWidth: sections.dashboard.contentWidth
        visible: sections.presenter.greatShape.length > 0
        Layout.fillWidth: true
        title: "Clean & In Great Shape"
        count: sections.presenter.greatShape.length
        Repeater {
            model: sections.presenter.greatShape
            DashboardPerfectlyFineCardView {
                required property int modelData
                objectName: "cleanCard_" + SidebarRules.title(modelData)
                category: modelData
                width: cleanSection.cardWidth
                onClicked: sections.dashboard.selectCategory(modelData)
            }
        }
    }
}
