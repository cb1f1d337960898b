// shot-size: 760 560
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// Gallery: the confirmation sheet over a window (Trash: 3 items, 1.50 GB).
ApplicationWindow {
    width: 760
    height: 560
    visible: true
    color: Theme.windowBackground

    GalleryBackdrop { anchors.fill: parent }
    Column {
        x: 24; y: 24; spacing: 10
        DesignText { text: "Caches & Junk"; font.pixelSize: Typography.title; font.weight: Font.Bold }
        DesignText { text: "The content behind the sheet, dimmed."; color: Theme.secondary }
    }

    ConfirmationSheet {
        visible: true
        title: "Move to Trash?"
        subtitle: "The selected files will be moved to the Trash. You can restore them from the Trash until it is emptied."
        fileCount: 12345
        totalSize: 1610612736
        confirmButtonTitle: "Move to Trash"
        systemImage: "trash.fill"
        badgeColor: Theme.orange
        buttonTint: Theme.red
    }
}
