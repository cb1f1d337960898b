// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The group cards after a search typed and erased a key a frame, a kind filter set and cleared
// and the sort changed: every card its own group's, whole, none drawn over another.
DuplicatesShot {
    id: shot
    afterScan: function(view) {
        steps.steps = [() => view.viewModel.sortOrderTitle = "Name A-Z"]
            .concat(["r", "re", "rep", "repo", "rep", "re", "r", ""].map(text => () => view.viewModel.searchText = text))
            .concat([() => view.viewModel.kindFilter = DuplicatesViewModel.Documents,
                      () => view.viewModel.kindFilter = DuplicatesViewModel.AllKinds])
        steps.start(shot.Window.window)
    }
    FrameSteps { id: steps }
}
