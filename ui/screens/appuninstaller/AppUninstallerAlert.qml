import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// "Uninstallation Notice": what a removal could not do, shown while the view model raises its
// alert; "OK" (or Escape, or Return) lowers it.
ShellSheet {
    id: alert

    property AppUninstallerViewModel viewModel

    sheetWidth: 400
    visible: viewModel ? viewModel.showErrorAlert : false
    onDismissed: viewModel.showErrorAlert = false
    onReturnPressed: viewModel.showErrorAlert = false

    SheetHeader {
        symbol: "exclamationmark.triangle.fill"
        tint: Theme.orange
        title: "Uninstallation Notice"
        message: alert.viewModel ? alert.viewModel.alertMessage : ""
    }
    ThemedButton {
        objectName: "noticeOK"
        Layout.alignment: Qt.AlignHCenter
        text: "OK"
        variant: "prominent"
        onClicked: alert.viewModel.showErrorAlert = false
    }
}
