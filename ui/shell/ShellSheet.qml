import QtQuick
import Tallowbracken

// A window-level sheet (onboarding, Full Disk Access, about, updates): the one sheet frame with
// the shell's larger corner. It never closes itself: Escape runs `dismissed`, which clears the
// owner's flag.
DesignSheet {
    signal dismissed()

    cornerRadius: 14
    onEscapePressed: dismissed()
}
