import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// One run's log in a sheet: its status, title, summary and metric, the log lines on a dark
// console, and "Copy Log" and "Done". Open while the view model inspects a result.
DesignSheet {
    id: sheet

    property MaintenanceViewModel viewModel: null
    readonly property var result: viewModel ? viewModel.inspectedResult : ({})
    readonly property color statusColor: result.isSuccess ? Theme.green : Theme.orange
    property bool copied: false

    visible: viewModel !== null && viewModel.hasInspectedResult
    onClosed: copied = false

    sheetWidth: Math.max(540, Math.min(680, (parent ? parent.width : 680) - 80))
    sheetHeight: Math.max(400, Math.min(520, (parent ? parent.height : 520) - 80))
    padding: 0
    spacing: 0
    backdrop: Theme.windowBackground
    glass: false
    onEscapePressed: done()
    onReturnPressed: done()
    enter: null
    exit: null

    function done() { viewModel.dismissResult() }
    function copyLog() {
        Desktop.copyText(viewModel.inspectedLogText)
        copied = true
        resetCopied.restart()
    }

    Timer { id: resetCopied; interval: 2000; onTriggered: sheet.copied = false }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 24
        spacing: 16
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.alpha(sheet.statusColor, 0.15)
            border.width: 1
            border.color: Theme.alpha(sheet.statusColor, 0.3)
            SymbolImage {
                objectName: "logStatusSymbol"
                anchors.centerIn: parent
                name: sheet.result.isSuccess ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
                size: Typography.title3 + 2
                color: sheet.statusColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "logTitle"
                text: sheet.result.title || ""
                font.pixelSize: Typography.headline
                font.weight: Font.Bold
            }
            DesignText {
                objectName: "logSummary"
                Layout.fillWidth: true
                text: sheet.result.summary || ""
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Item {
            objectName: "logMetric"
            visible: (sheet.result.deltaMetric || "") !== ""
            implicitWidth: metricText.implicitWidth + 20
            implicitHeight: metricText.implicitHeight + 8
            LiquidGlassCapsuleModifier { anchors.fill: parent }
            DesignText {
                id: metricText
                objectName: "logMetricText"
                anchors.centerIn: parent
                text: sheet.result.deltaMetric || ""
                font.pixelSize: Typography.caption
                font.weight: Font.Bold
                // A failure ("Failed", "Permission refused") never wears the success colour.
                color: sheet.statusColor
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        // A few lines at the least: below that the sheet scrolls rather than the log vanish.
        Layout.minimumHeight: 80
        color: Qt.rgba(0, 0, 0, 0.85)
        ListView {
            id: lines
            objectName: "logLines"
            cacheBuffer: 0 // built only in sight (see RowListView)
            anchors.fill: parent
            anchors.margins: 16
            clip: true
            spacing: 4
            model: sheet.result.lines || []
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: TextEdit {
                id: logLine
                required property var modelData
                width: lines.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                // Laid out in whole columns by the view model, breaking at spaces only (Qt
                // would also break a path after each "/"); the wrap only catches a glyph
                // wider than the font's column.
                wrapMode: TextEdit.WrapAnywhere
                text: sheet.viewModel ? sheet.viewModel.wrappedLogLine(modelData.text, Math.floor((width - 1) / column.advanceWidth("0")))
                                      : modelData.text
                FontMetrics { id: column; font: logLine.font }
                font.family: "monospace"
                font.pixelSize: Typography.caption + 1
                color: modelData.tone === "success" ? Qt.rgba(0.2, 0.82, 0.35, 0.9)
                     : modelData.tone === "problem" ? Qt.rgba(1.0, 0.27, 0.23, 0.9)
                     : Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        ThemedButton {
            objectName: "copyLog"
            text: sheet.copied ? "Copied to Clipboard!" : "Copy Log"
            symbol: sheet.copied ? "checkmark" : "doc.on.doc"
            onClicked: sheet.copyLog()
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "logDone"
            variant: "prominent"
            text: "Done"
            onClicked: sheet.done()
        }
    }
}
