import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The file table: a header of column titles and one row per searched, filtered and sorted file,
// in the view model's order (the headers sort nothing; the Sort menu does). Only the rows in
// view are built. Checkboxes and the row selection (click, Ctrl+click, Shift+click) both act on
// the view model's one selection.
Item {
    id: fileTable

    required property LargeFilesViewModel viewModel
    // The row a Shift+click extends from: the last row clicked without Shift.
    property string anchorId: ""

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
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: LargeFilesTableRow {
                id: row
                width: list.width
                table: fileTable
                onToggleRequested: fileTable.viewModel.toggleSelection(row.fileId)
                onRowClicked: (modifiers) => {
                    const extend = (modifiers & Qt.ShiftModifier) && fileTable.anchorId !== ""
                    fileTable.viewModel.selectRow(row.fileId, (modifiers & Qt.ControlModifier) !== 0, extend, fileTable.anchorId)
                    if (!extend)
                        fileTable.anchorId = row.fileId
                }
                onPreviewRequested: Desktop.open(row.path)
                onRevealRequested: Desktop.reveal(row.path)
            }
        }
    }
}
