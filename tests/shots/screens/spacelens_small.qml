// shot-size: 1000 640
import QtQuick
import Tallowbracken

// The sunburst layout of a small folder at rest: no hover, no selection.
Rectangle {
    width: 1000
    height: 640
    color: Theme.windowBackground
    SpaceLensSmallTree { id: sample }
    SpaceLensFakeHost {
        anchors.fill: parent
        node: sample.tree
    }
}
