import QtQuick
import QtQuick.Layouts
import Tallowbracken

// "Listening…" with a small spinner: shown while the access poll waits for the grant. The wait can
// last as long as the user leaves the screen open, so the spinner turns a few times and rests.
RowLayout {
    id: status

    property color textColor: Theme.secondary

    spacing: 6

    DesignBusyIndicator {
        objectName: "listeningSpinner"
        Layout.preferredWidth: 12
        Layout.preferredHeight: 12
        turns: 3
        color: status.textColor
    }
    DesignText {
        text: "Listening for permission change in the system settings..."
        font.pixelSize: Typography.caption2
        color: status.textColor
    }
}
