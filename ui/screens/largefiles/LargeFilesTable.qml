import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The file table: a header of column titles and one row per searched, filtered and sorted file,
// in the view model's order (the headers sort nothing; the Sort menu does). Only the rows in
// view are built. Checkboxes and the row selection (click, Ctrl+click, Shift+click, Up and Down
// with or without Shift, Ctrl+A) both act on the view model's one selection; the view model
// keeps the anchor and the current row.
Item {
    id: fileTable

    required property LargeFilesViewModel viewModel

    // Column widths: the name takes what the others leave.
    readonly property real selectionWidth: 26
    readonly property real kindWidth: 85
    readonly property real dateWidth: 100
    readonly property real sizeWidth: 90
    readonly property real actionsWidth: 55

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 16
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
        clip: true

        LargeFilesTableHeader {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            table: fileTable
        }

        ListView {
            id: list
            objectName: "largeFilesRows"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            model: fileTable.viewModel.rows
            // Rows are built only in sight (see RowListView).
            cacheBuffer: 0
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ListScrollBar { list: list; policy: ScrollBar.AsNeeded }
            // The view model moves the current row; the list only keeps it in view.
            keyNavigationEnabled: false
            activeFocusOnTab: true

            Keys.onPressed: (event) => {
                const extend = (event.modifiers & Qt.ShiftModifier) !== 0
                if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                    fileTable.viewModel.moveCurrentRow(event.key === Qt.Key_Up ? -1 : 1, extend)
                    event.accepted = true
                } else if (event.matches(StandardKey.SelectAll)) {
                    fileTable.viewModel.selectAllFiltered()
                    event.accepted = true
                }
            }

            Connections {
                target: fileTable.viewModel
                function onCurrentRowChanged() {
                    if (fileTable.viewModel.currentRow >= 0)
                        list.positionViewAtIndex(fileTable.viewModel.currentRow, ListView.Contain)
                }
                // The rows change or move (the search, a filter, the order), and the list would
                // keep the row that was first in sight where it was, with the new first row above it.
                function onCriteriaApplied() {
                    list.positionViewAtBeginning()
                }
            }

            delegate: LargeFilesTableRow {
                id: row
                width: list.width
                table: fileTable
                isCurrent: row.index === fileTable.viewModel.currentRow
                showsCurrent: list.activeFocus
                onToggleRequested: fileTable.viewModel.toggleSelection(row.fileId)
                onRowClicked: (modifiers) => {
                    list.forceActiveFocus(Qt.MouseFocusReason)
                    fileTable.viewModel.selectRow(row.fileId, (modifiers & Qt.ControlModifier) !== 0,
                                                  (modifiers & Qt.ShiftModifier) !== 0)
                }
                onPreviewRequested: Desktop.open(row.path)
                onRevealRequested: Desktop.reveal(row.path)
            }
        }
    }

    // The table has the keyboard and no current row to outline yet (Up or Down makes one).
    FocusRing {
        anchors.fill: frame
        visible: list.activeFocus && fileTable.viewModel.currentRow < 0
        radius: 11
    }
}
