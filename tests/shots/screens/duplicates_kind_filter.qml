// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The groups filtered to one kind by its slice: the others dimmed, the filter named under the bar.
DuplicatesShot { afterScan: function(view) { view.viewModel.kindFilter = DuplicatesViewModel.Videos } }
