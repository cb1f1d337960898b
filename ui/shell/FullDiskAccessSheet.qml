import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The file-access helper, raised from Help > "Full Disk Access Helper…".
ShellSheet {
    id: sheet

    property AppStateType appState
    readonly property bool granted: appState ? appState.permissions.hasFullDiskAccess : false

    visible: appState ? appState.permissions.showFDAPrompt : false
    onDismissed: appState.permissions.showFDAPrompt = false
    onOpened: appState.permissions.checkFullDiskAccess()

    SheetHeader {
        symbol: sheet.granted ? "checkmark.shield.fill" : "lock.shield.fill"
        tint: sheet.granted ? Theme.green : Theme.orange
        title: sheet.granted ? "Full Disk Access Granted" : "Full Disk Access Required"
        message: sheet.granted
                 ? "Tallowbracken can read your Trash and your home folder, so every scan sees everything it measures."
                 : "Tallowbracken cannot read your Trash or your home folder. Allow it in your desktop's privacy settings, then come back."
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 10
        ThemedButton {
            text: "Close"
            onClicked: sheet.appState.permissions.showFDAPrompt = false
        }
        ThemedButton {
            visible: !sheet.granted
            text: "Open Settings"
            variant: "prominent"
            symbol: "gearshape"
            onClicked: sheet.appState.permissions.openFullDiskAccessSettings()
        }
    }
}
