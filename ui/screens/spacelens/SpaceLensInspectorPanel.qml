pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The list beside the chart: "Items in <folder>", the name filter, the column header and one
// SunburstInspectorRow per listed child, or an empty state. Selection, hover, the collector and
// the filter text live with the host, which handles the requests.
Rectangle {
    id: panel

    property var node: null
    property var selectedNode: null
    // The ids of the nodes queued for the Trash.
    property var queuedIds: []
    property string searchText

    // A row's hover began or ended.
    signal rowHoverChanged(var node, bool hovering)
    signal selectRequested(var node)
    signal drillDownRequested(var node)
    signal toggleTrashRequested(var node)
    signal quickLookRequested(var node)
    signal searchTextEdited(string text)


    implicitWidth: 380
    color: Theme.controlBackground

    SpaceLensChildListModel {
        id: children
        node: panel.node
        filterText: panel.searchText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "inspectorTitle"
                    Layout.fillWidth: true
                    text: "Items in " + (panel.node ? panel.node.name : "")
                    font.pixelSize: Typography.subheadline
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                DesignText {
                    objectName: "inspectorCount"
                    text: children.countText
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            SearchBarView {
                objectName: "inspectorFilter"
                Layout.fillWidth: true
                placeholder: "Filter items..."
                text: panel.searchText
                onTextChanged: if (text !== panel.searchText) panel.searchTextEdited(text)
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.topMargin: 2
                spacing: 12
                DesignText {
                    Layout.fillWidth: true
                    text: "NAME"
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: Theme.tertiary
                }
                DesignText {
                    Layout.preferredWidth: 96
                    horizontalAlignment: Text.AlignRight
                    text: "SIZE & SHARE"
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: Theme.tertiary
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        ListView {
            id: list
            objectName: "inspectorList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: children.count > 0
            clip: true
            // Rows are built only in sight: a filter typed while rows out of sight were still being
            // built ahead (asynchronously) left them half-built for good (Qt 6.4).
            cacheBuffer: 0
            boundsBehavior: Flickable.StopAtBounds
            model: children
            ScrollBar.vertical: ListScrollBar { list: list; policy: ScrollBar.AsNeeded }

            delegate: SunburstInspectorRow {
                id: row
                required property string nodeId
                width: ListView.view.width
                isSelected: !!panel.selectedNode && panel.selectedNode.id === nodeId
                isQueued: panel.queuedIds.indexOf(nodeId) >= 0
                onSelectRequested: panel.selectRequested(node)
                onDrillDownRequested: if (isOpenable) panel.drillDownRequested(node)
                onHoverChanged: (hovering) => panel.rowHoverChanged(node, hovering)
                onQuickLookRequested: panel.quickLookRequested(node)
                onRevealRequested: Desktop.reveal(path)
                onToggleTrashRequested: panel.toggleTrashRequested(node)
                onCopyPathRequested: Desktop.copyText(path)
            }
        }

        Item {
            objectName: "inspectorEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: children.count === 0
            Column {
                anchors.centerIn: parent
                spacing: 12
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "folder"
                    size: 36
                    color: Theme.secondary
                }
                DesignText {
                    objectName: "inspectorEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: children.unreadable ? "Folder could not be read" : children.totalCount > 0 ? "No matching items" : "Folder is empty"
                    font.pixelSize: Typography.callout
                    color: Theme.secondary
                }
            }
        }
    }
}
