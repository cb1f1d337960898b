// shot-size: 1000 1000
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review with all three sections open: the safe caches, the developer targets (the user's archives listed but not ticked) and the first Trash rows.
Item {
    width: 1000
    height: 1000
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        isCachesExpanded: true
        isDevExpanded: true
        isTrashExpanded: true
        Component.onCompleted: {
            fixture.attach(view.viewModel)
            view.viewModel.startAnalysis()
        }
    }
}
