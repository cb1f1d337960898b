import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// One line under the access buttons, in the place of the wait for the grant, when the system
// settings could not be opened (the permission monitor's `settingsFailure`: no settings program,
// or one that could not start or ended with a failure); nothing at all otherwise. Given less
// width than the line takes, a long program path gives way in its middle.
RowLayout {
    id: line

    property PermissionMonitorType permissions
    readonly property string text: permissions ? permissions.settingsFailure : ""

    visible: text !== ""
    spacing: 6

    SymbolImage {
        name: "exclamationmark.triangle.fill"
        size: Typography.caption
        color: Theme.orange
    }
    DesignText {
        objectName: "settingsFailureText"
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        text: line.text
        font.pixelSize: Typography.caption
        color: Theme.orange
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
}
