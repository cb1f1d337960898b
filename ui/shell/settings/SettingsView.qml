import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The settings window's content: four tabs (General, Scanning, Exclusions, About) over the
// preferences, the excluded folders and the Full Disk Access state. It reads the preferences
// and the excluded folders again each time it is shown (`refresh`).
Rectangle {
    id: view

    property AppStateType appState
    readonly property PermissionMonitorType permissions: appState ? appState.permissions : null
    property int currentTab: 0
    readonly property alias settings: model

    implicitWidth: 560
    implicitHeight: 510
    color: Theme.windowBackground

    function refresh() {
        model.reload()
        model.loadExclusions()
    }

    // The current tab's page, a Flickable (the pictures of a tab's later sections scroll it).
    readonly property Flickable currentPage: [generalPage, scanningPage, exclusionsPage, aboutPage][currentTab] || null

    SettingsViewModel { id: model }
    Component.onCompleted: refresh()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SettingsTabBar {
            objectName: "settingsTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            tabs: [
                { title: "General", symbol: "gearshape" },
                { title: "Scanning", symbol: "magnifyingglass" },
                { title: "Exclusions", symbol: "nosign" },
                { title: "About", symbol: "info.circle" }
            ]
            currentIndex: view.currentTab
            onChosen: (index) => view.currentTab = index
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 0.5
            color: Theme.separator
        }

        // A change that could not be stored: its control shows the stored value again, and this
        // says why, on every tab, until a change is stored or the window reads the store again.
        SettingsNotice {
            objectName: "saveFailure"
            visible: model.saveFailure !== ""
            textObjectName: "saveFailureText"
            text: model.saveFailure
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
        }

        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: view.currentTab

            SettingsPage {
                id: generalPage
                SettingsGeneralTab {
                    objectName: "generalTab"
                    settings: model
                    permissions: view.permissions
                }
            }
            SettingsPage {
                id: scanningPage
                SettingsScanningTab {
                    objectName: "scanningTab"
                    settings: model
                }
            }
            SettingsPage {
                id: exclusionsPage
                SettingsExclusionsTab {
                    objectName: "exclusionsTab"
                    settings: model
                }
            }
            SettingsPage {
                id: aboutPage
                SettingsAboutTab {
                    objectName: "aboutTab"
                    settings: model
                    permissions: view.permissions
                }
            }
        }
    }
}
