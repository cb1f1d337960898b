// shot-size: 900 420
import QtQuick
import Tallowbracken

// Gallery: menus with long entries, a current-choice mark and a shortcut, opened near the
// window's right and bottom edges: each is as wide as its longest entry and stays inside.
GalleryBackdrop {
    width: 900
    height: 420

    SectionLabel {
        x: 24
        y: 20
        text: "Menus opened at the right edge (top) and at the bottom right corner"
    }
    DesignMenu {
        id: quickSelect
        DesignMenuItem { text: "Keep Newest (Select Older Copies for Removal)"; symbol: "clock" }
        DesignMenuItem { text: "Keep Oldest (Select Newer Copies for Removal)"; symbol: "clock.arrow.circlepath" }
        DesignMenuItem { text: "Mark as Duplicate to Trash"; symbol: "trash"; destructive: true }
    }
    DesignMenu {
        id: places
        DesignMenuItem { text: "System Disk (49.7 GB free of 250 GB)"; symbol: "internaldrive"; trailingSymbol: "checkmark" }
        DesignMenuItem { text: "Home"; symbol: "house.fill" }
        DesignMenuItem { text: "Show in Folder (Put Back Location)"; symbol: "folder" }
        DesignMenuItem { text: "Empty Trash"; shortcutText: "Shift+Ctrl+Delete" }
    }
    DesignMenu {
        id: plain
        DesignMenuItem { text: "Open" }
        DesignMenuItem { text: "Permanently Delete Immediately"; symbol: "trash"; destructive: true }
    }
    // Opened once the gallery stands in its window.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(openMenus)
    function openMenus() {
        quickSelect.popup(880, 50)
        places.popup(40, 200)
        plain.popup(890, 410)
    }
}
