pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// One kind of the Smart Clean review (caches, developer build junk or the Trash): a header with
// the kind's select-all checkbox, symbol, title, the count of selected items against all, the
// selected bytes and the chevron that opens the section; open, every item as a row. Rows are
// built as they come into sight, so a Trash of thousands of items lists every one of them.
Item {
    id: section

    // One entry of the view model's sections.
    property var info: ({})
    property SmartCleanRowModel rows
    property bool expanded: false
    required property Flickable viewport
    // Developer targets: descriptions wrap, so their rows are not all one height.
    property bool subtitleWraps: false

    signal expandToggled()
    signal allToggled(bool selected)
    signal itemToggled(string id, bool selected)

    implicitHeight: column.implicitHeight

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 16

            DesignCheckBox {
                objectName: "sectionCheckBox"
                isOn: section.info.allSelected === true
                onClicked: section.allToggled(!isOn)
            }
            SymbolImage {
                Layout.preferredWidth: 32
                name: section.info.symbol || ""
                size: Typography.title2
                color: Theme.named(section.info.colorName || "gray")
            }
            ColumnLayout {
                spacing: 2
                DesignText {
                    objectName: "sectionTitle"
                    text: section.info.title || ""
                    font.pixelSize: Typography.body
                    font.weight: Font.Medium
                }
                DesignText {
                    objectName: "sectionCount"
                    text: section.info.countText || ""
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            DesignText {
                objectName: "sectionBytes"
                text: ViewMath.formatBytes(section.info.selectedBytes || 0)
                font.pixelSize: Typography.callout
                font.weight: Font.DemiBold
            }
            ThemedButton {
                objectName: "sectionChevron"
                variant: "plain"
                implicitWidth: 24
                implicitHeight: 24
                symbol: section.expanded ? "chevron.down" : "chevron.right"
                textSize: Typography.caption
                onClicked: section.expandToggled()
            }
        }

        Rectangle {
            visible: section.expanded
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 1
            color: Theme.separator
        }

        Rectangle {
            id: rowArea
            readonly property real rowsHeight: section.subtitleWraps ? wrapped.implicitHeight : lazy.implicitHeight
            visible: section.expanded
            Layout.fillWidth: true
            implicitHeight: rowsHeight + balance.implicitHeight + 16
            color: Theme.alpha(Theme.secondary, 0.03)
            // The card's rounded bottom stays visible below the faint background.
            Layout.bottomMargin: 4

            SmartCleanLazyRows {
                id: lazy
                objectName: "sectionRows"
                visible: !section.subtitleWraps
                x: 0
                y: 8
                width: parent.width
                height: implicitHeight
                viewport: section.viewport
                model: section.expanded && !section.subtitleWraps ? section.rows : null
                delegate: row
            }
            Column {
                id: wrapped
                visible: section.subtitleWraps
                y: 8
                width: parent.width
                spacing: 8
                Repeater {
                    model: section.expanded && section.subtitleWraps ? section.rows : null
                    delegate: row
                }
            }
            // What the section's figure holds beside the chosen rows' own sizes, under the rows'
            // sizes, so that the rows and these lines add up to the figure in the header.
            Column {
                id: balance
                objectName: "sectionBalance"
                y: 8 + rowArea.rowsHeight
                width: parent.width
                Repeater {
                    model: section.expanded ? (section.info.balanceLines || []) : []
                    delegate: LayoutHolder {
                        id: line
                        required property var modelData
                        objectName: "sectionBalanceLine"
                        width: balance.width
                        height: 28
                        RowLayout {
                            anchors.fill: parent
                            spacing: 12
                            DesignText {
                                objectName: "sectionBalanceLabel"
                                Layout.fillWidth: true
                                // Under the rows' names: past the checkbox and the icon.
                                Layout.leftMargin: 24 + 16 + 12 + 24 + 12
                                text: line.modelData.label
                                font.pixelSize: Typography.caption
                                color: Theme.secondary
                                elide: Text.ElideRight
                            }
                            DesignText {
                                objectName: "sectionBalanceBytes"
                                Layout.rightMargin: 24
                                text: line.modelData.bytesText
                                font.pixelSize: Typography.caption
                                color: Theme.secondary
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: row
        SmartCleanRow {
            required property string itemId
            required name
            required subtitle
            required distinguishingPath
            required sizeText
            required iconSource
            required iconSymbol
            required isSelected
            width: section.width
            height: section.subtitleWraps ? implicitHeight : 36
            subtitleWraps: section.subtitleWraps
            onToggled: (selected) => section.itemToggled(itemId, selected)
        }
    }
}
