pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Disk Explorer's list mode: the name filter with the count of all children, the column
// header and one row per listed child of the folder on show, largest first, or an empty state.
// Like the sunburst layout it keeps nothing: the host passes the folder, the selected node, the
// queued ids and the filter text, and handles the requests.
ColumnLayout {
    id: list

    property var node: null
    property var selectedNode: null
    property var queuedIds: []
    property string searchText

    signal selectRequested(var node)
    signal drillDownRequested(var node)
    signal toggleTrashRequested(var node)
    signal quickLookRequested(var node)
    signal searchTextEdited(string text)

    spacing: 0

    SpaceLensChildListModel {
        id: children
        node: list.node
        filterText: list.searchText
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: filterRow.implicitHeight + 24
        color: Theme.controlBackground
        RowLayout {
            id: filterRow
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 16
            SearchBarView {
                objectName: "rankedListFilter"
                Layout.fillWidth: true
                Layout.maximumWidth: 320
                placeholder: "Filter items by name..."
                text: list.searchText
                onTextChanged: if (text !== list.searchText) list.searchTextEdited(text)
            }
            Item { Layout.fillWidth: true }
            DesignText {
                objectName: "rankedListCount"
                text: children.unreadable ? children.countText : children.countText + " ranked by size"
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }

    SpaceLensListColumnHeader {
        objectName: "rankedListHeader"
        Layout.fillWidth: true
        visible: children.count > 0
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        visible: children.count > 0
        color: Theme.separator
    }

    ListView {
        id: rows
        objectName: "rankedListRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: children.count > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // Rows are built only in sight: a filter typed while rows out of sight were still being
        // built ahead (asynchronously) left them half-built for good (Qt 6.4).
        cacheBuffer: 0
        model: children
        ScrollBar.vertical: ListScrollBar { list: rows; policy: ScrollBar.AsNeeded }

        delegate: SpaceLensListRow {
            required property string nodeId
            width: ListView.view.width
            isSelected: !!list.selectedNode && list.selectedNode.id === nodeId
            isQueued: list.queuedIds.indexOf(nodeId) >= 0
            onSelectRequested: list.selectRequested(node)
            onDrillDownRequested: if (isOpenable) list.drillDownRequested(node)
            onQuickLookRequested: list.quickLookRequested(node)
            onRevealRequested: Desktop.reveal(path)
            onToggleTrashRequested: list.toggleTrashRequested(node)
            onCopyPathRequested: Desktop.copyText(path)
        }
    }

    Item {
        objectName: "rankedListEmpty"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: children.count === 0
        Column {
            anchors.centerIn: parent
            spacing: 12
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "folder"
                size: 40
                color: Theme.secondary
            }
            DesignText {
                objectName: "rankedListEmptyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: children.unreadable ? "Folder could not be read" : children.totalCount > 0 ? "No items matching filter" : "Folder is empty"
                font.pixelSize: Typography.callout
                color: Theme.secondary
            }
        }
    }
}
