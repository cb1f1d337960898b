// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A scan still walking the folders: no stage yet, the arc spins.
DuplicatesShot { beforeScan: function(view, fixture) { fixture.holdScanAt(view.viewModel, 0) } }
