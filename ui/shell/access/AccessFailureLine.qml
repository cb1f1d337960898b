import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// One line under the access buttons, in the place of the status line, when what they asked for
// failed (the permission monitor's `openFailure`: no settings program, or one that could not
// start or ended with a failure; no file manager to show the program); nothing at all otherwise.
// Given less width than the line takes, a long path gives way in its middle.
RowLayout {
    id: line

    property PermissionMonitorType permissions
    readonly property string text: permissions ? permissions.openFailure : ""

    visible: text !== ""
    spacing: 6

    SymbolImage {
        name: "exclamationmark.triangle.fill"
        size: Typography.caption
        color: Theme.orange
    }
    DesignText {
        objectName: "accessFailureText"
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        text: line.text
        font.pixelSize: Typography.caption
        color: Theme.orange
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
}
