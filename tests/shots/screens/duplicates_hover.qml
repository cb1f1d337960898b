// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A slice of the waste bar under the pointer: its figures in the inspector line.
DuplicatesShot { afterScan: function(view) { view.hoveredKindID = "Disk Images"; view.isOverviewHovered = true } }
