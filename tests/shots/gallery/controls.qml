// shot-size: 900 560
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Gallery: filter chips (selected, plain, hovered, with and without symbols), the sort menu
// closed and open, and search bars (placeholder, text, markup shown verbatim).
GalleryBackdrop {
    id: page
    width: 900
    height: 560

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        SectionLabel { text: "Filter chips: selected · unselected · hovered · selected+hovered · no symbol" }
        Row {
            spacing: 8
            FilterChipView { label: "All"; isSelected: true; symbol: "line.3.horizontal.decrease.circle" }
            FilterChipView { label: "Safe"; symbol: "checkmark.shield.fill" }
            FilterChipView { label: "Review Recommended"; symbol: "exclamationmark.triangle.fill"; isHovered: true }
            FilterChipView { label: "Selected, hovered"; isSelected: true; isHovered: true }
            FilterChipView { label: "Older than 30 days" }
            FilterChipView { label: "<b>Volume</b>" }
        }

        SectionLabel { text: "Sort menus: display texts · case names verbatim (open)" }
        Row {
            spacing: 16
            SortMenuView {
                label: "Sort By"
                options: ["Size", "Name", "Date"]
                selection: "Size"
            }
            SortMenuView {
                id: openMenu
                label: "Sort By"
                options: ["sizeDescending", "sizeAscending", "dateOldest", "dateNewest", "nameAZ"]
                selection: "dateOldest"
                // Opened once the gallery stands in its window.
                readonly property var hostWindow: Window.window
                onHostWindowChanged: if (hostWindow) Qt.callLater(() => openMenu.menu.open())
            }
        }
        Item { Layout.preferredHeight: 170 }

        SectionLabel { text: "Search bars: placeholder · with text · markup shown verbatim" }
        Row {
            spacing: 16
            SearchBarView { width: 240; placeholder: "Search files and folders" }
            SearchBarView { width: 240; placeholder: "Search"; text: "node_modules" }
            SearchBarView {
                width: 240; placeholder: "Search"; text: "<b>x</b>"
            }
        }
        Item { Layout.fillHeight: true }
    }
}
