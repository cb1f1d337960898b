// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The first scan of a visit (nothing scanned before): the scanning state without a bottom bar.
// The scan is held so that it stays on screen.
Item {
    width: 1000
    height: 720
    LargeFilesFixture { id: fixture }
    LargeFilesView {
        id: view
        anchors.fill: parent
        scanRoots: fixture.buildSample()
        Component.onCompleted: {
            fixture.holdScans(view.viewModel)
            view.viewModel.scanLargeFiles()
        }
    }
}
