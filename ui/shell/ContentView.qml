import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The main window's content: the sidebar and the selected destination's screen, which is built
// anew each time a destination is chosen (in the detail area, which says below it what the
// desktop could not show or open), with the window-level sheets and the update alert (each built
// the first time it is raised).
// The navigation title (`title`) is the window's title; each screen draws its own header.
Item {
    id: contentView

    property AppStateType appState
    readonly property int category: appState ? appState.selectedCategory : -1
    readonly property string title: SidebarRules.title(category)
    readonly property alias detailItem: detail.item
    // The smallest size the screens are laid out for: the window's smallest design size less its
    // menu bar. A window given less (a screen smaller than that) scrolls the screen instead.
    property size designMinimum: Qt.size(900, 572)
    readonly property real sidebarWidth: 240

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SidebarView {
            objectName: "sidebar"
            Layout.preferredWidth: contentView.sidebarWidth
            Layout.fillHeight: true
            appState: contentView.appState
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.windowBackground

            DetailArea {
                anchors.fill: parent
                minimumContentWidth: contentView.designMinimum.width - contentView.sidebarWidth
                minimumContentHeight: contentView.designMinimum.height

                // The chosen screen is built in one go, once the event that chose it has been
                // answered, in the loader that is not shown, and takes the shown one's place once
                // it stands: the detail area is never left empty. It is never built between
                // frames: while a screen is made in slices, everything its lists and repeaters
                // make is made in slices too, and a scan that changes what they show meanwhile
                // takes down rows and cards whose inner parts are still being made (Qt then
                // prints "Object or context destroyed during incubation" and leaves them
                // unfinished). A choice made while a screen is built waits for it to stand,
                // then replaces it.
                Item {
                    id: detail
                    objectName: "detail"
                    anchors.fill: parent

                    property Loader shown: null
                    property Loader building: null
                    // The latest choice made while a screen was being built.
                    property var chosenMeanwhile: null
                    // A choice whose screen is not started yet.
                    property bool choicePending: false
                    readonly property Item item: shown ? shown.item : null
                    readonly property int status: building || choicePending ? Loader.Loading : shown ? shown.status : Loader.Null

                    function build(component) {
                        if (building) {
                            chosenMeanwhile = component
                            return
                        }
                        const next = shown === first ? second : first
                        next.active = false
                        next.sourceComponent = component
                        building = next
                        next.active = true
                    }
                    function swapTo(loader) {
                        if (loader !== building)
                            return
                        if (chosenMeanwhile) {
                            // Made, and already left: it goes, whole, and the latest choice is built
                            // (once this loader's own signal has returned).
                            Qt.callLater(() => {
                                const component = chosenMeanwhile
                                chosenMeanwhile = null
                                building = null
                                loader.active = false
                                build(component)
                            })
                            return
                        }
                        // A screen that reads the application state reads this window's.
                        if (loader.item.appState !== undefined)
                            loader.item.appState = Qt.binding(() => contentView.appState)
                        const previous = shown
                        shown = loader
                        building = null
                        if (previous)
                            previous.active = false // leaving a destination discards its screen
                    }

                    Loader {
                        id: first
                        objectName: "firstScreenLoader"
                        anchors.fill: parent
                        active: false
                        visible: detail.shown === first
                        onLoaded: detail.swapTo(first)
                    }
                    Loader {
                        id: second
                        objectName: "secondScreenLoader"
                        anchors.fill: parent
                        active: false
                        visible: detail.shown === second
                        onLoaded: detail.swapTo(second)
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
        detail.choicePending = false
        const screen = ShellInfo.screenUrl(contentView.category)
        const key = screen.toString()
        if (key !== "" && !screenComponents[key])
            screenComponents[key] = Qt.createComponent(screen)
        detail.build(key === "" ? notBuilt : screenComponents[key])
    }
    // The choice is answered first: the build, which holds the event loop while it runs, waits
    // a moment so that the frame showing the sidebar's new selection goes out before it. Several
    // choices meanwhile (keys held down) build only the last; until it is built, the detail area
    // counts as loading.
    Timer {
        id: buildChosenScreen
        interval: 30
        onTriggered: contentView.showScreen()
    }
    onCategoryChanged: {
        detail.choicePending = true
        buildChosenScreen.restart()
    }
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
