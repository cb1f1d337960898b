pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Smart Clean review: the header card and the three sections (caches, developer build junk,
// the Trash) scrolling above a bottom bar that stays in place, with "Re-analyze" and "Clean
// Selected", in sight however small the window. The page can be scrolled until its end clears
// the bar.
Item {
    id: review

    required property Item screen
    readonly property SmartCleanViewModel viewModel: screen.viewModel
    readonly property alias page: page
    // What lies under it is out of sight (PartInSight).
    readonly property alias bottomBar: footer

    Flickable {
        id: page
        objectName: "smartCleanReviewPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        bottomMargin: footer.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Shown while the page goes on below (as on the ready page), never as a bar with
        // nothing to scroll.
        ScrollBar.vertical: ListScrollBar {
            list: page
            objectName: "smartCleanReviewScrollBar"
            policy: page.contentHeight + page.bottomMargin > page.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: content
            width: page.width
            spacing: 16

            SmartCleanReviewHeader {
                objectName: "smartCleanReviewHeader"
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                viewModel: review.viewModel
            }

            // One section per kind; a count, so that a change of the figures keeps the sections.
            Repeater {
                id: sectionRepeater
                // Read once for the three sections: each reading counts the chosen bytes again.
                readonly property var sections: review.viewModel.sections
                model: 3
                delegate: SmartCleanSection {
                    id: section
                    required property int index
                    readonly property var modelData: sectionRepeater.sections[index]
                    objectName: "smartCleanSection" + index
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: index === 2 ? 24 : 0
                    viewport: page
                    info: modelData
                    rows: index === 0 ? review.viewModel.cacheRows
                        : index === 1 ? review.viewModel.developerRows : review.viewModel.trashRows
                    subtitleWraps: index === 1
                    expanded: index === 0 ? review.screen.isCachesExpanded
                            : index === 1 ? review.screen.isDevExpanded : review.screen.isTrashExpanded
                    onExpandToggled: {
                        if (index === 0)
                            review.screen.isCachesExpanded = !review.screen.isCachesExpanded
                        else if (index === 1)
                            review.screen.isDevExpanded = !review.screen.isDevExpanded
                        else
                            review.screen.isTrashExpanded = !review.screen.isTrashExpanded
                    }
                    onAllToggled: (selected) => review.viewModel.setKindSelected(modelData.stage, selected)
                    onItemToggled: (id, selected) => review.viewModel.setItemSelected(modelData.stage, id, selected)
                }
            }
        }
    }

    // The bottom bar, at the foot of the part of the review in sight.
    ScreenBottomBar {
        id: footer
        objectName: "smartCleanFooter"

        ActionBarRow {
            Layout.fillWidth: true
            leading: ThemedButton {
                objectName: "smartCleanReanalyze"
                text: "Re-analyze"
                symbol: "arrow.clockwise"
                controlSize: "small"
                onClicked: review.viewModel.startAnalysis()
            }
            actions: ThemedButton {
                objectName: "smartCleanCleanSelected"
                text: "Clean Selected (" + ViewMath.formatBytes(review.viewModel.selectedTotal) + ")"
                symbol: "sparkles"
                variant: "prominent"
                tint: Theme.purple
                enabled: review.viewModel.selectedTotal !== 0 && !review.viewModel.isCleaning
                onClicked: review.screen.askToConfirm()
            }
        }
    }
}
