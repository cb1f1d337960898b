import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// What a clean-up could not remove, shown after it ended: how many items stayed, what was
// freed, and each item's path with the reason. Shown while `report.hasFailures`; "OK" (or
// Escape, or Return) dismisses the report. The screen frame holds one for its view model.
DesignSheet {
    id: sheet

    property CleanupReport report: null
    // For a screen that offers the report again after it was read: dismissing then leaves the
    // report as it is and only says so (`dismissed`), and the screen hides the sheet.
    property bool keepsReport: false

    signal dismissed()

    function dismiss() {
        if (!keepsReport)
            report.dismiss()
        dismissed()
    }

    visible: report !== null && report.hasFailures

    // Its width where the window has room: the title and the sentence wrap, and the list of
    // items gives way in a short window.
    sheetWidth: 460
    padding: 28
    spacing: 16
    onEscapePressed: dismiss()
    onReturnPressed: dismiss()
    enter: null
    exit: null

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: Theme.alpha(Theme.orange, 0.15)
            SymbolImage {
                anchors.centerIn: parent
                name: "exclamationmark.triangle.fill"
                size: 18
                color: Theme.orange
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "failureTitle"
                Layout.fillWidth: true
                text: sheet.report ? sheet.report.title : ""
                font.pixelSize: Typography.title3
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            DesignText {
                objectName: "failureMessage"
                Layout.fillWidth: true
                text: sheet.report ? sheet.report.message : ""
                font.pixelSize: Typography.callout
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    ListView {
        id: failures
        objectName: "failureList"
        cacheBuffer: 0 // built only in sight (see RowListView)
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Some height before its rows are measured: a list with none builds no row to measure.
        Layout.preferredHeight: Math.min(contentHeight, 220)
        Layout.minimumHeight: count === 0 ? 0 : contentHeight > 0 ? Math.min(contentHeight, 48) : 24
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.report ? sheet.report.failures : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Column {
            required property var modelData
            width: failures.width
            spacing: 1
            DesignText {
                width: parent.width
                text: modelData.path
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                elide: Text.ElideMiddle
            }
            DesignText {
                width: parent.width
                text: modelData.message
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    ThemedButton {
        objectName: "failureDismiss"
        Layout.alignment: Qt.AlignRight
        text: "OK"
        variant: "prominent"
        onClicked: sheet.dismiss()
    }
}
