pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// One file of the table: checkbox, kind symbol with the name and its folder, kind badge, date,
// size, and the preview and show-in-folder buttons (always shown). Rows alternate their
// background; a selected row is highlighted and the current row outlined.
Rectangle {
    id: row

    required property Item table
    required property int index
    required property string fileId
    required property string name
    required property string path
    required property string folder
    required property string sizeText
    required property string dateText
    required property string kindTitle
    required property string kindSymbol
    required property string kindColor
    required property bool isSelected
    // The row the arrow keys move from, outlined while the table has the keyboard.
    property bool isCurrent: false
    property bool showsCurrent: false

    signal toggleRequested()
    signal rowClicked(int modifiers)
    signal previewRequested()
    signal revealRequested()

    readonly property color tint: Theme.named(kindColor)

    implicitHeight: 40
    color: isSelected ? Theme.selectedRowFill
                      : (index % 2 === 1 ? Theme.alpha(Theme.ink, Theme.dark ? 0.035 : 0.025) : "transparent")

    Rectangle {
        objectName: "rowCurrentOutline"
        anchors.fill: parent
        visible: row.isCurrent && row.showsCurrent
        color: "transparent"
        border.width: 1
        border.color: Theme.currentRowOutline
    }

    // Under the row's controls, which take their own clicks.
    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => row.rowClicked(mouse.modifiers)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Item {
            Layout.preferredWidth: row.table.selectionWidth
            Layout.minimumWidth: row.table.selectionWidth
            Layout.maximumWidth: row.table.selectionWidth
            Layout.fillHeight: true
            DesignCheckBox {
                objectName: "rowCheckbox"
                anchors.centerIn: parent
                isOn: row.isSelected
                onClicked: row.toggleRequested()
            }
        }

        RowLayout {
            // The name takes what the other columns leave.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: 8
            SymbolImage {
                Layout.preferredWidth: 18
                name: row.kindSymbol
                size: 16
                color: row.tint
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                spacing: 1
                DesignText {
                    objectName: "rowName"
                    Layout.fillWidth: true
                    text: row.name
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                DesignText {
                    objectName: "rowFolder"
                    Layout.fillWidth: true
                    text: row.folder
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }

        Item {
            Layout.preferredWidth: row.table.kindWidth
            Layout.minimumWidth: row.table.kindWidth
            Layout.maximumWidth: row.table.kindWidth
            implicitHeight: kindBadge.implicitHeight
            MavixBadgeStyle {
                id: kindBadge
                anchors.verticalCenter: parent.verticalCenter
                isCompact: true
                text: row.kindTitle
                color: row.tint
            }
        }
        DesignText {
            Layout.preferredWidth: row.table.dateWidth
            Layout.minimumWidth: row.table.dateWidth
            Layout.maximumWidth: row.table.dateWidth
            text: row.dateText
            font.pixelSize: Typography.callout
            color: Theme.secondary
            elide: Text.ElideRight
        }
        DesignText {
            objectName: "rowSize"
            Layout.preferredWidth: row.table.sizeWidth
            Layout.minimumWidth: row.table.sizeWidth
            Layout.maximumWidth: row.table.sizeWidth
            text: row.sizeText
            font.pixelSize: Typography.callout
            font.weight: Font.DemiBold
        }
        Row {
            Layout.preferredWidth: row.table.actionsWidth
            Layout.minimumWidth: row.table.actionsWidth
            Layout.maximumWidth: row.table.actionsWidth
            spacing: 8
            TooltipButton {
                objectName: "rowPreview"
                variant: "plain"
                symbol: "eye"
                tip: "Preview (Space)"
                onClicked: row.previewRequested()
            }
            TooltipButton {
                objectName: "rowReveal"
                variant: "plain"
                symbol: "folder"
                tip: "Show in Folder"
                onClicked: row.revealRequested()
            }
        }
    }
}
