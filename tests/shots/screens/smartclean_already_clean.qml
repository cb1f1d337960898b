// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean after an analysis that found nothing.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.Nothing)
            view.viewModel.startAnalysis()
        }
    }
}
