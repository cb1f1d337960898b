// shot-size: 960 760
import QtQuick
import Tallowbracken

// The group cards with "report" typed a key a frame: only the matching group.
DuplicatesShot {
    id: shot
    afterScan: function(view) {
        steps.steps = ["r", "re", "rep", "repo", "repor", "report"].map(text => () => view.viewModel.searchText = text)
        steps.start(shot.Window.window)
    }
    FrameSteps { id: steps }
}
