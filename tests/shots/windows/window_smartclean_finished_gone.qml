// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.ViewModels

// Smart Clean's finished screen when some chosen items were already gone, in the smallest main
// window and in a small one: the sentence beside "Show Details" stays inside the screen.
WindowShotFrame {
    destination: Destination.SmartClean
    screenFixture: "smartclean_finished_gone.qml"
}
