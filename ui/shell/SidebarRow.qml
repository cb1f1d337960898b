import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// One destination of the sidebar: its tinted symbol, its title and what the full scan is doing
// or has measured for it.
ItemDelegate {
    id: row

    required property int category
    property AppStateType appState
    readonly property bool selected: appState ? appState.selectedCategory === category : false
    // Re-read when the scan or the figures move.
    readonly property var watched: appState ? [appState.scanStats, appState.categoryBytes, appState.isScanning] : []
    readonly property color tint: Theme.categoryTint(category)
    // What the byte badge leaves out because another destination counts it (empty when nothing).
    readonly property string badgeNote: { watched; return appState ? SidebarRules.byteBadgeNote(appState, category) : "" }
    // The sidebar has the keyboard's focus: the selected row, which the arrow keys move, wears the ring.
    property bool keyboardFocus: false

    objectName: "sidebarRow" + category
    implicitHeight: 30
    padding: 0
    // With the list's insets, tight enough that the longest title ("App Uninstaller"), drawn
    // heavier when selected, stays whole beside its byte badge in the sidebar's 240 points.
    leftPadding: 10
    rightPadding: 6
    hoverEnabled: true
    onClicked: appState.selectedCategory = category
    DesignToolTip {
        visible: row.hovered && row.badgeNote !== ""
        text: row.badgeNote
    }
    Accessible.description: badgeNote

    background: Rectangle {
        radius: 7
        color: row.selected ? Theme.alpha(Theme.accent, Theme.dark ? 0.32 : 0.16)
                            : row.hovered ? Theme.hoverFill : "transparent"
        Behavior on color { ColorAnimation { duration: Motion.quick } }

        FocusRing {
            objectName: "focusRing"
            visible: row.keyboardFocus && row.selected
            anchors.margins: 0
            radius: parent.radius
        }
    }

    contentItem: RowLayout {
        spacing: 6
        SymbolImage {
            name: SidebarRules.symbol(row.category)
            color: row.tint
            size: Typography.body
            Layout.preferredWidth: 20
        }
        DesignText {
            objectName: "sidebarRowTitle"
            Layout.fillWidth: true
            text: SidebarRules.title(row.category)
            font.pixelSize: Typography.body
            font.weight: row.selected ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
        }
        SidebarAccessory {
            appState: row.appState
            category: row.category
            kind: { row.watched; return row.appState ? SidebarRules.rowAccessory(row.appState, row.category) : SidebarRules.None }
        }
    }
}
