import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A newer release: raised by the update checker's flag, only while it holds a release.
ShellSheet {
    id: sheet

    property AppStateType appState
    readonly property var checker: appState ? appState.updateChecker : null
    readonly property var release: checker && checker.hasAvailableUpdate ? checker.availableUpdate : null

    visible: checker ? checker.showUpdateSheet && checker.hasAvailableUpdate : false
    onDismissed: checker.showUpdateSheet = false

    SheetHeader {
        symbol: "arrow.down.circle.fill"
        tint: Theme.blue
        title: "Update Available"
        message: sheet.release ? sheet.release.releaseName + " (" + sheet.release.cleanVersion + ") is available. You have "
                                 + ShellInfo.aboutVersion + "." : ""
    }
    DesignText {
        Layout.fillWidth: true
        Layout.maximumHeight: 160
        visible: sheet.release !== null && text !== ""
        text: sheet.release ? sheet.release.releaseNotes : ""
        color: Theme.secondary
        font.pixelSize: Typography.callout
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 10
        ThemedButton {
            text: "Later"
            onClicked: sheet.checker.showUpdateSheet = false
        }
        ThemedButton {
            text: "Download"
            variant: "prominent"
            symbol: "arrow.down.circle.fill"
            onClicked: sheet.download()
        }
    }
    onReturnPressed: download()

    function download() {
        if (release)
            ShellInfo.openWebPage(release.downloadURL.toString() !== "" ? release.downloadURL : release.htmlURL)
        checker.showUpdateSheet = false
    }
}
