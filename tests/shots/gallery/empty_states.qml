// shot-size: 1100 860
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: empty states: never scanned (prominent action), filters match nothing (two
// buttons, tag), the Full Disk Access preset, and text only (title given, no actions).
GalleryBackdrop {
    width: 1100
    height: 860

    GridLayout {
        anchors.fill: parent
        anchors.margins: 20
        columns: 2
        rowSpacing: 16
        columnSpacing: 16

        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Never scanned · prominent first button"
            EmptyStateView {
                anchors.fill: parent
                title: "Find Duplicate Files"
                systemImage: "doc.on.doc"
                description: "Scan your Desktop, Documents, Downloads and Pictures for identical copies and reclaim the space they waste."
                actionTitle: "Scan for Duplicates"
                action: function() {}
                accentColor: Theme.orange
                isPrimaryAction: true
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Filtered empty · tag · two buttons"
            EmptyStateView {
                anchors.fill: parent
                title: "No Matching Items"
                systemImage: "line.3.horizontal.decrease.circle"
                description: "No cache folders match the current safety filter and search text."
                actionTitle: "Clear Filters"
                action: function() {}
                secondaryActionTitle: "Rescan"
                secondaryAction: function() {}
                accentColor: Theme.teal
                badgeText: "All Clean"
                badgeColor: Theme.green
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Preset: Full Disk Access required"
            EmptyStateView {
                anchors.fill: parent
                preset: EmptyStateView.FullDiskAccessRequired
                action: function() {}
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "No actions (title without a function) · long title"
            EmptyStateView {
                anchors.fill: parent
                title: "Your Trash Is Empty on <i>every</i> Mounted Volume, Including External Disks"
                systemImage: "trash"
                description: "Nothing to clean here."
                actionTitle: "Empty Trash"
                accentColor: Theme.gray
            }
        }
    }
}
