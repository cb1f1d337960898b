// shot-size: 900 600
// shot-size: 1000 650
// shot-size: 695 435
import QtQuick
import Tallowbracken.ViewModels

// The destination in the smallest main window, in a small one, and in the window a screen
// smaller than that leaves (1400 by 900 pixels at twice the scale, less a panel): scrolled, with
// its bottom bar in sight.
WindowShotFrame {
    destination: Destination.SpaceLens
    screenFixture: "spacelens_view_collector.qml"
}
