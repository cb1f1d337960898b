import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels
import "sheetLayout.js" as SheetLayout

// The update sheet: shown only while a release is held; its buttons and keys; only https
// addresses are opened, through the workspace.
Item {
    id: root
    width: 800
    height: 700

    ShellStateFixture { id: fixture }
    UpdateSheet {
        id: sheet
        appState: fixture.state
    }

    TestCase {
        name: "UpdateSheet"
        when: windowShown

        readonly property var checker: fixture.state.updateChecker
        readonly property string page: "https://github.com/tallowbracken/Tallowbracken/releases/tag/v9.0"
        readonly property string image: "https://github.com/tallowbracken/Tallowbracken/releases/download/v9.0/Tallowbracken.dmg"

        function init() {
            fixture.clearWorkspace()
        }

        function cleanup() {
            checker.showUpdateSheet = false
            tryVerify(() => !sheet.visible)
        }

        function offer(overrides) {
            const release = { tagName: "v9.0", releaseNotes: "Faster scans.", htmlURL: page, downloadURL: image, assetSize: 13107200 }
            for (const key in overrides)
                release[key] = overrides[key]
            fixture.offerUpdate(release)
            tryVerify(() => sheet.opened)
        }

        function child(name) {
            const item = findChild(sheet.contentItem, name)
            verify(item !== null, name)
            return item
        }

        // Named to run first: the fixture's checker keeps a release once one was offered.
        function test_a_sheet_without_a_release_never_shows() {
            verify(!checker.hasAvailableUpdate)
            checker.showUpdateSheet = true
            verify(!sheet.visible)
        }

        function test_contents() {
            offer({})
            compare(child("readyText").text, "Tallowbracken 9.0 is ready to install")
            compare(child("newVersion").text, "v9.0")
            compare(child("currentVersion").text, "v" + UpdatePresentation.currentVersion)
            verify(child("sizeBadge").visible)
            compare(child("downloadButton").text, "Download Tallowbracken v9.0")
            compare(child("releaseNotesText").textFormat, Text.PlainText)
        }

        function test_no_size_badge_data() {
            return [ { tag: "absent", size: undefined }, { tag: "zero", size: 0 } ]
        }

        function test_no_size_badge(data) {
            offer({ assetSize: data.size })
            verify(!child("sizeBadge").visible)
        }

        function test_long_release_notes_scroll_inside_the_box() {
            let notes = ""
            for (let i = 0; i < 60; ++i)
                notes += "* **Line " + i + "** of [the notes](https://example.org)\n"
            offer({ releaseNotes: notes })
            const box = child("releaseNotes")
            compare(box.height, 138)
            verify(box.contentHeight > box.height)
            verify(child("releaseNotesText").text.indexOf("**Line 0**") >= 0, "markup shows as typed")

            // The sheet is built once and kept: a later presentation still starts at the top.
            box.contentY = box.contentHeight - box.height
            checker.showUpdateSheet = false
            tryVerify(() => !sheet.visible)
            checker.showUpdateSheet = true
            tryVerify(() => sheet.opened)
            compare(box.contentY, 0)
        }

        function test_buttons_and_keys_data() {
            return [
                { tag: "download button", act: () => mouseClick(child("downloadButton")), opened: [image], stays: false },
                { tag: "Return downloads", act: () => keyClick(Qt.Key_Return), opened: [image], stays: false },
                { tag: "view release", act: () => mouseClick(child("viewReleaseButton")), opened: [page], stays: true },
                { tag: "remind me later", act: () => mouseClick(child("remindLaterButton")), opened: [], stays: false },
                { tag: "close button", act: () => mouseClick(child("dismissButton")), opened: [], stays: false },
                { tag: "Escape", act: () => keyClick(Qt.Key_Escape), opened: [], stays: false },
            ]
        }

        function test_buttons_and_keys(data) {
            offer({})
            data.act()
            compare(fixture.openedUrls, data.opened)
            compare(checker.showUpdateSheet, data.stays)
            verify(checker.hasAvailableUpdate, "the release is kept")
        }

        // A release page that nothing opened is said in the sheet, which "View Release on GitHub"
        // leaves open; the download closes the sheet, and the window's screen says it.
        function test_release_page_nothing_opened_is_said_data() {
            return [
                { tag: "view release", button: "viewReleaseButton", address: page, stays: true },
                { tag: "download", button: "downloadButton", address: image, stays: false },
            ]
        }

        function test_release_page_nothing_opened_is_said(data) {
            offer({})
            fixture.refusesToShow = true
            mouseClick(child(data.button))
            const words = "Could not open \u201c" + data.address + "\u201d. No application opened it."
            compare(Desktop.notice, words)
            compare(checker.showUpdateSheet, data.stays)
            if (data.stays) {
                const notice = child("updateSheetNotice")
                tryVerify(() => notice.visible && notice.height > 0)
                const text = findChild(notice, "desktopNoticeText")
                compare(text.text, words)
                compare(text.lineCount, 1)
                waitForItemPolished(sheet.contentItem)
                verify(SheetLayout.liesInside(notice, sheet.contentItem), "the line lies inside the sheet")
            }
            Desktop.dismissNotice()
        }

        function test_addresses_that_are_not_https_open_nothing_data() {
            return [
                { tag: "plain http", address: "http://example.org/Tallowbracken.dmg" },
                { tag: "a local file", address: "file:///etc/passwd" },
                { tag: "a script", address: "javascript:alert(1)" },
            ]
        }

        function test_addresses_that_are_not_https_open_nothing(data) {
            offer({ downloadURL: data.address, htmlURL: data.address })
            mouseClick(child("viewReleaseButton"))
            mouseClick(child("downloadButton"))
            compare(fixture.openedUrls, [])
            verify(!checker.showUpdateSheet, "the download still closes the sheet")
        }
    }
}
