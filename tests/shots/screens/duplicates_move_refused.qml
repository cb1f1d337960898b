// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A move to the Trash after the permissions of one marked copy changed: that copy stays listed
// with its group, its row saying why and its box refusing a tick, beside the group's one
// "Original (Keep)"; the other copies went. The report was read and dismissed.
DuplicatesShot {
    id: shot
    beforeScan: function(view, fixture) { fixture.moveToTheTrash(view.viewModel) }
    afterScan: function(view, fixture) {
        fixture.changeMode("Pictures/IMG_2041.jpg")
        view.viewModel.trashFinished.connect(function() { view.viewModel.cleanupReport.dismiss() })
        view.viewModel.trashSelectedDuplicates()
    }
}
