import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The category area while the full scan runs: a header with a spinner and one card per scanned
// category, in the order of the scan's stages.
ColumnLayout {
    id: section

    required property var presenter

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        DesignText {
            text: "Analyzing Storage Areas"
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        DesignBusyIndicator {
            implicitWidth: 10
            implicitHeight: 10
        }
        DesignText {
            text: "Scanning storage trees\u2026"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
    }

    GridLayout {
        objectName: "scanningGrid"
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            // The cards stay while the statuses change; each reads its own entry.
            model: 4
            DashboardScanningCategoryCardView {
                required property int index
                readonly property var entry: section.presenter.scanningCards[index]
                objectName: "scanningCard_" + entry.title
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                category: entry.category
                status: entry.state
                statusLine: entry.statusLine
                bytesText: entry.bytesText
                bytes: entry.bytes
            }
        }
    }
}
