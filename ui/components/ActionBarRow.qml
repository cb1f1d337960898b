import QtQuick
import QtQuick.Layouts

// A line of a screen's bottom bar: what it says (and any small buttons with it) on the left, its
// buttons on the right. Where the bar is too narrow for both on one line, the buttons take a line
// of their own under it, at its right; where they are too many even for that line, they go on
// over as many lines as they need, in their order: no button is ever cut.
//
//   ActionBarRow { Layout.fillWidth: true; leading: [ DesignText { … } ]; actions: [ BusyButton { … } ] }
Item {
    id: line

    property alias leading: leadingRow.data
    // Each item is kept whole on one line (a row of buttons that belong together stays together).
    property alias actions: actionsFlow.data
    // The area that holds the buttons (to name it for tests).
    property alias actionsArea: actionsFlow
    // Between the items of each side, and between the two sides on one line.
    property real spacing: 8
    readonly property real horizontalMargin: 24
    readonly property real verticalMargin: 12
    readonly property bool twoLines: width < 2 * horizontalMargin + leadingRow.implicitWidth + spacing + actionsFlow.naturalWidth

    implicitWidth: 2 * horizontalMargin + leadingRow.implicitWidth + spacing + actionsFlow.naturalWidth
    implicitHeight: grid.implicitHeight + 2 * verticalMargin

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.leftMargin: line.horizontalMargin
        anchors.rightMargin: line.horizontalMargin
        anchors.topMargin: line.verticalMargin
        anchors.bottomMargin: line.verticalMargin
        columns: line.twoLines ? 1 : 2
        columnSpacing: line.spacing
        rowSpacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                id: leadingRow
                spacing: line.spacing
            }
            Item { Layout.fillWidth: true }
        }
        Flow {
            id: actionsFlow
            objectName: "barActions"
            // The buttons on one line.
            readonly property real naturalWidth: {
                let width = 0
                let count = 0
                for (let i = 0; i < children.length; ++i) {
                    const item = children[i]
                    if (item.visible) {
                        width += item.implicitWidth
                        count += 1
                    }
                }
                return width + Math.max(0, count - 1) * spacing
            }
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.preferredWidth: Math.min(naturalWidth, grid.width)
            Layout.preferredHeight: implicitHeight
            spacing: line.spacing
        }
    }
}
