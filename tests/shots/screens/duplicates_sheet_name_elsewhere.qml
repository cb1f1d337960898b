// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The confirmation when a marked copy's file has another name in the music folder: it is left
// out of the reclaimable space and said to be shared with files elsewhere.
DuplicatesShot {
    beforeScan: function(view, fixture) { fixture.addName("Downloads/Family Trip.mov", "Music/Family Trip.mov") }
    afterScan: function(view) { view.showTrashConfirm = true }
}
