import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures
import "sheetLayout.js" as SheetLayout
import "listRows.js" as ListRows

// The settings window's tabs: each control shows its stored preference and writes it with the
// right type; excluded folders are added and removed (also given with "~" and a trailing "/");
// an unreadable stored list is shown as such and kept as a backup; the buttons raise the main
// window's sheets.
Item {
    id: root
    width: 560
    height: 510

    ShellStateFixture { id: fixture }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
    }

    Component {
        id: aboutPanelComponent
        AboutPanel { shown: true }
    }

    TestCase {
        name: "SettingsView"
        when: windowShown

        readonly property var keys: ["defaultScanLocation", "moveToTrash", "warnOnLargeDelete", "largeFileThresholdMB",
                                     "oldFileThresholdMonths", "defaultDuplicateStrategy", "customExclusionsJSON",
                                     "customExclusionsJSONUnreadable"]

        function init() {
            fixture.restorePreferences()
            for (const key of keys)
                fixture.removePreference(key)
            fixture.accessGranted = false
            fixture.state.permissions.checkFullDiskAccess()
            fixture.state.permissions.showFDAPrompt = false
            fixture.state.permissions.isShowingOnboarding = false
            view.currentTab = 0
            view.refresh()
        }

        function child(name) {
            const item = findChild(view, name)
            verify(item !== null, name)
            return item
        }

        function click(name) {
            const target = child(name)
            verify(target.visible, name + " is shown")
            // Rows added a moment ago are placed by their layouts on the next polish.
            for (let item = target.parent; item && item !== view; item = item.parent)
                waitForItemPolished(item)
            // Scroll the tab's page to it, as the user would.
            for (let page = target.parent; page; page = page.parent) {
                if (page.contentY !== undefined && page.contentHeight > page.height) {
                    const y = target.mapToItem(page.contentItem, 0, 0).y
                    page.contentY = Math.max(0, Math.min(y - 20, page.contentHeight - page.height))
                    break
                }
            }
            tryVerify(() => SheetLayout.liesInside(target, view), 2000, name + " lies inside the window")
            mouseClick(target)
        }

        function showTab(index) {
            click("settingsTab" + index)
            compare(view.currentTab, index)
        }

        // Seen as the Exclusions tab opens at the window's default size, without scrolling.
        function verifyShownWithoutScrolling(name) {
            const target = child(name)
            const tab = child("exclusionsTab")
            const page = tab.parent.parent
            page.contentY = 0
            for (let item = target.parent; item && item !== view; item = item.parent)
                waitForItemPolished(item)
            const top = target.mapToItem(page, 0, 0).y
            verify(top >= 0 && top + target.height <= page.height,
                   name + " spans " + top + " to " + (top + target.height) + " of a page " + page.height + " high")
        }

        function test_defaults_with_nothing_stored() {
            compare(child("scanLocationPickerBox").displayText, "User Home Directory (~/)")
            verify(child("moveToTrashToggleSwitch").checked)
            verify(child("warnOnLargeDeleteToggleSwitch").checked)
            showTab(1)
            compare(child("largeFileValue").text, "100 MB")
            compare(child("largeFileSlider").value, 100)
            compare(child("fileAgePickerBox").displayText, "6 Months")
            compare(child("duplicateRulePickerBox").displayText, "Keep Newest File")
            showTab(2)
            verify(child("noExclusions").visible)
            verify(!child("unreadableWarning").visible)
        }

        function test_stored_values_are_shown() {
            fixture.setPreference("defaultScanLocation", "Macintosh HD")
            fixture.setPreference("moveToTrash", false)
            fixture.setIntegerPreference("largeFileThresholdMB", 333)
            fixture.setIntegerPreference("oldFileThresholdMonths", 24)
            fixture.setPreference("defaultDuplicateStrategy", "Keep Oldest")
            view.refresh()
            compare(child("scanLocationPickerBox").displayText, view.settings.scanLocationChoices[1].text)
            verify(child("scanLocationPickerBox").displayText.startsWith("Entire "))
            verify(!child("moveToTrashToggleSwitch").checked)
            compare(child("largeFileValue").text, "333 MB", "a value off the slider's grid is shown as it is")
            compare(child("fileAgePickerBox").displayText, "2 Years")
            compare(child("duplicateRulePickerBox").displayText, "Keep Oldest File")
        }

        function test_each_control_writes_its_preference_data() {
            return [
                { tag: "scan location", tab: 0, act: () => child("scanLocationPicker").choose(1),
                  key: "defaultScanLocation", value: "Macintosh HD", type: "QString" },
                { tag: "move to Trash", tab: 0, act: () => click("moveToTrashToggleSwitch"),
                  key: "moveToTrash", value: false, type: "bool" },
                { tag: "large-delete warning", tab: 0, act: () => click("warnOnLargeDeleteToggleSwitch"),
                  key: "warnOnLargeDelete", value: false, type: "bool" },
                { tag: "large file size", tab: 1, act: () => { child("largeFileSlider").forceActiveFocus(); keyClick(Qt.Key_Right) },
                  key: "largeFileThresholdMB", value: 125, type: "qlonglong" },
                { tag: "file age", tab: 1, act: () => child("fileAgePicker").choose(3),
                  key: "oldFileThresholdMonths", value: 12, type: "qlonglong" },
                { tag: "duplicate rule", tab: 1, act: () => child("duplicateRulePicker").choose(2),
                  key: "defaultDuplicateStrategy", value: "Keep Shortest Path", type: "QString" },
            ]
        }

        function test_each_control_writes_its_preference(data) {
            showTab(data.tab)
            data.act()
            compare(fixture.preference(data.key), data.value)
            compare(fixture.preferenceType(data.key), data.type)
            view.refresh()
            compare(fixture.preference(data.key), data.value, "reading it back keeps it")
        }

        // While the store is hidden (its folder a link into a drive that is not mounted), a change
        // made with a control is refused where it is made: the control shows the stored value again
        // and the window says why, in the words the store's damage uses. Put right, it is stored.
        function test_a_change_that_cannot_be_stored_snaps_back_and_says_why_data() {
            const pickNext = (name) => () => { child(name).forceActiveFocus(); keyClick(Qt.Key_Down) }
            return [
                { tag: "move to Trash", tab: 0, act: () => click("moveToTrashToggleSwitch"),
                  shown: () => child("moveToTrashToggleSwitch").checked, stored: true },
                { tag: "large-delete warning", tab: 0, act: () => click("warnOnLargeDeleteToggleSwitch"),
                  shown: () => child("warnOnLargeDeleteToggleSwitch").checked, stored: true },
                { tag: "scan location", tab: 0, act: pickNext("scanLocationPickerBox"),
                  shown: () => child("scanLocationPickerBox").displayText, stored: "User Home Directory (~/)" },
                { tag: "large file size", tab: 1,
                  act: () => { child("largeFileSlider").forceActiveFocus(); keyClick(Qt.Key_Right) },
                  shown: () => child("largeFileSlider").value, stored: 100 },
                { tag: "file age", tab: 1, act: pickNext("fileAgePickerBox"),
                  shown: () => child("fileAgePickerBox").displayText, stored: "6 Months" },
                { tag: "duplicate rule", tab: 1, act: pickNext("duplicateRulePickerBox"),
                  shown: () => child("duplicateRulePickerBox").displayText, stored: "Keep Newest File" },
            ]
        }

        function test_a_change_that_cannot_be_stored_snaps_back_and_says_why(data) {
            fixture.hidePreferences()
            view.refresh()
            showTab(data.tab)
            verify(!child("saveFailure").visible)
            data.act()
            compare(data.shown(), data.stored, "the control shows the stored value again")
            verify(child("saveFailure").visible)
            const words = child("saveFailureText").text
            verify(words.startsWith("Failed to save preferences: "), words)
            verify(words.indexOf("/Tallowbracken is a link to ") > 0, words)
            showTab(2)
            verify(child("unreadableWarningText").text.indexOf(words.slice("Failed to save preferences: ".length)) > 0,
                   "the Exclusions tab names the same: " + child("unreadableWarningText").text)

            fixture.restorePreferences()
            showTab(data.tab)
            data.act()
            verify(data.shown() !== data.stored, "stored once the store is put right")
            verify(!child("saveFailure").visible)
        }

        // The store put right while the window is open: the refusal's words go with the
        // Exclusions tab's warning, on every tab, before any change is stored.
        function test_the_refusal_goes_when_the_store_is_put_right() {
            // The open window finds the store hidden (it looks every few seconds) ...
            fixture.hidePreferences()
            showTab(2)
            tryVerify(() => child("unreadableSection").visible, 20000)
            showTab(0)
            click("moveToTrashToggleSwitch")
            verify(child("saveFailure").visible)
            showTab(2)

            // ... and put right.
            fixture.restorePreferences()
            tryVerify(() => !child("unreadableSection").visible, 20000)
            verify(!child("saveFailure").visible, "the words go with the tab's warning")
            showTab(0)
            verify(!child("saveFailure").visible)
            compare(fixture.preference("moveToTrash"), undefined, "nothing was stored meanwhile")
            verify(child("moveToTrashToggleSwitch").checked)
        }

        // Each pop-up of the window at its fixed size: its box holds the choice shown whole, and
        // its list opens inside the window with every choice whole ("Keep File with Shortest
        // Path" ran past the window's edge, cut to "Keep File with Shortest Pa").
        function test_each_pop_up_opens_inside_the_window_with_its_choices_whole_data() {
            return [
                { tag: "scan location", tab: 0, name: "scanLocationPickerBox" },
                { tag: "file age", tab: 1, name: "fileAgePickerBox" },
                { tag: "duplicate rule", tab: 1, name: "duplicateRulePickerBox" },
            ]
        }

        function test_each_pop_up_opens_inside_the_window_with_its_choices_whole(data) {
            showTab(data.tab)
            const box = child(data.name)
            verify(SheetLayout.liesInside(box, view), "the box stands inside the window")
            verify(box.contentItem.implicitWidth <= box.contentItem.width + 0.5 && !box.contentItem.truncated,
                   "the box shows " + box.displayText + " whole")
            const list = box.popup
            click(data.name)
            tryVerify(() => list.opened, 5000, "the list opens")
            verify(SheetLayout.liesInside(list.background, view), "the list lies inside the window")
            const choices = Array.from({ length: box.count }, (_, i) => box.textAt(i))
            // Top to bottom.
            const listedTexts = () => ListRows.allNamed(list.contentItem, "popUpChoiceText")
                                          .sort((a, b) => a.mapToItem(list.contentItem, 0, 0).y - b.mapToItem(list.contentItem, 0, 0).y)
            const listed = { get texts() { return listedTexts().map(text => text.text) } }
            tryCompare(listed, "texts", choices, 5000, "every choice is listed")
            const texts = listedTexts()
            for (const text of texts) {
                verify(SheetLayout.liesInside(text, list.background), text.text + " lies inside the list")
                verify(!text.truncated && text.implicitWidth <= text.width + 0.5,
                       text.text + " is whole: " + text.implicitWidth + " wide in " + text.width)
            }
            keyClick(Qt.Key_Escape)
            tryVerify(() => !list.visible, 5000, "the list closes")
        }

        function test_the_slider_value_text_follows_the_store() {
            showTab(1)
            const slider = child("largeFileSlider")
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(child("largeFileValue").text, "150 MB")
            compare(fixture.preference("largeFileThresholdMB"), 150)
        }

        function test_adding_and_removing_exclusions() {
            showTab(2)
            const settings = view.settings
            verify(settings.addExclusion("~/Projects/"))
            verify(settings.addExclusion("/srv/data/"))
            verify(!settings.addExclusion("/srv/data"), "the same folder once")
            compare(settings.customExclusions, [fixture.homePath + "/Projects", "/srv/data"])
            compare(fixture.preference("customExclusionsJSON"),
                    "[\"" + (fixture.homePath + "/Projects").replace(/\//g, "\\/") + "\",\"\\/srv\\/data\"]")
            verify(!child("noExclusions").visible)
            verify(child("exclusionRow1").visible)

            click("removeExclusion0")
            compare(settings.customExclusions, ["/srv/data"])
            click("removeExclusion0")
            compare(fixture.preference("customExclusionsJSON"), "[]")
            verify(child("noExclusions").visible)
        }

        // "Add Folder Exclusion…": the chooser's message is whole, hidden folders are listed, and
        // a folder reached by typing its path (Ctrl+L, Return) is the one "Exclude Folder" takes.
        function test_the_folder_chooser_takes_a_typed_folder() {
            const typed = fixture.makeHomeFolder(".var/app/org.example.Pine")
            showTab(2)
            click("addExclusionButton")
            const sheet = child("exclusionChooser")
            tryVerify(() => sheet.opened)
            const message = findChild(sheet, "chooserMessage")
            compare(message.text, "Choose a folder to exclude from Tallowbracken's disk analysis and cleaning operations.")
            verify(!message.truncated)
            verify(SheetLayout.liesInside(message, sheet.contentItem), "the message stands inside the sheet")
            verify(sheet.chooser.subfolders.indexOf(".var") >= 0, "hidden folders are listed")

            keyClick(Qt.Key_L, Qt.ControlModifier)
            const field = findChild(sheet, "chooserPath")
            tryVerify(() => field.activeFocus)
            field.text = "~/.var/app/org.example.Pine"
            keyClick(Qt.Key_Return)
            compare(sheet.chooser.folder, typed)
            compare(findChild(sheet, "chooserChoice").text, typed, "the sheet names the folder it will take")
            const accept = findChild(sheet, "chooserAccept")
            compare(accept.text, "Exclude Folder")
            verify(accept.enabled, "the typed folder can be chosen as it is")
            mouseClick(accept)
            compare(view.settings.customExclusions, [typed])
            tryVerify(() => !sheet.visible)
            click("removeExclusion0")
        }

        // The About tab and the About panel show the program's one version and build, the ones
        // --version prints (ShellInfo reads them where the program does).
        function test_the_about_tab_and_the_about_panel_show_the_programs_version() {
            const line = "Version " + ShellInfo.aboutVersion + " (Build " + ShellInfo.aboutBuild + ")"
            showTab(3)
            tryVerify(() => child("aboutVersionText").visible)
            compare(child("aboutVersionText").text, line)
            const panel = createTemporaryObject(aboutPanelComponent, root)
            tryVerify(() => panel.opened)
            const header = findChild(panel.contentItem, "aboutHeader")
            verify(header !== null)
            compare(header.message, line)
        }

        function test_an_unreadable_list_is_kept_as_a_backup() {
            fixture.setPreference("customExclusionsJSON", "[\"/a\", broken")
            view.refresh()
            showTab(2)
            verify(child("unreadableWarning").visible)
            verify(!child("noExclusions").visible, "an unknown list is not said to be empty")
            verifyShownWithoutScrolling("unreadableWarning")
            compare(fixture.preference("customExclusionsJSON"), "[\"/a\", broken", "showing changes nothing")

            verify(view.settings.addExclusion("/b"))
            compare(fixture.preference("customExclusionsJSONUnreadable"), "[\"/a\", broken")
            compare(fixture.preference("customExclusionsJSON"), "[\"\\/b\"]")
            verify(!child("unreadableWarning").visible)
        }

        // A preferences file another program cut to nothing: the tab says where the damaged copy
        // is kept, and the list becomes an empty one only when the user says so.
        function test_damaged_preferences_are_named_and_going_on_is_the_users_choice() {
            fixture.setPreference("customExclusionsJSON", "[\"\\/kept\"]")
            fixture.truncatePreferences()
            view.refresh()
            showTab(2)
            verify(child("unreadableWarning").visible)
            verify(child("unreadableWarningText").text.indexOf(".prefs.unreadable-") > 0, child("unreadableWarningText").text)
            compare(view.settings.customExclusions, [])
            verify(!child("noExclusions").visible, "an unknown list is not said to be empty")
            verifyShownWithoutScrolling("unreadableWarning")
            verifyShownWithoutScrolling("goOnWithEmptyList")
            click("goOnWithEmptyList")
            tryVerify(() => !child("unreadableWarning").visible)
            verify(!view.settings.storedExclusionsUnreadable)
        }

        function test_protected_locations_are_listed() {
            showTab(2)
            compare(view.settings.protectedPaths.slice(0, 7), ["/System", "/Library/Apple", "/usr", "/bin", "/sbin",
                                                               "/private/var/db", "/Volumes/Time Machine Backups"])
        }

        function test_permission_row_and_the_sheets_it_raises() {
            const permissions = fixture.state.permissions
            compare(child("permissionHeadline").text, "Full Disk Access Required")
            verify(child("grantAccessButton").visible)
            click("grantAccessButton")
            verify(permissions.showFDAPrompt)
            permissions.showFDAPrompt = false

            fixture.accessGranted = true
            permissions.checkFullDiskAccess()
            compare(child("permissionHeadline").text, "Full Disk Access Active")
            verify(!child("grantAccessButton").visible)

            showTab(3)
            click("permissionHelperButton")
            verify(permissions.showFDAPrompt)
            click("welcomeGuideButton")
            verify(permissions.isShowingOnboarding)
        }
    }
}
