// shot-size: 1000 650
// shot-size: 695 435
import QtQuick
import Tallowbracken.ViewModels

// A page of the Help menu that nothing opened: the line below the screen, under its selection
// bar, in a small window and in the window a small screen leaves, where the screen scrolls and the
// line stays in sight.
WindowShotFrame {
    destination: Destination.Caches
    screenFixture: "caches_results.qml"
    pageNotOpened: "https://github.com/tallowbracken/tallowbracken/issues"
}
