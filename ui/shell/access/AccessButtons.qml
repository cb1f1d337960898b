import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The two ways to the access settings: show the program in the file manager, or open the page
// of the system settings that grants file access. Neither changes anything else.
RowLayout {
    id: buttons

    property PermissionMonitorType permissions

    spacing: 12

    ThemedButton {
        objectName: "showInFolderButton"
        text: "Show in Folder"
        symbol: "folder"
        onClicked: if (buttons.permissions) buttons.permissions.revealAppInFinder()
    }
    ThemedButton {
        objectName: "openSettingsButton"
        text: "Open Settings"
        symbol: "gearshape.fill"
        variant: "prominent"
        onClicked: if (buttons.permissions) buttons.permissions.openFullDiskAccessSettings()
    }
}
