import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The main window's content: the sidebar and the selected destination's screen, which is built
// anew each time a destination is chosen, with the window-level sheets and the update alert.
// The navigation title (`title`) is the window's title; each screen draws its own header.
Item {
    id: content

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
            appState: content.appState
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.windowBackground

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Loader {
                    id: detail
                    objectName: "detail"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    readonly property url screen: ShellInfo.screenUrl(content.category)
                    sourceComponent: screen.toString() === "" ? notBuilt : Qt.createComponent(screen)
                    // A screen that reads the application state reads this window's.
                    onLoaded: {
                        if (item.appState !== undefined)
                            item.appState = Qt.binding(() => content.appState)
                    }
                }
            }
        }
    }

    // A new screen for every choice: leaving a destination discards its screen and view model.
    onCategoryChanged: {
        detail.active = false
        detail.active = true
    }

    Component {
        id: notBuilt
        EmptyStateView {
            title: content.title
            systemImage: SidebarRules.symbol(content.category < 0 ? 0 : content.category)
            description: "This destination is not available in this version of Tallowbracken yet."
            accentColor: Theme.categoryTint(content.category < 0 ? 0 : content.category)
        }
    }

    FullDiskAccessSheet { appState: content.appState }
    OnboardingSheet { appState: content.appState }
    UpdateSheet { appState: content.appState }
    UpdateAlert { appState: content.appState }
}
