import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The left column: the ten destinations in their four sections, and the free-space footer.
// It writes only the selection.
Rectangle {
    id: sidebar

    property AppStateType appState

    color: Theme.alpha(Theme.controlBackground, Theme.dark ? 0.55 : 0.6)

    // The arrow keys move the selection while the sidebar has the focus (clicking a row gives it).
    // The focus shows as a ring around the selected row once the keyboard is in use: reached with
    // Tab, or an arrow key pressed after a click (a click alone draws no ring). A pop-up that
    // takes the focus for a while (a context menu) hands it back as it was, ring or none.
    property bool focusFromPointer: false
    readonly property bool showsFocusRing: activeFocus && !focusFromPointer
    activeFocusOnTab: true
    onActiveFocusChanged: if (!activeFocus && !ShortcutDispatcher.inPopup(Window.activeFocusItem)) focusFromPointer = false

    Keys.onUpPressed: moveSelection(-1)
    Keys.onDownPressed: moveSelection(1)

    function moveSelection(step) {
        focusFromPointer = false
        appState.selectedCategory = SidebarRules.neighbour(appState.selectedCategory, step)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: sections.implicitHeight + 20
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: sections
                x: 8
                y: 12
                width: parent.width - 16
                spacing: 2

                Repeater {
                    model: SidebarRules.sectionTitles()
                    LayoutHolder {
                        id: section
                        required property string modelData
                        required property int index
                        Layout.fillWidth: true
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 2

                            DesignText {
                                Layout.topMargin: section.index === 0 ? 0 : 12
                                Layout.leftMargin: 10
                                Layout.bottomMargin: 2
                                text: section.modelData
                                font.pixelSize: Typography.caption
                                font.weight: Font.DemiBold
                                color: Theme.secondary
                            }
                            Repeater {
                                model: SidebarRules.sectionCategories(section.index)
                                SidebarRow {
                                    required property int modelData
                                    Layout.fillWidth: true
                                    category: modelData
                                    appState: sidebar.appState
                                    focusPolicy: Qt.NoFocus
                                    keyboardFocus: sidebar.showsFocusRing
                                    onClicked: {
                                        sidebar.focusFromPointer = true
                                        sidebar.forceActiveFocus()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        SidebarFooter {
            Layout.fillWidth: true
            appState: sidebar.appState
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.separator
    }
}
