import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken

// The settings window. Its panes arrive with the settings screen; until then it says so.
Window {
    id: settings

    title: "Settings"
    width: 520
    height: 360
    minimumWidth: 420
    minimumHeight: 280
    color: Theme.windowBackground

    EmptyStateView {
        anchors.fill: parent
        title: "Settings"
        systemImage: "gearshape"
        description: "The uninstaller's deletion mode, folder exclusions and the protected locations will be set here."
    }
}
