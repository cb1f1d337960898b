import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// "Uninstallation Notice": what a removal could not do and what became of the rest, shown while
// the view model raises its alert; "OK" (or Escape, or Return) lowers it.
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
    DesignText {
        objectName: "noticeOutcome"
        Layout.fillWidth: true
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        text: alert.viewModel ? alert.viewModel.alertOutcome : ""
        color: Theme.secondary
        font.pixelSize: Typography.callout
        wrapMode: Text.Wrap
    }
    ThemedButton {
        objectName: "noticeOK"
        Layout.alignment: Qt.AlignHCenter
        text: "OK"
        variant: "prominent"
        onClicked: alert.viewModel.showErrorAlert = false
    }
}
