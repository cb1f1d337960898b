import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The main window's content: the sidebar and the selected destination's screen, which is built
// anew each time a destination is chosen, with the window-level sheets and the update alert
// (each built the first time it is raised).
// The navigation title (`title`) is the window's title; each screen draws its own header.
Item {
    id: contentView

    property AppStateType appState
    readonly property int category: appState ? appState.selectedCategory : -1
    readonly property string title: SidebarRules.title(category)
    readonly property alias detailItem: detail.item

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SidebarView {
            objectName: "sidebar"
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            appState: contentView.appState
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.windowBackground

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                // The screen is built between frames: the window answers the choice at once
                // (the sidebar's selection, the old screen gone) and shows the new screen as
                // soon as it stands.
                Loader {
                    id: detail
                    objectName: "detail"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    asynchronous: true
                    active: false
                    // A screen that reads the application state reads this window's.
                    onLoaded: {
                        if (item.appState !== undefined)
                            item.appState = Qt.binding(() => contentView.appState)
                    }
                }
            }
        }
    }

    // Each destination's screen component, made the first time it is chosen and held here (a
    // component the loader alone points at could be collected while it builds).
    property var screenComponents: ({})

    // A new screen for every choice: leaving a destination discards its screen and view model.
    function showScreen() {
        const screen = ShellInfo.screenUrl(contentView.category)
        const key = screen.toString()
        if (key !== "" && !screenComponents[key])
            screenComponents[key] = Qt.createComponent(screen)
        detail.active = false
        detail.sourceComponent = key === "" ? notBuilt : screenComponents[key]
        detail.active = true
    }
    onCategoryChanged: showScreen()
    Component.onCompleted: showScreen()

    Component {
        id: notBuilt
        EmptyStateView {
            title: contentView.title
            systemImage: SidebarRules.symbol(contentView.category < 0 ? 0 : contentView.category)
            description: "This destination is not available in this version of Tallowbracken yet."
            accentColor: Theme.categoryTint(contentView.category < 0 ? 0 : contentView.category)
        }
    }

    // Each sheet is built when its flag is first raised.
    BuiltWhenShown {
        shown: contentView.appState ? contentView.appState.permissions.showFDAPrompt : false
        sourceComponent: FullDiskAccessSheet { appState: contentView.appState }
    }
    BuiltWhenShown {
        shown: contentView.appState ? contentView.appState.permissions.isShowingOnboarding : false
        sourceComponent: OnboardingSheet { appState: contentView.appState }
    }
    BuiltWhenShown {
        shown: contentView.appState ? contentView.appState.updateChecker.showUpdateSheet && contentView.appState.updateChecker.hasAvailableUpdate : false
        sourceComponent: UpdateSheet { appState: contentView.appState }
    }
    BuiltWhenShown {
        shown: contentView.appState ? contentView.appState.updateChecker.showAlert : false
        sourceComponent: UpdateAlert { appState: contentView.appState }
    }
}
