import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The hero while the full scan runs: the scanned category's symbol in a progress ring, the
// percentage, the stage line, a progress bar, the folder being inspected, the running figures
// and "Cancel". Everything comes from the presenter; the only action is `cancelled`.
RowLayout {
    id: scanning

    required property var presenter
    readonly property color tint: presenter.scanCategory >= 0 ? Theme.categoryTint(presenter.scanCategory) : Theme.accent

    signal cancelled()

    spacing: 24

    Item {
        objectName: "progressRing"
        implicitWidth: 56
        implicitHeight: 56

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.alpha(scanning.tint, 0.1)
        }
        ProgressArc {
            anchors.centerIn: parent
            width: 50
            height: 50
            lineWidth: 3
            roundCap: false
            color: Theme.alpha(scanning.tint, 0.15)
        }
        ProgressArc {
            objectName: "ringArc"
            anchors.centerIn: parent
            width: 50
            height: 50
            lineWidth: 3
            to: scanning.presenter.ringFraction
            color: scanning.tint
            Behavior on to { SettleAnimation {} }
        }
        SymbolImage {
            id: scanSymbol
            objectName: "scanSymbol"
            anchors.centerIn: parent
            name: scanning.presenter.scanSymbol
            size: Typography.title2
            color: scanning.tint
            SequentialAnimation on opacity {
                running: !Motion.reduceMotion
                loops: Animation.Infinite
                NumberAnimation { to: 0.45; duration: 700; easing.type: Easing.InOutSine }
                NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutSine }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            DesignText {
                text: "Analyzing System Clutter\u2026"
                font.pixelSize: Typography.headline
                font.weight: Typography.headlineWeight
            }
            Item { Layout.fillWidth: true }
            DesignText {
                objectName: "scanPercent"
                text: scanning.presenter.percentText
                font.pixelSize: Typography.subheadline
                font.weight: Font.DemiBold
                color: Theme.accent
            }
        }
        DesignText {
            objectName: "stageLine"
            text: scanning.presenter.stageLine
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        Item {
            id: bar
            objectName: "scanBar"
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            implicitHeight: 6
            Rectangle {
                anchors.fill: parent
                radius: 3
                color: Theme.alpha(Theme.ink, 0.08)
            }
            Rectangle {
                objectName: "scanBarFill"
                width: bar.width * scanning.presenter.barFraction
                height: 6
                radius: 3
                color: scanning.tint
                Behavior on width { SettleAnimation {} }
            }
        }
        // The pill takes the column's width and draws only as wide as its content.
        Item {
            id: pill
            objectName: "pathPill"
            visible: scanning.presenter.currentPath !== ""
            Layout.fillWidth: true
            implicitHeight: pathText.implicitHeight + 6
            LiquidGlassModifier {
                width: Math.min(pill.width, folderSymbol.width + 4 + pathText.implicitWidth + 16)
                height: pill.height
                cornerRadius: 999
            }
            Row {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                SymbolImage {
                    id: folderSymbol
                    anchors.verticalCenter: parent.verticalCenter
                    name: "folder"
                    size: Typography.caption2
                    color: Theme.secondary
                }
                DesignText {
                    id: pathText
                    objectName: "pathText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, pill.width - 16 - 4 - folderSymbol.width))
                    text: scanning.presenter.currentPath
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignRight
            implicitWidth: figures.implicitWidth + 20
            implicitHeight: figures.implicitHeight + 12
            radius: 6
            color: Theme.alpha(Theme.ink, 0.04)
            Row {
                id: figures
                anchors.centerIn: parent
                spacing: 16
                Figure { objectName: "itemsFigure"; label: "Items"; value: scanning.presenter.itemsText }
                Divider {}
                Figure { objectName: "foundFigure"; label: "Found"; value: scanning.presenter.foundText }
                Divider {}
                Figure { objectName: "timeFigure"; label: "Time"; value: scanning.presenter.elapsedText }
            }
        }
        ThemedButton {
            objectName: "heroCancel"
            Layout.alignment: Qt.AlignRight
            controlSize: "small"
            symbol: "xmark"
            text: "Cancel"
            textSize: Typography.caption
            onClicked: scanning.cancelled()
        }
    }

    component Figure: Column {
        id: figure
        property string label
        property string value
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: 2
        DesignText {
            objectName: "figureValue"
            anchors.right: parent.right
            text: figure.value
            font.pixelSize: Typography.caption
            font.weight: Font.DemiBold
        }
        DesignText {
            anchors.right: parent.right
            text: figure.label
            font.pixelSize: Typography.caption2
            color: Theme.secondary
        }
    }

    component Divider: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 1
        height: 24
        color: Theme.separator
    }
}
