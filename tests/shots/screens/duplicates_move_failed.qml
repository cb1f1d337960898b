// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A move to the Trash that could move nothing: the sheet lists each copy with the reason and
// every group stays, with nothing marked: the copy each group keeps shows "Original (Keep)", each
// other copy the reason it stayed.
DuplicatesShot {
    beforeScan: function(view, fixture) { fixture.failMoves(view.viewModel, "Permission denied") }
    afterScan: function(view) { view.viewModel.trashSelectedDuplicates() }
}
