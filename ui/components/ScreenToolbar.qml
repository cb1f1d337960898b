import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The bar across the top of a destination: its symbol and title on the left and the screen's
// own controls (search, sort, rescan) on the right, given as children. Where the window is too
// narrow for both on one line, even with the subtitle shortened, the controls take a second
// line of their own: no control and no search prompt is ever cut.
Item {
    id: bar
    objectName: "screenToolbar"

    property string title
    property string subtitle
    property string symbol
    property color tint: Theme.accent
    default property alias trailing: trailingRow.data

    readonly property real leftMargin: 24
    readonly property real rightMargin: 16
    // The least the controls need on the title's line: their widths, a field at its minimum.
    readonly property real controlsMinimumWidth: {
        let total = 0
        let shown = 0
        for (let i = 0; i < trailingRow.children.length; ++i) {
            const control = trailingRow.children[i]
            if (!control.visible || control === trailingSpacer)
                continue
            total += control.Layout.fillWidth ? control.Layout.minimumWidth : control.implicitWidth
            shown += 1
        }
        return total + Math.max(0, shown - 1) * trailingRow.spacing
    }
    readonly property bool twoLines: width < leftMargin + badge.implicitWidth + titleRow.spacing + titleText.implicitWidth
                                             + grid.columnSpacing + 12 + controlsMinimumWidth + rightMargin

    implicitHeight: twoLines ? grid.implicitHeight + 20 : 56

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha(Theme.controlBackground, Theme.dark ? 0.35 : 0.55)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: bar.leftMargin
        anchors.rightMargin: bar.rightMargin
        anchors.topMargin: bar.twoLines ? 10 : 0
        anchors.bottomMargin: bar.twoLines ? 10 : 0
        columns: bar.twoLines ? 1 : 2
        columnSpacing: 12
        rowSpacing: 8

        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            Layout.maximumWidth: bar.twoLines ? Number.POSITIVE_INFINITY : implicitWidth
            spacing: 12

            Rectangle {
                id: badge
                implicitWidth: 30
                implicitHeight: 30
                radius: 8
                color: Theme.alpha(bar.tint, 0.14)
                border.width: 0.5
                border.color: Theme.alpha(bar.tint, 0.3)
                SymbolImage {
                    anchors.centerIn: parent
                    name: bar.symbol
                    size: 15
                    color: bar.tint
                }
            }
            // On a narrow line the subtitle gives way (elided) before the controls do.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: titleText.implicitWidth
                spacing: 0
                DesignText {
                    id: titleText
                    objectName: "toolbarTitle"
                    text: bar.title
                    font.pixelSize: Typography.title3
                    font.weight: Font.Bold
                }
                DesignText {
                    objectName: "toolbarSubtitle"
                    Layout.fillWidth: true
                    visible: bar.subtitle !== ""
                    text: bar.subtitle
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                    elide: Text.ElideRight
                }
            }
        }
        // The controls keep to the right; a control that fills (a search field) gives way first
        // when the window is narrow.
        RowLayout {
            id: trailingRow
            objectName: "toolbarControls"
            Layout.fillWidth: true
            Layout.leftMargin: bar.twoLines ? 0 : 12
            spacing: 8
            Item { id: trailingSpacer; objectName: "toolbarSpacer"; Layout.fillWidth: true }
        }
    }
}
