// shot-size: 1000 640
import QtQuick
import Tallowbracken

// The small folder with the pointer on an outer slice (a child of Photos), Videos selected and
// Archive.zip queued for the Trash: the focused slice stands out, its parent keeps its colour,
// everything else fades; the selected row shows its actions, the queued row its badge.
Rectangle {
    width: 1000
    height: 640
    color: Theme.windowBackground
    SpaceLensSmallTree { id: sample }
    SpaceLensFakeHost {
        anchors.fill: parent
        node: sample.tree
        hoveredNode: sample.fixture.find(sample.tree, "2023")
        selectedNode: sample.fixture.find(sample.tree, "Videos")
        queuedIds: [sample.fixture.find(sample.tree, "Archive.zip").id]
    }
}
