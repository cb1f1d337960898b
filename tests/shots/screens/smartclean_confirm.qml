// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean confirmation over the review.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel)
            view.viewModel.startAnalysis()
        }
        Connections {
            target: view.viewModel
            function onAnalysisFinished() { view.showConfirmSheet = true }
        }
    }
}
