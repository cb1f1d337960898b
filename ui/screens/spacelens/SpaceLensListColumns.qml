pragma Singleton
import QtQuick

// The ranked list's columns, which its header, its rows and its placeholder rows share so that
// they stand over one another. The name column gives way in a narrow window, down to its
// minimum, so that the proportion bars keep a length that reads; the share, the size and the
// buttons keep theirs.
QtObject {
    readonly property real spacing: 16
    readonly property real nameWidth: 260
    readonly property real nameMinimumWidth: 150
    readonly property real proportionMinimumWidth: 80
    readonly property real shareWidth: 52
    readonly property real sizeWidth: 84
    readonly property real actionsWidth: 154
}
