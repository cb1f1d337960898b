import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.Fixtures

// The settings window reads the preferences and the excluded folders again each time it comes to
// the front, not only when it is shown: another window of the program may have changed them while
// it stood behind.
Item {
    id: root
    width: 200
    height: 100

    ShellStateFixture { id: fixture }

    // Another program's window: no window of this one stands behind it, so that the settings
    // window (whose `active` follows the window it belongs to) leaves the front for it.
    // (made without a parent: a Window declared in an item belongs to that item's window).
    Component {
        id: otherWindow
        Window {
            width: 200
            height: 100
        }
    }
    SettingsWindow {
        id: settings
        appState: fixture.state
    }

    TestCase {
        name: "SettingsWindow"
        when: windowShown

        readonly property int longWait: 60000

        function child(name) {
            const item = findChild(settings.contentItem, name)
            verify(item !== null, name)
            return item
        }

        function cleanup() {
            settings.close()
            fixture.removePreference("moveToTrash")
            fixture.removePreference("customExclusionsJSON")
        }

        function test_coming_to_the_front_reads_the_stored_values_again() {
            fixture.removePreference("moveToTrash")
            fixture.removePreference("customExclusionsJSON")
            settings.show()
            settings.requestActivate()
            tryVerify(() => settings.active, longWait, "the settings window comes to the front")
            verify(child("moveToTrashToggleSwitch").checked)
            compare(child("exclusionsTab").settings.customExclusions, [])

            const other = createTemporaryObject(otherWindow, null)
            verify(other !== null && other.transientParent === null)
            other.show()
            other.requestActivate()
            tryVerify(() => other.active && !settings.active, longWait, "another program's window comes to the front")
            verify(settings.visible, "the settings window stays shown behind it")
            fixture.setPreference("moveToTrash", false)
            fixture.setPreference("customExclusionsJSON", "[\"\\/elsewhere\\/Projects\"]")
            verify(child("moveToTrashToggleSwitch").checked, "nothing is read while it stands behind")

            settings.requestActivate()
            tryVerify(() => settings.active, longWait, "the settings window comes to the front again")
            verify(!child("moveToTrashToggleSwitch").checked, "the stored switch is read again")
            compare(child("exclusionsTab").settings.customExclusions, ["/elsewhere/Projects"],
                    "the stored folders are read again")
        }
    }
}
