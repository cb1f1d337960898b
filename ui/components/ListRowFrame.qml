import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// One row of a destination's list: checkbox, icon, title with its badges, path (or another
// subtitle), size bar, the row's buttons while hovered, its size, and a context menu on a right
// click. It keeps no state: the selection and hover live with the screen, which handles the
// signals.
//
//   ListRowFrame {
//       title: …; path: …; iconSource: …; sizeText: …; sizeFraction: …; barColor: …
//       isSelected: …; isHovered: …
//       badges: [ Badge { … } ]
//       hoverActions: [ TooltipButton { … } ]
//       contextMenu: DesignMenu { … }
//   }
//
// A row can show `details` (a line of its own items) under the title instead of a path, put
// `trailing` items after its size, and hold `expansion` content under a divider while
// `isExpanded`; a click on the row itself reports `clicked`. The hover buttons take clicks only
// while they are shown.
//
// A list may also put the badges on the path line (`badgesBesidePath`), leave out the size bar,
// keep the buttons faintly visible while not hovered (`restingActionOpacity`) and keep the
// surface still under the pointer (`surfaceFollowsHover: false`).
Item {
    id: row

    property string title
    property string path
    // The line under the title: the path unless the row shows something else there.
    property string subtitle: path
    // A further line under it, shown when not empty (what tells the row from another of its name).
    property string note
    property string sizeText
    property real sizeFraction: 0
    property color barColor: Theme.accent
    property url iconSource
    // A symbol drawn instead of an icon image when there is no icon source.
    property string iconSymbol
    property color iconColor: Theme.accent
    property real iconSymbolSize: 20
    // Above 0: the symbol sits on a rounded tile of iconColor at this opacity.
    property real iconTileOpacity: 0
    property bool selectable: true
    property bool isSelected: false
    property bool isHovered: false
    property alias badges: badgeRow.data
    property alias hoverActions: actionRow.data
    property alias details: detailRow.data
    property alias trailing: trailingRow.data
    property alias expansion: expansionColumn.data
    property bool isExpanded: false
    property real iconSize: 32
    property Menu contextMenu: null
    property bool badgesBesidePath: false
    property bool showsSizeBar: true
    property real restingActionOpacity: 0
    property bool surfaceFollowsHover: true
    property real sizeColumnWidth: 70

    signal toggleRequested()
    signal hoverChanged(bool hovering)
    signal clicked()

    implicitHeight: content.implicitHeight + 24 + (isExpanded ? expansionColumn.implicitHeight : 0)

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
        interactive: true
        isHovered: row.isHovered && row.surfaceFollowsHover
    }

    // A pointer moving straight into the next row enters it before it leaves this one: by then
    // this row is no longer the hovered one, and its leaving must not take the hover from the next.
    HoverHandler {
        onHoveredChanged: if (hovered || row.isHovered) row.hoverChanged(hovered)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: if (row.contextMenu) row.contextMenu.popup()
    }
    // Under the row's own controls, so that only a click on the row itself reaches it.
    MouseArea {
        objectName: "rowClickArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: content.height + 24
        acceptedButtons: Qt.LeftButton
        onClicked: row.clicked()
    }

    RowLayout {
        id: content
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 12
        spacing: 16

        DesignCheckBox {
            objectName: "rowCheckBox"
            visible: row.selectable
            isOn: row.isSelected
            onClicked: row.toggleRequested()
        }

        Item {
            implicitWidth: row.iconSize
            implicitHeight: row.iconSize
            SoftShadow {
                visible: row.iconSource.toString() !== ""
                anchors.fill: parent
                anchors.margins: 3
                cornerRadius: 6
                blur: 2
                offsetY: 1
                strength: 0.12
            }
            Image {
                visible: row.iconSource.toString() !== ""
                anchors.fill: parent
                source: row.iconSource
                sourceSize: Qt.size(64, 64)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
            }
            Rectangle {
                visible: row.iconSource.toString() === "" && row.iconTileOpacity > 0
                anchors.fill: parent
                radius: 6
                color: Theme.alpha(row.iconColor, row.iconTileOpacity)
            }
            SymbolImage {
                visible: row.iconSource.toString() === "" && row.iconSymbol !== ""
                anchors.centerIn: parent
                name: row.iconSymbol
                size: row.iconSymbolSize
                color: row.iconColor
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "rowName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.title
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                Item {
                    id: titleBadgeSlot
                    visible: !row.badgesBesidePath
                    implicitWidth: badgeRow.implicitWidth
                    implicitHeight: badgeRow.implicitHeight
                }
            }

            Row {
                id: detailRow
                Layout.fillWidth: true
                visible: children.length > 0
                spacing: 8
            }

            RowLayout {
                Layout.fillWidth: true
                visible: row.subtitle !== "" || row.badgesBesidePath
                spacing: 8
                Item {
                    id: pathBadgeSlot
                    visible: row.badgesBesidePath
                    implicitWidth: badgeRow.implicitWidth
                    implicitHeight: badgeRow.implicitHeight
                }
                DesignText {
                    objectName: "rowPath"
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    font.pixelSize: Typography.caption2
                    color: row.badgesBesidePath ? Theme.tertiary : Theme.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }

            DesignText {
                objectName: "rowNote"
                Layout.fillWidth: true
                visible: row.note !== ""
                text: row.note
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }

            Item {
                visible: row.showsSizeBar
                Layout.fillWidth: true
                Layout.topMargin: 2
                implicitHeight: 3
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.alpha(Theme.secondary, 0.1)
                }
                Rectangle {
                    objectName: "rowBar"
                    height: parent.height
                    radius: height / 2
                    width: Math.max(3, parent.width * Math.min(1, row.sizeFraction))
                    color: row.barColor
                    Behavior on width { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }
                }
            }
        }

        Row {
            id: actionRow
            spacing: 6
            opacity: row.isHovered ? 1 : row.restingActionOpacity
            // A button that is not shown takes no click.
            enabled: row.isHovered || row.restingActionOpacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.quick } }
        }

        DesignText {
            objectName: "rowSize"
            Layout.minimumWidth: row.sizeColumnWidth
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            font.pixelSize: Typography.callout
            font.weight: Font.DemiBold
        }

        Row {
            id: trailingRow
            visible: children.length > 0
            spacing: 4
        }
    }

    Column {
        id: expansionColumn
        objectName: "rowExpansion"
        visible: row.isExpanded
        anchors.top: content.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
    }

    // In the title line, or on the path line before the path.
    Row {
        id: badgeRow
        parent: row.badgesBesidePath ? pathBadgeSlot : titleBadgeSlot
        spacing: 8
    }
}
