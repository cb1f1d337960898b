import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels

// The main window builds none of its sheets, its About panel or its settings window at start:
// each is built the first time it is raised, and kept once built.
Item {
    id: root

    TestCase {
        name: "SheetsBuiltWhenShown"

        // Every holder of a sheet or window that is built when first shown.
        // Each object is visited once: an item's children are also in its data, and the window
        // holds its first screen, built with it.
        function holders(item, found, seen) {
            seen = seen || new Set()
            if (!item || seen.has(item))
                return found
            seen.add(item)
            if (item.shown !== undefined && item.sourceComponent !== undefined && item.active !== undefined
                && found.indexOf(item) < 0)
                found.push(item)
            const lists = [item.children, item.data]
            for (const list of lists) {
                if (list === undefined)
                    continue
                for (let i = 0; i < list.length; ++i) {
                    holders(list[i], found, seen)
                }
            }
            return found
        }

        function built(list) { return list.filter(holder => holder.active && holder.item !== null).length }

        function test_each_is_built_when_first_raised_and_kept() {
            const state = App.state
            state.permissions.showFDAPrompt = false
            state.permissions.isShowingOnboarding = false
            state.updateChecker.showAlert = false
            const component = Qt.createComponent("qrc:/qt/qml/Tallowbracken/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            const window = component.createObject(null)
            verify(window !== null)
            const list = holders(window.contentItem, holders(window, []))
            verify(list.length >= 6, "the About panel, the settings window and four sheets: " + list.length)
            compare(built(list), 0, "nothing is built at start")

            state.permissions.showFDAPrompt = true
            compare(built(list), 1, "raising one sheet builds that one")
            state.permissions.showFDAPrompt = false
            compare(built(list), 1, "and keeps it once closed")

            window.showAbout()
            compare(built(list), 2, "the About panel is built when first shown")
            window.destroy()
        }
    }
}
