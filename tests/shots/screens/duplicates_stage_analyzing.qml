// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A scan held at one of the detector's stages: Analyzing the results.
DuplicatesShot { beforeScan: function(view, fixture) { fixture.holdScanAt(view.viewModel, 6) } }
