// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean cleaning, held while the Trash is emptied: caches and developer done, Trash active, no cancel button.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.Sample, SmartCleanFixture.TrashDeletion)
            view.viewModel.startAnalysis()
        }
        Connections {
            target: view.viewModel
            function onAnalysisFinished() { view.viewModel.confirmClean() }
        }
    }
}
