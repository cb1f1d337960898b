// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.ViewModels

// The sheet after a move that left items behind and found one already gone, in the smallest
// main window and in a small one: its long title wraps inside it.
WindowShotFrame {
    destination: Destination.Duplicates
    screenFixture: "duplicates_move_failed_gone.qml"
}
