import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// One entry of a DesignMenu: an optional symbol, a plain-text title and, for menu-bar commands,
// the shortcut it answers to (printed only: the window binds each key sequence once). A
// destructive entry is drawn in red.
MenuItem {
    id: item

    property string symbol
    property bool destructive: false
    property string shortcutText
    // A mark at the trailing edge (the current choice's "checkmark"), in place of a shortcut.
    property string trailingSymbol

    // In a menu of the menu bar the text marks its access key ("&Quit").
    readonly property bool showsAccessKey: item.menu !== null && item.menu.accessKeys === true
    readonly property color foreground: item.highlighted ? "white" : (item.destructive ? Theme.red : Theme.primary)

    implicitHeight: 26
    leftPadding: 8
    rightPadding: 12
    opacity: enabled ? 1 : 0.45

    // Room kept at the trailing edge for the shortcut or the mark, which the title never covers.
    readonly property real trailingWidth: shortcutText !== "" ? keys.implicitWidth + 32 : (trailingSymbol !== "" ? 28 : 0)
    readonly property real leadingWidth: symbol !== "" ? 16 + titleRow.spacing : 0

    // From the title's own width, so that a title shortened to fit does not shrink its menu.
    implicitWidth: leftPadding + rightPadding + leadingWidth + title.implicitWidth + trailingWidth

    contentItem: Item {
        implicitHeight: titleRow.implicitHeight
    Row {
        id: titleRow
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            name: item.symbol
            visible: item.symbol !== ""
            size: Typography.callout
            color: item.foreground
        }
        DesignText {
            id: title
            objectName: "menuItemTitle"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: item.symbol !== "" ? 0 : 4
            width: Math.min(implicitWidth, item.availableWidth - item.trailingWidth - (item.symbol !== "" ? 16 + titleRow.spacing : 0))
            elide: Text.ElideRight
            text: item.showsAccessKey ? AccessKeys.styled(item.text) : item.text
            textFormat: item.showsAccessKey ? Text.StyledText : Text.PlainText
            font.pixelSize: Typography.body
            color: item.foreground
        }
    }
    DesignText {
        id: keys
        objectName: "menuItemKeys"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        visible: text !== ""
        text: item.shortcutText
        font.pixelSize: Typography.callout
        color: item.highlighted ? Theme.alpha(Qt.color("white"), 0.8) : Theme.secondary
    }
    SymbolImage {
        objectName: "menuItemTrailing"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        visible: item.trailingSymbol !== "" && item.shortcutText === ""
        name: item.trailingSymbol
        size: Typography.callout
        color: item.foreground
    }
    }
    indicator: null
    background: Rectangle {
        radius: 5
        color: item.highlighted ? (item.destructive ? Theme.red : Theme.accent) : "transparent"
    }
}
