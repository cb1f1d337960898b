import QtQuick
import Tallowbracken

// A text in the design's type and colour, plain text by default so outside data shows verbatim.
Text {
    color: Theme.primary
    font.pixelSize: Typography.body
    textFormat: Text.PlainText
    renderType: Text.QtRendering
}
