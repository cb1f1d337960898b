import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The list state of the Caches screen: the distribution card and the filter row, then one
// section per group with its rows. Rows fade in and shrink out as filters change.
// Not a bound component file: Qt 6.4's ListView cannot create a header or section delegate from
// one. The row delegate still takes its roles as required properties.
Item {
    id: frame

    required property Item screen

    ListView {
        id: list
        objectName: "cachesListView"

        readonly property Item screen: frame.screen
        readonly property CachesViewModel viewModel: screen.viewModel
        readonly property real rowWidth: width - leftMargin - rightMargin

        anchors.fill: parent

        model: viewModel.rows
        clip: true
        spacing: 6
        leftMargin: 24
        rightMargin: 24
        bottomMargin: 24
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: false

        // The header grows once its figures arrive; a view resting at the top stays there.
        property bool restsAtTop: true
        onMovementStarted: restsAtTop = false
        onMovementEnded: restsAtTop = atYBeginning
        onOriginYChanged: if (restsAtTop) positionViewAtBeginning()

        // A new sort order resets the rows; the view stays where it was rather than jumping to
        // the first row (which scrolled the card out of view).
        property real offsetBeforeReset: 0
        function restoreOffset() {
            forceLayout()
            const limit = Math.max(0, contentHeight - height)
            contentY = originY + Math.min(offsetBeforeReset, limit)
            restsAtTop = atYBeginning
        }
        Connections {
            target: list.model
            function onModelAboutToBeReset() { list.offsetBeforeReset = list.contentY - list.originY }
            // The view returns itself to the start once it has laid out the new rows.
            function onModelReset() { Qt.callLater(list.restoreOffset) }
        }

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        header: Column {
            width: list.rowWidth
            spacing: 24
            // The view's own top margin is not kept above a header, so the header keeps it.
            topPadding: 24

            CacheDistributionCard {
                width: parent.width
                viewModel: list.viewModel
                hoveredSliceId: list.screen.hoveredGroupSliceId
                onSliceHovered: (id) => list.screen.hoveredGroupSliceId = id
            }
            CacheFilterRow {
                width: parent.width
                viewModel: list.viewModel
            }
        }

        section.property: "groupTitle"
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            id: sectionItem
            required property string section
            readonly property var info: {
                const sections = list.viewModel.sections
                for (let i = 0; i < sections.length; ++i) {
                    if (sections[i].title === section)
                        return sections[i]
                }
                return ({})
            }
            width: list.rowWidth
            height: groupHeader.implicitHeight + 24 + 8 + 8 - list.spacing

            CacheGroupHeader {
                id: groupHeader
                objectName: "section_" + sectionItem.section
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                section: sectionItem.info
                onSelectAllRequested: list.viewModel.selectGroup(sectionItem.info.group)
                onDeselectRequested: list.viewModel.deselectGroup(sectionItem.info.group)
            }
        }

        delegate: CacheRow {
            id: row
            width: list.rowWidth
            isHovered: list.screen.hoveredRowID === categoryId
            onHoverChanged: (hovering) => list.screen.hoveredRowID = hovering ? row.categoryId : ""
            onToggleRequested: list.viewModel.toggleSelection(row.categoryId)
            onRevealRequested: Desktop.reveal(row.path)
            onCopyRequested: Desktop.copyText(row.path)
            onCleanRequested: list.screen.askToClean(row.categoryId)
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
        }
        remove: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; to: 0; duration: Motion.standard }
                NumberAnimation { property: "scale"; to: Motion.fadeOutShrinkScale; duration: Motion.standard }
            }
        }
        displaced: Transition {
            NumberAnimation { property: "y"; duration: Motion.standard; easing.type: Easing.OutCubic }
            // A row displaced mid-transition ends whole.
            NumberAnimation { property: "opacity"; to: 1; duration: Motion.standard }
            NumberAnimation { property: "scale"; to: 1; duration: Motion.standard }
        }
    }
}
