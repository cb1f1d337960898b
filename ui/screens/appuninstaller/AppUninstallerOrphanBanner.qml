import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// How many removed applications left files behind and how much they take, with the button
// that asks to clean all of them, and what the list leaves out unseen.
Rectangle {
    id: banner

    required property AppUninstallerViewModel viewModel

    signal cleanRequested()

    implicitHeight: content.implicitHeight + 32
    radius: 8
    color: Theme.alpha(Theme.orange, 0.08)
    border.width: 1
    border.color: Theme.alpha(Theme.orange, 0.28)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.alpha(Theme.orange, 0.15)
            SymbolImage {
                anchors.centerIn: parent
                name: "trash.slash.fill"
                size: Typography.title3 + 3
                color: Theme.orange
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                text: "Orphaned Application Leftovers"
                font.pixelSize: Typography.subheadline
                font.weight: Font.DemiBold
            }
            DesignText {
                objectName: "orphanSummary"
                Layout.fillWidth: true
                visible: banner.viewModel.orphanCount > 0
                text: banner.viewModel.orphanSummary
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
            DesignText {
                objectName: "orphanNote"
                Layout.fillWidth: true
                visible: text !== ""
                text: banner.viewModel.orphanNote
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
        ThemedButton {
            objectName: "cleanAllLeftovers"
            visible: banner.viewModel.orphanCount > 0
            variant: "prominent"
            tint: Theme.orange
            symbol: "sparkles"
            text: "Clean All Leftovers (" + ViewMath.formatBytes(banner.viewModel.orphanTotal) + ")"
            enabled: !banner.viewModel.isUninstalling
            onClicked: banner.cleanRequested()
        }
    }
}
