import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The three-step welcome sheet (welcome, permissions, ready), raised by the permission
// monitor's onboarding flag: on a first launch, from Help > "Welcome to Tallowbracken" and
// from the settings window. Each showing starts at the welcome step. While the permissions
// step is shown the sheet polls for Full Disk Access and moves on once it is granted. Closing
// the sheet, by any means, records that the onboarding was completed.
ShellSheet {
    id: sheet
    objectName: "onboardingSheet"

    property AppStateType appState
    readonly property PermissionMonitorType permissions: appState ? appState.permissions : null
    readonly property bool granted: permissions ? permissions.hasFullDiskAccess : false

    // 0 welcome, 1 permissions, 2 ready.
    property int currentStep: 0
    property bool isBouncingIcon: false
    readonly property alias accessPoll: poll

    sheetWidth: 580
    padding: 0
    visible: permissions ? permissions.isShowingOnboarding : false

    onAboutToShow: {
        currentStep = 0
        isBouncingIcon = false
        permissions.checkFullDiskAccess()
        if (granted && currentStep === 1)
            currentStep = 2
    }
    onClosed: {
        ShellInfo.setOnboardingCompleted()
        if (permissions)
            permissions.isShowingOnboarding = false
    }
    onCurrentStepChanged: if (currentStep === 1) isBouncingIcon = true

    // Escape goes back, on the permissions step only; Return presses the step's forward button.
    onDismissed: if (currentStep === 1) currentStep = 0
    onReturnPressed: {
        if (currentStep === 0)
            currentStep = 1
        else if (currentStep === 1)
            currentStep = 2
        else
            startFirstScan()
    }

    function finishOnboarding() {
        ShellInfo.setOnboardingCompleted()
        permissions.hasDismissedPrompt = true
    }
    function exploreFirst() {
        finishOnboarding()
        permissions.isShowingOnboarding = false
    }
    function startFirstScan() {
        finishOnboarding()
        appState.selectedCategory = 0
        permissions.isShowingOnboarding = false
        appState.startScan()
    }

    AccessPoll {
        id: poll
        permissions: sheet.permissions
        active: sheet.visible && sheet.currentStep === 1
        stopsWhenAlreadyGranted: true
        onAccessGranted: sheet.currentStep = 2
    }

    Rectangle {
        Layout.preferredWidth: 580
        Layout.preferredHeight: 530
        radius: 14
        color: Theme.controlBackground

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            OnboardingStepIndicator {
                objectName: "stepIndicator"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                currentStep: sheet.currentStep
                granted: sheet.granted
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                OnboardingStepPane {
                    anchors.fill: parent
                    shown: sheet.currentStep === 0
                    enterEdge: -1
                    exitEdge: 1
                    OnboardingWelcomeStep {
                        objectName: "welcomeStep"
                        anchors.fill: parent
                        onGetStarted: sheet.currentStep = 1
                    }
                }
                OnboardingStepPane {
                    anchors.fill: parent
                    shown: sheet.currentStep === 1
                    enterEdge: 1
                    exitEdge: 1
                    OnboardingPermissionsStep {
                        objectName: "permissionsStep"
                        anchors.fill: parent
                        permissions: sheet.permissions
                        granted: sheet.granted
                        bouncing: sheet.isBouncingIcon
                        onBack: sheet.currentStep = 0
                        onSkip: sheet.currentStep = 2
                        onProceed: sheet.currentStep = 2
                    }
                }
                OnboardingStepPane {
                    anchors.fill: parent
                    shown: sheet.currentStep === 2
                    enterEdge: 1
                    exitEdge: -1
                    OnboardingReadyStep {
                        objectName: "readyStep"
                        anchors.fill: parent
                        granted: sheet.granted
                        bounceTrigger: sheet.currentStep
                        onExploreFirst: sheet.exploreFirst()
                        onStartFirstScan: sheet.startFirstScan()
                    }
                }
            }
        }
    }
}
