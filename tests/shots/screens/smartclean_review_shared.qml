// shot-size: 1000 1000
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review with the real engines on a home whose pnpm store shares its files with a
// node_modules in the Trash: each Trash row shows what deleting it alone frees, and the line under
// the rows says what they share with the store's row, so that they add up to the section's figure.
Item {
    width: 1000
    height: 1000
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        isTrashExpanded: true
        Component.onCompleted: {
            fixture.attachStoreSharedWithTheTrash(view.viewModel)
            view.viewModel.startAnalysis()
        }
    }
}
