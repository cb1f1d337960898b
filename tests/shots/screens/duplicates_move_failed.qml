// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A move to the Trash that could move nothing: the sheet lists each copy with the reason and
// every group stays, with nothing marked: each copy shows "Original (Keep)".
DuplicatesShot {
    beforeScan: function(view, fixture) { fixture.failMoves(view.viewModel, "Permission denied") }
    afterScan: function(view) { view.viewModel.trashSelectedDuplicates() }
}
