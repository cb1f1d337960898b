// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.ViewModels

// Emptying a Trash of which another program had already deleted entries, in the smallest main
// window and in a small one: the report's words stay inside their sheet.
WindowShotFrame {
    destination: Destination.Trash
    screenFixture: "trash_already_gone.qml"
}
