import QtQuick
import QtTest
import Tallowbracken

TestCase {
    id: testCase
    name: "ConfirmationSheet"
    when: windowShown
    width: 800
    height: 600

    property bool presented: false
    property int confirms: 0
    property int cancels: 0

    Component {
        id: sheetComponent
        ConfirmationSheet {
            visible: testCase.presented
            title: "Move to Trash?"
            subtitle: "Three files"
            fileCount: 12345
            totalSize: 1000
            confirmButtonTitle: "Move to Trash"
            systemImage: "trash.fill"
            badgeColor: Theme.orange
            buttonTint: Theme.red
            onConfirm: testCase.confirms += 1
            onCancel: testCase.cancels += 1
        }
    }

    function init() {
        confirms = 0
        cancels = 0
        presented = false
    }

    function present(properties) {
        const sheet = createTemporaryObject(sheetComponent, testCase, properties || {})
        verify(sheet)
        presented = true
        tryCompare(sheet, "opened", true)
        return sheet
    }

    function child(sheet, name) {
        const found = findChild(sheet.contentItem, name)
        verify(found, name)
        return found
    }

    function test_shows_counts_and_bytes_data() {
        return [
            { tag: "large count without separators", count: 12345, size: 1000, countText: "12345", sizeText: "1000 bytes" },
            { tag: "zero", count: 0, size: 0, countText: "0", sizeText: "0 bytes" },
            { tag: "negative size", count: 3, size: -5, countText: "3", sizeText: "0 bytes" },
            { tag: "gigabytes", count: 7, size: 1610612736, countText: "7", sizeText: "1.50 GB" }
        ]
    }

    function test_shows_counts_and_bytes(data) {
        const sheet = present({ fileCount: data.count, totalSize: data.size })
        compare(child(sheet, "confirmationCount").text, data.countText)
        compare(child(sheet, "confirmationSize").text, data.sizeText)
    }

    function test_says_what_is_shared_with_files_elsewhere_only_when_there_is_some_data() {
        return [
            { tag: "nothing shared", shared: 0, shown: false },
            { tag: "four megabytes", shared: 4194304, shown: true, text: "4.00 MB" }
        ]
    }

    function test_says_what_is_shared_with_files_elsewhere_only_when_there_is_some(data) {
        const sheet = present({ totalSize: 53248, sharedSize: data.shared })
        compare(child(sheet, "confirmationSize").text, "52.0 KB")
        compare(child(sheet, "confirmationShared").visible, data.shown)
        compare(child(sheet, "confirmationSharedNote").visible, data.shown)
        if (data.shown)
            compare(child(sheet, "confirmationSharedSize").text, data.text)
    }

    function test_escape_cancels_and_return_confirms_without_closing() {
        const sheet = present()
        verify(sheet.contentItem.activeFocus || sheet.contentItem.focus)
        keyClick(Qt.Key_Escape)
        compare(cancels, 1)
        compare(confirms, 0)
        verify(sheet.visible, "the sheet never closes itself")
        keyClick(Qt.Key_Return)
        compare(confirms, 1)
        keyClick(Qt.Key_Enter)
        compare(confirms, 2)
        compare(cancels, 1)
        verify(sheet.visible)
    }

    function test_buttons_run_their_action_once() {
        const sheet = present()
        mouseClick(child(sheet, "confirmationCancel"))
        compare(cancels, 1)
        compare(confirms, 0)
        mouseClick(child(sheet, "confirmationConfirm"))
        compare(confirms, 1)
        compare(cancels, 1)
    }

    function test_presenting_flag_closes_it() {
        const sheet = present()
        sheet.cancel.connect(function() { testCase.presented = false })
        keyClick(Qt.Key_Escape)
        tryCompare(sheet, "visible", false)
        // The binding to the flag survives, so the next presentation works.
        presented = true
        tryCompare(sheet, "opened", true)
    }

    function test_texts_are_shown_verbatim() {
        const sheet = present({ title: "<b>x</b>", subtitle: "<i>y</i>" })
        const title = child(sheet, "confirmationTitle")
        compare(title.text, "<b>x</b>")
        compare(title.textFormat, Text.PlainText)
        compare(child(sheet, "confirmationSubtitle").textFormat, Text.PlainText)
        compare(child(sheet, "confirmationConfirm").text, "Move to Trash")
        compare(sheet.width, 400)
    }
}
