// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean after a clean-up in which two chosen folders had become links after the review (left
// as they are, with their promise said) and one Trash item could not be removed.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.Sample, SmartCleanFixture.None, SmartCleanFixture.SomeLinked)
            view.viewModel.startAnalysis()
        }
        Connections {
            target: view.viewModel
            function onAnalysisFinished() { view.viewModel.confirmClean() }
        }
    }
}
