import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The update checker's alert for a check the user started; its only button is "OK".
ShellSheet {
    id: alert

    property AppStateType appState
    readonly property var checker: appState ? appState.updateChecker : null

    sheetWidth: 380
    visible: checker ? checker.showAlert : false
    onDismissed: checker.showAlert = false

    SheetHeader {
        symbol: "info.circle.fill"
        tint: Theme.blue
        title: alert.checker ? alert.checker.alertTitle : ""
        message: alert.checker ? alert.checker.alertMessage : ""
    }
    ThemedButton {
        objectName: "alertOK"
        Layout.alignment: Qt.AlignHCenter
        text: "OK"
        variant: "prominent"
        onClicked: alert.checker.showAlert = false
    }
    onReturnPressed: checker.showAlert = false
}
