import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// The menu bar: the application menu, File (no command opens a second window), Scan and Help.
// Each item calls one of the window's commands; the shortcuts it prints are bound by the window.
MenuBar {
    id: bar

    required property var commands

    delegate: MenuBarItem {
        id: barItem
        leftPadding: 10
        rightPadding: 10
        contentItem: DesignText {
            text: barItem.text
            font.pixelSize: Typography.body
            color: Theme.primary
        }
        background: Rectangle {
            radius: 5
            color: barItem.highlighted ? Theme.hoverFill : "transparent"
        }
    }
    background: Rectangle {
        implicitHeight: 28
        color: Theme.alpha(Theme.controlBackground, 0.7)
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
    }

    ShellMenu {
        objectName: "applicationMenu"
        title: "Tallowbracken"
        ShellMenuItem { objectName: "aboutItem"; text: "About Tallowbracken"; onTriggered: bar.commands.showAbout() }
        ShellMenuItem { objectName: "checkForUpdatesItem"; text: "Check for Updates…"; onTriggered: bar.commands.checkForUpdates() }
        MenuSeparator {}
        ShellMenuItem { text: "Settings…"; shortcutText: "Ctrl+,"; onTriggered: bar.commands.openSettings() }
        MenuSeparator {}
        ShellMenuItem { text: "Quit Tallowbracken"; shortcutText: "Ctrl+Q"; onTriggered: bar.commands.quit() }
    }
    ShellMenu {
        objectName: "fileMenu"
        title: "File"
        ShellMenuItem { text: "Close Window"; shortcutText: "Ctrl+W"; onTriggered: bar.commands.closeWindow() }
    }
    ShellMenu {
        objectName: "scanMenu"
        title: "Scan"
        ShellMenuItem { objectName: "runSystemScanItem"; text: "Run System Scan"; shortcutText: "Ctrl+R"; onTriggered: bar.commands.runSystemScan() }
        ShellMenuItem { objectName: "refreshDiagnosticsItem"; text: "Refresh Diagnostics"; shortcutText: "Shift+Ctrl+R"; onTriggered: bar.commands.refreshDiagnostics() }
    }
    ShellMenu {
        objectName: "helpMenu"
        title: "Help"
        ShellMenuItem { objectName: "welcomeItem"; text: "Welcome to Tallowbracken"; onTriggered: bar.commands.showOnboarding() }
        ShellMenuItem { objectName: "fdaHelperItem"; text: "Full Disk Access Helper…"; onTriggered: bar.commands.showFullDiskAccessHelper() }
        MenuSeparator {}
        ShellMenuItem { text: "Privacy & Security Policy…"; onTriggered: bar.commands.openPrivacyPolicy() }
        ShellMenuItem { text: "Send Feedback & Report Issue…"; onTriggered: bar.commands.openIssueTracker() }
    }
}
