// shot-size: 1100 720
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A move to the Trash that left items where they were and found one already gone: the sheet's
// long title wraps inside it, and its sentence, its list and "OK" follow inside.
DuplicatesShot {
    width: 1100
    height: 720
    CleanupReportFixture { id: reports }
    afterScan: function(view) { reports.leaveBehind(view.viewModel.cleanupReport, 4, 1) }
}
