import QtQuick
import QtQuick.Controls.Basic

// Fills `menu` with one entry per row of `model`, in the model's order, after the menu's first
// `leading` entries (a heading, say) and before the entries declared after this one. Every
// menu that lists a model's rows is filled this way.
//
//   DesignMenu {
//       id: menu
//       MenuEntries { menu: menu; model: …; delegate: DesignMenuItem { … } }
//       MenuSeparator { … }
//   }
//
// The entries need not be built in row order: inside a screen that loads asynchronously they are
// built last row first, and a row's index is no position in the menu until the earlier rows'
// entries are in it. Each entry therefore goes right after the entries of earlier rows that the
// menu already holds. A row that moves keeps its entry, which the instantiator does not report:
// the entries are put in order again once the model has moved it.
Instantiator {
    id: entries

    required property Menu menu
    property int leading: 0

    function positionOf(object) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i) === object)
                return i
        }
        return -1
    }

    onObjectAdded: (index, object) => {
        let at = leading
        for (let row = 0; row < index; ++row) {
            const earlier = objectAt(row)
            if (earlier && earlier !== object && positionOf(earlier) >= 0)
                ++at
        }
        menu.insertItem(at, object)
    }
    // Each entry of a row at its row's place.
    function arrange() {
        let at = leading
        for (let row = 0; row < count; ++row) {
            const entry = objectAt(row)
            const from = entry ? positionOf(entry) : -1
            if (from < 0)
                continue
            if (from !== at)
                menu.moveItem(from, at)
            ++at
        }
    }

    // Only an item model moves rows; a list of values is replaced whole.
    readonly property QtObject itemModel: model instanceof QtObject && model.rowsMoved !== undefined ? model : null
    readonly property Connections moves: Connections {
        target: entries.itemModel
        function onRowsMoved() { Qt.callLater(entries.arrange) }
    }

    // Taken out, not destroyed: the entry belongs to this instantiator.
    onObjectRemoved: (index, object) => {
        const at = positionOf(object)
        if (at >= 0)
            menu.takeItem(at)
    }
}
