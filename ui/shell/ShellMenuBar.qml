import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The menu bar: the application menu, File (no command opens a second window), Scan and Help.
// Each item calls one of the window's commands; the shortcuts it prints are bound by the window.
// The keyboard reaches it as in other desktop programs (F10, or Alt alone; the window binds both):
// the first menu opens with its first entry current, the arrow keys move through the entries and
// from menu to menu, Return picks, Escape closes. Each title and entry has an access key, its
// underlined letter, used once in its menu: Alt with a title's letter opens that menu.
MenuBar {
    id: bar

    required property var commands

    // Opens the first menu, or closes the one that is open.
    function toggleFromKeyboard() {
        if (!enabled || count === 0)
            return
        for (let i = 0; i < count; ++i) {
            if (menuAt(i).visible) {
                menuAt(i).close()
                return
            }
        }
        itemAt(0).triggered()
        menuAt(0).currentIndex = 0
    }

    // In the open menu, picks the enabled entry whose access key is `letter`; false when no
    // menu is open or none has it.
    function pickByAccessKey(letter) {
        for (let i = 0; i < count; ++i) {
            const menu = menuAt(i)
            if (!menu.visible)
                continue
            for (let j = 0; j < menu.count; ++j) {
                const entry = menu.itemAt(j)
                if (entry && entry.enabled && entry.text && AccessKeys.key(entry.text) === letter) {
                    menu.close()
                    entry.triggered()
                    return true
                }
            }
            return false
        }
        return false
    }

    delegate: MenuBarItem {
        id: barItem

        // Qt 6.4's menu bar stays in its open mode when a menu closes (Escape) while the pointer
        // rests on its title: the next click then only "closes" the closed menu. Closing it once
        // more through the title puts the bar back, so one click opens the menu again.
        property bool closingFromTitle: false
        onTriggered: {
            closingFromTitle = true
            Qt.callLater(() => { barItem.closingFromTitle = false })
        }
        Connections {
            target: barItem.menu
            function onAboutToHide() {
                if (!barItem.closingFromTitle && barItem.hovered && barItem.highlighted)
                    Qt.callLater(() => barItem.triggered())
            }
        }

        leftPadding: 10
        rightPadding: 10
        contentItem: DesignText {
            text: AccessKeys.styled(barItem.text)
            textFormat: Text.StyledText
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

    DesignMenu {
        width: 280
        accessKeys: true
        objectName: "applicationMenu"
        title: "&Tallowbracken"
        DesignMenuItem { objectName: "aboutItem"; text: "&About Tallowbracken"; onTriggered: bar.commands.showAbout() }
        DesignMenuItem { objectName: "checkForUpdatesItem"; text: "Check for &Updates…"; onTriggered: bar.commands.checkForUpdates() }
        MenuSeparator {}
        DesignMenuItem { text: "S&ettings…"; shortcutText: "Ctrl+,"; onTriggered: bar.commands.openSettings() }
        MenuSeparator {}
        DesignMenuItem { objectName: "quitItem"; text: "&Quit Tallowbracken"; shortcutText: "Ctrl+Q"; onTriggered: bar.commands.quit() }
    }
    DesignMenu {
        width: 280
        accessKeys: true
        objectName: "fileMenu"
        title: "&File"
        DesignMenuItem { text: "&Close Window"; shortcutText: "Ctrl+W"; onTriggered: bar.commands.closeWindow() }
    }
    DesignMenu {
        width: 280
        accessKeys: true
        objectName: "scanMenu"
        title: "&Scan"
        DesignMenuItem { objectName: "runSystemScanItem"; text: "&Run System Scan"; shortcutText: "Ctrl+R"; onTriggered: bar.commands.runSystemScan() }
        DesignMenuItem { objectName: "refreshDiagnosticsItem"; text: "Refresh &Diagnostics"; shortcutText: "Shift+Ctrl+R"; onTriggered: bar.commands.refreshDiagnostics() }
    }
    DesignMenu {
        width: 280
        accessKeys: true
        objectName: "helpMenu"
        title: "&Help"
        DesignMenuItem { objectName: "welcomeItem"; text: "&Welcome to Tallowbracken"; onTriggered: bar.commands.showOnboarding() }
        DesignMenuItem { objectName: "fdaHelperItem"; text: "Full &Disk Access Helper…"; onTriggered: bar.commands.showFullDiskAccessHelper() }
        MenuSeparator {}
        DesignMenuItem { objectName: "privacyPolicyItem"; text: "&Privacy && Security Policy…"; onTriggered: bar.commands.openPrivacyPolicy() }
        DesignMenuItem { objectName: "issueTrackerItem"; text: "Send Feedback && &Report Issue…"; onTriggered: bar.commands.openIssueTracker() }
    }
}
