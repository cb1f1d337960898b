import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The list state of the App Uninstaller screen: the footprint card, the orphans' banner (on the
// All Apps and Leftovers tabs while there are orphans, or leftovers the scan could not judge)
// and the tab chips, then one card per listed application, or, where the header stays on show
// for its note with no card under it, the words of the empty state.
// Not a bound component file: Qt 6.4's ListView cannot create a header from one. The card
// delegate still takes its roles as required properties.
Item {
    id: frame

    required property Item screen

    RowListView {
        id: list
        objectName: "appUninstallerListView"

        readonly property Item screen: frame.screen
        readonly property AppUninstallerViewModel viewModel: screen.viewModel
        readonly property real rowWidth: width - leftMargin - rightMargin

        anchors.fill: parent
        model: viewModel.rows
        spacing: 8
        leftMargin: 24
        rightMargin: 24
        bottomMargin: 24
        // No fade-in for added rows: a card expanded while rows still fade in leaves the rows
        // after it where they were (Qt 6.4), so they would lie under it.
        fadesIn: false

        header: Column {
            width: list.rowWidth
            spacing: 24
            topPadding: 24
            bottomPadding: 24 - list.spacing

            AppUninstallerFootprintCard {
                width: parent.width
                viewModel: list.viewModel
                hoveredSliceId: list.screen.hoveredFootprintSliceId
                onSliceHovered: (id) => list.screen.hoveredFootprintSliceId = id
            }
            AppUninstallerOrphanBanner {
                width: parent.width
                visible: (list.viewModel.orphanCount > 0 || list.viewModel.orphanNote !== "")
                         && (list.viewModel.selectedTab === AppUninstallerViewModel.AllApps
                             || list.viewModel.selectedTab === AppUninstallerViewModel.Leftovers)
                viewModel: list.viewModel
                onCleanRequested: list.screen.requestLeftoversCleanup()
            }
            AppUninstallerTabChips {
                width: parent.width
                viewModel: list.viewModel
            }
        }

        // No card under a header kept on show for its note: the words the screen's own state
        // would show, the same ones the frame's views hold.
        footer: Item {
            readonly property bool shown: list.viewModel.listEmptyState !== ScreenContent.List
            width: list.rowWidth
            height: shown ? listEmpty.implicitHeight + 32 : 0
            visible: shown

            EmptyStateView {
                id: listEmpty
                objectName: "appUninstallerListEmpty"
                readonly property EmptyStateView words: list.viewModel.listEmptyState === ScreenContent.Empty
                                                        ? list.screen.emptyView : list.screen.filteredEmptyView
                anchors.fill: parent
                anchors.topMargin: 32
                implicitHeight: 300
                title: words.title
                systemImage: words.systemImage
                description: words.description
                actionTitle: words.actionTitle
                actionIcon: words.actionIcon
                action: words.action
                accentColor: words.accentColor
                badgeText: words.badgeText
                badgeIcon: words.badgeIcon
                badgeColor: words.badgeColor
                isPrimaryAction: words.isPrimaryAction
            }
        }

        delegate: AppUninstallerRow {
            id: row
            width: list.rowWidth
            isHovered: list.screen.hoveredAppID === appId
            busy: list.viewModel.isUninstalling
            onHoverChanged: (hovering) => list.screen.hoveredAppID = hovering ? row.appId : ""
            onToggleRequested: list.viewModel.toggleSelection(row.appId)
            onClicked: list.viewModel.toggleExpansion(row.appId)
            onRevealRequested: Desktop.reveal(row.bundlePath)
            onCopyRequested: (text) => Desktop.copyText(text)
            onUninstallRequested: list.screen.requestUninstall(row.appId)
            onPathToggled: (pathId) => list.viewModel.togglePath(row.appId, pathId)
            onPresetRequested: (preset) => list.viewModel.applyPathPreset(row.appId, preset)
            onDeleteDataRequested: list.screen.requestPathRemoval(row.appId)
        }
    }
}
