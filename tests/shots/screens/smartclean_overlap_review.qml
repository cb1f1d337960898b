// shot-size: 1000 1000
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review on a home where the catalogues overlap, with the real engines: each
// folder in one section, the user's build archives listed but not ticked, and a selected total
// that counts each byte once.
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
            fixture.attachOverlapHome(view.viewModel)
            view.viewModel.startAnalysis()
        }
    }
}
