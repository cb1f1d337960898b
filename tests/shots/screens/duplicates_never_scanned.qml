// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The Duplicates screen as it opens: nothing scanned, nothing started.
DuplicatesShot { scan: false }
