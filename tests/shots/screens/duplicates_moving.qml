// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A move to the Trash that is still running: the bar's button spins.
DuplicatesShot {
    beforeScan: function(view, fixture) { fixture.holdMoves(view.viewModel) }
    afterScan: function(view) { view.viewModel.trashSelectedDuplicates() }
}
