import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The main window: the menu bar, the content, the About panel and the settings window, and the
// window's shortcuts. Each key sequence is bound once, here; Ctrl+R goes to the shown screen's
// rescan where it declares one and to the full scan otherwise, and every shortcut but Quit pauses
// while a sheet is open.
ApplicationWindow {
    id: window
    objectName: "mainWindow"

    readonly property AppStateType appState: App.state
    readonly property alias content: contentView

    title: "Tallowbracken \u2014 " + contentView.title
    // Its design size, and never more than the screen it opens on has room for (at any scale
    // factor): on a smaller screen it opens maximized, and the screens scroll.
    width: fit.opening.width
    height: fit.opening.height
    minimumWidth: fit.minimum.width
    minimumHeight: fit.minimum.height
    visible: true
    visibility: fit.maximized ? Window.Maximized : Window.Windowed
    color: Theme.windowBackground

    WindowFit {
        id: fit
        window: window
        designSize: Qt.size(1100, 720)
        designMinimum: Qt.size(900, 600)
    }

    menuBar: ShellMenuBar { commands: window }

    ContentView {
        id: contentView
        anchors.fill: parent
        appState: window.appState
        designMinimum: Qt.size(fit.designMinimum.width, fit.designMinimum.height - window.menuBar.height)
    }

    // Built when first asked for.
    BuiltWhenShown {
        id: aboutPanel
        sourceComponent: AboutPanel {}
    }
    BuiltWhenShown {
        id: settingsWindow
        sourceComponent: SettingsWindow { appState: window.appState }
    }

    LaunchTask {
        id: launchTask
        appState: window.appState
    }

    Component.onCompleted: {
        appState.volumeInfo.startMonitoring(10000)
        launchTask.run()
    }

    // The commands of the menus.
    function showAbout() {
        aboutPanel.shown = true
        aboutPanel.item.shown = true
    }
    function checkForUpdates() { appState.updateChecker.checkForUpdates(true) }
    function openSettings() {
        settingsWindow.shown = true
        settingsWindow.item.show()
        settingsWindow.item.raise()
        // The keys go to it at once (Escape closes it).
        settingsWindow.item.requestActivate()
    }
    // What ends the process; a test puts a stand-in here.
    property var quitApplication: function() { Qt.quit() }
    function quit() { quitApplication() }
    function closeWindow() { window.close() }
    function runSystemScan() { appState.startScan() }
    // The shown screen refreshes its own figures too when it has any (Maintenance).
    function refreshDiagnostics() {
        appState.volumeInfo.refresh()
        const screen = contentView.detailItem
        if (screen && typeof screen.refreshDiagnostics === "function")
            screen.refreshDiagnostics()
    }
    function showOnboarding() { appState.permissions.isShowingOnboarding = true }
    function showFullDiskAccessHelper() { appState.permissions.showFDAPrompt = true }
    // A page the desktop could not open is said below the screen shown.
    function openPrivacyPolicy() { Desktop.openPage(ShellInfo.privacyPolicyUrl()) }
    function openIssueTracker() { Desktop.openPage(ShellInfo.issueTrackerUrl()) }

    function rescanShortcut() {
        if (ShortcutDispatcher.dispatchRescan() === "scan")
            runSystemScan()
    }

    Shortcut {
        objectName: "rescanShortcut"
        sequence: "Ctrl+R"
        enabled: !ShortcutDispatcher.paused
        onActivated: window.rescanShortcut()
    }
    Shortcut {
        sequence: "Shift+Ctrl+R"
        enabled: !ShortcutDispatcher.paused
        onActivated: window.refreshDiagnostics()
    }
    Shortcut {
        sequence: "Ctrl+,"
        enabled: !ShortcutDispatcher.paused
        onActivated: window.openSettings()
    }
    // Quitting answers in every window and while a sheet is up, as everywhere on the desktop.
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.quit()
    }
    Shortcut {
        sequence: "Ctrl+W"
        enabled: !ShortcutDispatcher.paused
        onActivated: window.closeWindow()
    }
    // The menu bar from the keyboard: F10, or Alt pressed and released alone (also while a menu
    // is open, which a window shortcut does not see).
    MenuBarKeys {
        window: window
        onToggleRequested: if (!ShortcutDispatcher.paused) window.menuBar.toggleFromKeyboard()
        onLetterPressed: (letter) => { if (window.menuBar.pickByAccessKey(letter)) takeLetter() }
    }
}
