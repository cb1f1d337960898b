import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// Under the distribution card while Xcode or a build tool runs: which ones, "Quit Xcode" while
// Xcode is among them, and a button that looks again. It only informs; nothing is disabled.
Item {
    id: banner

    required property DeveloperViewModel viewModel

    visible: viewModel.activeBuildTools.length > 0
    implicitHeight: visible ? content.implicitHeight + 32 : 0

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.alpha(Theme.orange, 0.08)
        border.width: 1
        border.color: Theme.alpha(Theme.orange, 0.28)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.alpha(Theme.orange, 0.14)
            SymbolImage {
                anchors.centerIn: parent
                name: "exclamationmark.triangle.fill"
                size: Typography.title3
                color: Theme.orange
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "buildToolTitle"
                Layout.fillWidth: true
                text: banner.viewModel.buildToolTitle
                font.pixelSize: Typography.subheadline
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            DesignText {
                objectName: "buildToolMessage"
                Layout.fillWidth: true
                text: banner.viewModel.buildToolMessage
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            spacing: 12
            ThemedButton {
                objectName: "quitXcode"
                visible: banner.viewModel.offersQuitXcode
                variant: "prominent"
                controlSize: "small"
                tint: Theme.orange
                text: "Quit Xcode"
                onClicked: banner.viewModel.quitXcode()
            }
            TooltipButton {
                objectName: "recheckBuildTools"
                controlSize: "small"
                symbol: "arrow.clockwise"
                tip: "Recheck running build processes"
                onClicked: banner.viewModel.recheckBuildTools()
            }
        }
    }
}
