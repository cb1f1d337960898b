// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.ViewModels

// The destination in the smallest main window and in a small one.
WindowShotFrame {
    destination: Destination.Duplicates
    screenFixture: "duplicates_results.qml"
}
