// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The confirmation of the move to the Trash, counting only what will move.
DuplicatesShot { afterScan: function(view) { view.showTrashConfirm = true } }
