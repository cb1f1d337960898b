import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// The context menu of a node's row, in the ranked list and beside the chart: open (a folder
// whose children are loaded), preview, show in folder, the Trash toggle and "Copy Path".
DesignMenu {
    id: menu

    property bool isOpenable: false
    property bool isQueued: false

    signal openRequested()
    signal quickLookRequested()
    signal revealRequested()
    signal toggleTrashRequested()
    signal copyPathRequested()

    DesignMenuItem {
        visible: menu.isOpenable
        height: visible ? implicitHeight : 0
        text: "Open Folder"
        symbol: "folder"
        onTriggered: menu.openRequested()
    }
    DesignMenuItem {
        text: "Quick Look Preview"
        symbol: "eye"
        onTriggered: menu.quickLookRequested()
    }
    DesignMenuItem {
        text: "Show in Folder"
        symbol: "arrow.up.forward.square"
        onTriggered: menu.revealRequested()
    }
    DesignMenuItem {
        text: menu.isQueued ? "Remove from Trash Selection" : "Select for Trash"
        symbol: "trash"
        onTriggered: menu.toggleTrashRequested()
    }
    MenuSeparator {
        contentItem: Rectangle {
            implicitHeight: 1
            color: Theme.separator
        }
    }
    DesignMenuItem {
        text: "Copy Path"
        symbol: "doc.on.doc"
        onTriggered: menu.copyPathRequested()
    }
}
