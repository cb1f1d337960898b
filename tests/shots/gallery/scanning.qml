// shot-size: 1100 900
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: busy states: indeterminate with status and cancel; determinate 0 (six per cent),
// 0.42 and 1.7 (a full ring); a long status line truncated in the middle.
GalleryBackdrop {
    width: 1100
    height: 900

    GridLayout {
        anchors.fill: parent
        anchors.margins: 20
        columns: 2
        rowSpacing: 16
        columnSpacing: 16

        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Indeterminate · status · cancel"
            ScanningProgressView {
                anchors.fill: parent
                subtitle: "Looking through caches, logs and application support folders."
                icon: "trash"
                iconColor: Theme.teal
                statusText: "~/Library/Caches/com.example.browser"
                showCancel: true
                cancelAction: function() {}
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Progress 0 → drawn 6 %"
            ScanningProgressView {
                anchors.fill: parent
                title: "Finding Duplicates"
                subtitle: "Grouping files by size."
                icon: "doc.on.doc"
                iconColor: Theme.orange
                progress: 0
                statusText: ""
                showCancel: true
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Progress 0.42"
            ScanningProgressView {
                anchors.fill: parent
                title: "Scanning Large Files"
                icon: "externaldrive"
                iconColor: Theme.red
                progress: 0.42
                statusText: "/home/user/Downloads/a-very-long-folder-name-that-goes-on-and-on/and-on-and-on/with-a-file-name-at-the-end.iso"
            }
        }
        GalleryCell {
            Layout.fillWidth: true; Layout.fillHeight: true
            caption: "Progress 1.7 → full ring"
            ScanningProgressView {
                anchors.fill: parent
                title: "Almost Done"
                icon: "sparkles"
                iconColor: Theme.purple
                progress: 1.7
            }
        }
    }
}
