// shot-size: 900 560
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: the parts every list screen shares: the screen toolbar, checkboxes, the selection
// bar (idle, nothing selected, busy) and an open context menu.
GalleryBackdrop {
    width: 900
    height: 560

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        ScreenToolbar {
            Layout.fillWidth: true
            title: "Caches & Junk"
            subtitle: "Clear application caches and junk"
            symbol: "trash"
            tint: Theme.teal
            SearchBarView {
                Layout.fillWidth: true
                Layout.maximumWidth: 260
                Layout.preferredWidth: 260
                placeholder: "Search…"
            }
            ThemedButton { controlSize: "small"; symbol: "arrow.clockwise"; text: "Rescan" }
        }

        ColumnLayout {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12

            SectionLabel { text: "Checkboxes: on · off" }
            Row {
                spacing: 16
                DesignCheckBox { isOn: true }
                DesignCheckBox { isOn: false }
            }

            SectionLabel { text: "Context menu (open)" }
            Item {
                implicitWidth: 200
                implicitHeight: 130
                DesignMenu {
                    id: menu
                    DesignMenuItem { text: "Show in Folder"; symbol: "folder" }
                    DesignMenuItem { text: "Copy Path"; symbol: "doc.on.doc" }
                    DesignMenuItem { text: "Clean This Cache…"; symbol: "trash"; destructive: true }
                }
                // Opened once the gallery stands in its window.
                readonly property var hostWindow: Window.window
                onHostWindowChanged: if (hostWindow) Qt.callLater(() => menu.popup(0, 0))
            }
        }
        Item { Layout.fillHeight: true }

        SectionLabel { Layout.leftMargin: 24; text: "Selection bars: selected · nothing selected · busy" }
        SelectionActionBar {
            Layout.fillWidth: true
            selectedCount: 12
            selectedBytes: 467664896
            actionTitle: "Clean Selected"
            actionSymbol: "sparkles"
        }
        SelectionActionBar {
            Layout.fillWidth: true
            actionTitle: "Clean Selected"
            actionSymbol: "sparkles"
        }
        SelectionActionBar {
            Layout.fillWidth: true
            selectedCount: 3
            selectedBytes: 2048
            busy: true
            actionTitle: "Clean Selected"
            actionSymbol: "sparkles"
        }
    }
}
