import QtQuick
import Tallowbracken

// A confirmation of the uninstaller drawn from what the view model says the action would
// remove ({title, subtitle, fileCount, totalSize, confirmTitle, symbol, colorName}); open while
// `sheet` holds a title.
ConfirmationSheet {
    id: confirmation

    property var sheet: ({})

    visible: sheet.title !== undefined
    title: sheet.title || ""
    subtitle: sheet.subtitle || ""
    fileCount: sheet.fileCount || 0
    totalSize: sheet.totalSize || 0
    confirmButtonTitle: sheet.confirmTitle || ""
    systemImage: sheet.symbol || "trash.fill"
    badgeColor: Theme.named(sheet.colorName || "red")
    buttonTint: Theme.named(sheet.colorName || "red")
}
