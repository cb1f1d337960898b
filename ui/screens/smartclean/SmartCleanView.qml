import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Smart Clean destination: the ready screen, the analysis, the review with its three
// sections, the confirmation, the clean-up and the finished screen, each shown for the flow's
// state. The flow lives in its view model; the screen keeps only its own view state (which
// sections are open, whether the confirmation is up). An analysis begins by itself when a full
// scan has completed in this run.
Rectangle {
    id: root
    objectName: "smartCleanView"

    // The model's home folder; empty for the user's own (fixtures set a temporary one).
    property string homePath: ""
    // The application state the flow reads and writes (fixtures give one of their own).
    property AppStateType appState: App.state
    readonly property alias viewModel: viewModel
    readonly property int flowState: viewModel.flowState
    // The review's scrolling page while the review is shown.
    readonly property var reviewPage: screen.item && screen.item.page ? screen.item.page : null

    // View state.
    property bool isCachesExpanded: false
    property bool isDevExpanded: false
    property bool isTrashExpanded: false
    property bool showConfirmSheet: false

    color: Theme.windowBackground

    function analyze() {
        viewModel.startAnalysis()
    }
    // The sheet is built from the items as they are now: one excluded since the review is gone.
    function askToConfirm() {
        viewModel.recheckExclusions()
        if (viewModel.selectedTotal > 0 && !viewModel.isCleaning && !viewModel.isAlreadyClean)
            showConfirmSheet = true
    }
    function confirmClean() {
        showConfirmSheet = false
        viewModel.confirmClean()
    }
    function backToDashboard() {
        viewModel.backToDashboard()
    }
    // Return: the default button of the screen that is shown.
    function defaultAction() {
        if (flowState === SmartCleanViewModel.Ready) {
            analyze()
        } else if (flowState === SmartCleanViewModel.Review) {
            if (viewModel.isAlreadyClean)
                backToDashboard()
            else if (viewModel.selectedTotal > 0 && !viewModel.isCleaning)
                askToConfirm()
        } else if (flowState === SmartCleanViewModel.Finished) {
            backToDashboard()
        }
    }

    SmartCleanViewModel {
        id: viewModel
        homePath: root.homePath
        appState: root.appState
    }

    Component.onCompleted: viewModel.start()

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !ShortcutDispatcher.paused && !root.showConfirmSheet
        onActivated: root.defaultAction()
    }

    // The screen of the flow's state. A new screen comes in over the one it replaces, on a ground
    // of its own, and the old one is discarded only once the new one covers it: no frame shows
    // the area empty between two screens. The first screen shows at once.
    Item {
        id: screen
        objectName: "smartCleanScreen"
        anchors.fill: parent

        // The slot on top, and the one under it while the top one fades in.
        property Item shown: null
        property Item leaving: null
        readonly property Item item: shown ? shown.item : null
        readonly property Component component: {
            switch (root.flowState) {
            case SmartCleanViewModel.Analyzing:
            case SmartCleanViewModel.Cleaning:
                return processing
            case SmartCleanViewModel.Review:
                return viewModel.isAlreadyClean ? alreadyClean : review
            case SmartCleanViewModel.Finished:
                return finished
            }
            return ready
        }

        function show(component) {
            if (shown && shown.sourceComponent === component)
                return
            settle()
            const next = shown === first ? second : first
            leaving = shown
            shown = next
            next.z = 1
            if (leaving)
                leaving.z = 0
            next.opacity = leaving && Motion.standard > 0 ? 0 : 1
            next.sourceComponent = component
            if (next.opacity < 1)
                fadeIn.restart()
            else
                settle()
        }
        // Ends a fade: the top screen stands and the one under it goes.
        function settle() {
            fadeIn.stop()
            if (shown)
                shown.opacity = 1
            if (leaving)
                leaving.sourceComponent = null
            leaving = null
        }
        onComponentChanged: show(component)
        Component.onCompleted: show(component)

        NumberAnimation {
            id: fadeIn
            target: screen.shown
            property: "opacity"
            from: 0
            to: 1
            duration: Motion.standard
            easing.type: Easing.OutCubic
            onFinished: screen.settle()
        }

        component Slot: Rectangle {
            property alias sourceComponent: loader.sourceComponent
            readonly property alias item: loader.item
            anchors.fill: parent
            color: Theme.windowBackground
            visible: loader.item !== null
            Loader {
                id: loader
                anchors.fill: parent
            }
        }
        Slot { id: first }
        Slot { id: second }
    }

    Component {
        id: ready
        SmartCleanReadyView {
            appState: root.appState
            onAnalyzeRequested: root.analyze()
        }
    }
    Component {
        id: processing
        // Keeps the look of the work it showed while the next screen comes in over it: the flow
        // has left its state by then, and the analysis look would flash under "Cleanup Complete!".
        SmartCleanProcessingView {
            readonly property bool working: root.flowState === SmartCleanViewModel.Analyzing
                                            || root.flowState === SmartCleanViewModel.Cleaning
            Binding on isCleaning {
                when: working
                value: root.flowState === SmartCleanViewModel.Cleaning
                restoreMode: Binding.RestoreNone
            }
            Binding on canCancel {
                when: working
                value: root.flowState === SmartCleanViewModel.Analyzing
                restoreMode: Binding.RestoreNone
            }
            stageStatuses: viewModel.stageStatuses
            progress: viewModel.progress
            stepDetail: viewModel.currentStepText
            onCancelRequested: viewModel.cancelAnalysis()
        }
    }
    Component {
        id: review
        SmartCleanReview {
            screen: root
        }
    }
    Component {
        id: alreadyClean
        SmartCleanAlreadyClean {
            onScanAgainRequested: root.analyze()
            onBackRequested: root.backToDashboard()
        }
    }
    Component {
        id: finished
        SmartCleanFinishedView {
            viewModel: root.viewModel
            lifetimeBytes: root.appState ? root.appState.lifetimeBytesReclaimed : 0
            onBackToDashboard: root.backToDashboard()
        }
    }

    ConfirmationSheet {
        objectName: "smartCleanConfirmSheet"
        visible: root.showConfirmSheet
        // The processing screen comes on its own.
        leavesAtOnceWhenConfirmed: true
        title: "Confirm Smart Clean"
        subtitle: "Please confirm file deletion"
        fileCount: viewModel.selectedItemCount
        totalSize: viewModel.selectedTotal
        sharedSize: viewModel.selectedSharedBytes
        confirmButtonTitle: "Confirm Delete"
        systemImage: "exclamationmark.triangle.fill"
        badgeColor: Theme.orange
        buttonTint: Theme.red
        onConfirm: root.confirmClean()
        onCancel: root.showConfirmSheet = false
    }
}
