// shot-size: 760 620
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// Gallery: a long title and subtitle wrap inside the 400-point card; zero counts; markup shows verbatim.
ApplicationWindow {
    width: 760
    height: 620
    visible: true
    color: Theme.windowBackground

    GalleryBackdrop { anchors.fill: parent }

    ConfirmationSheet {
        visible: true
        title: "Permanently delete <b>everything</b> in the Trash of every mounted volume, including external disks?"
        subtitle: "This cannot be undone. Items deleted permanently do not go through the Trash, and nothing will be left to restore afterwards. Make sure you have a backup."
        fileCount: 0
        totalSize: -5
        confirmButtonTitle: "Delete Permanently"
        systemImage: "unknown.symbol.name"
        badgeColor: Theme.red
        buttonTint: Theme.red
    }
}
