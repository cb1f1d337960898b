import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The category area before the first scan: a card that says how to get results. No action.
Item {
    id: card

    implicitHeight: column.implicitHeight + 64

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 12
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 16

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: "magnifyingglass.circle"
            size: 44
            color: Theme.accent
        }
        DesignText {
            Layout.alignment: Qt.AlignHCenter
            text: "No Scan Results Yet"
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
        }
        DesignText {
            Layout.fillWidth: true
            text: "Click 'Scan Now' at the top to measure recoverable space across your caches, trash, developer tools, and leftovers."
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
