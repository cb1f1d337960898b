// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The oldest trip video also has a name in the music folder: its row says that moving it frees
// no space, and the group wastes only what its other copy holds.
DuplicatesShot {
    beforeScan: function(view, fixture) { fixture.addName("Downloads/Family Trip.mov", "Music/Family Trip.mov") }
}
