// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean after a clean-up during which one chosen cache folder was excluded (in the Settings
// window, say): it was kept, and the finished screen says so rather than that it could not be removed.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.Sample, SmartCleanFixture.None, SmartCleanFixture.KeptExcluded)
            view.viewModel.startAnalysis()
        }
        Connections {
            target: view.viewModel
            function onAnalysisFinished() { view.viewModel.confirmClean() }
        }
    }
}
