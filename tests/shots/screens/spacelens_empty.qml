// shot-size: 1000 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A folder without children: no rings, the centre describes the folder, the list says so.
Rectangle {
    width: 1000
    height: 640
    color: Theme.windowBackground
    SpaceLensFixture { id: lens }
    SpaceLensFakeHost {
        anchors.fill: parent
        node: lens.tree({ name: "Empty Folder", size: 0, folder: true })
    }
}
