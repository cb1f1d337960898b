import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A pop-up button: the current choice in a rounded box with the up-and-down chevron, and on a
// click the list of choices under it. The box is as wide as its widest choice, so it keeps its
// width whichever is chosen (up to `widestBox`, past which a long choice, such as a volume's
// label, is shortened in the box); the list shows every choice whole and opens inside the window
// (it moves in from an edge it would cross, and only a window narrower than a choice shortens it).
// Give it a model of {text, …} entries with textRole "text", as a ComboBox takes them:
//
//   DesignPopUpButton { model: [{ text: "1 Month", value: 1 }, …]; textRole: "text"; currentIndex: … }
ComboBox {
    id: box

    // Room the list keeps from the window's edges.
    readonly property real windowMargin: 8
    property real widestBox: 280
    // Where a choice's text stands in its row of the list.
    readonly property real choiceLeftInset: 26
    readonly property real choiceRightInset: 12
    readonly property real widestChoice: widest(boxMetrics)
    readonly property real widestListedChoice: widest(listMetrics)

    function widest(metrics) {
        let width = 0
        for (let i = 0; i < count; ++i)
            width = Math.max(width, metrics.advanceWidth(textAt(i)))
        return Math.ceil(width)
    }

    FontMetrics { id: boxMetrics; font: box.contentItem.font }
    FontMetrics { id: listMetrics; font.pixelSize: Typography.body }

    implicitHeight: 24
    // The text keeps its own insets, the chevron's room among them.
    padding: 0
    leftPadding: 0
    rightPadding: 0
    implicitWidth: Math.min(widestBox, Math.max(150, widestChoice + contentItem.leftPadding + contentItem.rightPadding + 4))
    font.pixelSize: Typography.callout

    contentItem: DesignText {
        leftPadding: 10
        rightPadding: 26
        text: box.displayText
        font.pixelSize: Typography.callout
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: SymbolImage {
        x: box.width - width - 6
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        size: Typography.caption
        color: Theme.secondary
    }
    background: Rectangle {
        radius: 6
        color: Theme.dark ? Qt.rgba(1, 1, 1, box.hovered ? 0.16 : 0.12) : Qt.rgba(1, 1, 1, 1)
        border.width: 0.5
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, box.hovered ? 0.22 : 0.16)
    }
    delegate: ItemDelegate {
        id: option
        required property int index
        width: box.popup.availableWidth
        implicitHeight: 24
        // The text's own insets are the row's.
        padding: 0
        highlighted: box.highlightedIndex === index
        contentItem: DesignText {
            objectName: "popUpChoiceText"
            leftPadding: box.choiceLeftInset
            rightPadding: box.choiceRightInset
            text: box.textAt(option.index)
            font.pixelSize: Typography.body
            color: option.highlighted ? "white" : Theme.primary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 5
            color: option.highlighted ? Theme.accent : "transparent"
        }
    }
    popup: Popup {
        objectName: "popUpList"
        readonly property real windowWidth: box.Window.width > 0 ? box.Window.width : Infinity
        y: box.height + 2
        // Under the box, as wide as the widest choice with its insets, within the window.
        width: Math.min(Math.max(box.width, box.widestListedChoice + box.choiceLeftInset + box.choiceRightInset + leftPadding + rightPadding),
                        windowWidth - 2 * box.windowMargin)
        margins: box.windowMargin
        padding: 4
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        contentItem: ListView {
            cacheBuffer: 0 // built only in sight (see RowListView)
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: Theme.sheetBackdrop
            border.width: 0.5
            border.color: Theme.separator
        }
    }
}
