import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The welcome sheet, raised on a first launch and from Help > "Welcome to Tallowbracken".
// Closing it, by any means, records that the onboarding was completed.
ShellSheet {
    id: sheet

    property AppStateType appState

    visible: appState ? appState.permissions.isShowingOnboarding : false
    onDismissed: finish()
    onClosed: ShellInfo.setOnboardingCompleted()

    function finish() {
        appState.permissions.hasDismissedPrompt = true
        appState.permissions.isShowingOnboarding = false
    }

    SheetHeader {
        symbol: "sparkles"
        tint: Theme.purple
        title: "Welcome to Tallowbracken"
        message: "See where the space on your disk goes and take it back: caches, developer junk, duplicates, large files, leftovers of removed applications and the Trash. Nothing leaves this computer."
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 10
        ThemedButton {
            text: "Not Now"
            onClicked: sheet.finish()
        }
        ThemedButton {
            objectName: "startFirstScan"
            text: "Start First Scan"
            variant: "prominent"
            symbol: "sparkles"
            onClicked: {
                sheet.finish()
                sheet.appState.startScan()
            }
        }
    }
    onReturnPressed: { finish(); appState.startScan() }
}
