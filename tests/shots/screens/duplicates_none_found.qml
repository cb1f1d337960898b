// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// A scan of folders without duplicates.
DuplicatesShot { sample: false }
