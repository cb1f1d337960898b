import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// "About Tallowbracken": the name, the version and build, and three lines of credits.
ShellSheet {
    id: panel

    property bool shown: false

    sheetWidth: 360
    visible: shown
    onDismissed: shown = false

    SheetHeader {
        objectName: "aboutHeader"
        symbol: "sparkles"
        tint: Theme.accent
        title: "Tallowbracken"
        message: ShellInfo.aboutLine
    }
    Repeater {
        model: ShellInfo.aboutCredits
        DesignText {
            required property string modelData
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font.pixelSize: 11
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }
    ThemedButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
        text: "OK"
        onClicked: panel.shown = false
    }
    onReturnPressed: shown = false
}
