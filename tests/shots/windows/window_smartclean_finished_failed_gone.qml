// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.ViewModels

// Smart Clean's finished screen when nothing was removed and some items were already gone, in
// the smallest main window and in a small one: the long title wraps inside the screen.
WindowShotFrame {
    destination: Destination.SmartClean
    screenFixture: "smartclean_finished_failed_gone.qml"
}
