// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The results of a scan of a believable home, marked by "Keep Newest".
DuplicatesShot {}
