// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A search that matches no file name: the card stays, the list says so.
DuplicatesShot { afterScan: function(view) { view.viewModel.searchText = "zebra" } }
