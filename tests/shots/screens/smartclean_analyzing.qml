// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// Smart Clean analysing, held at the developer stage: caches done, developer active, Trash pending.
Item {
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.Sample, SmartCleanFixture.DeveloperScan)
            view.viewModel.startAnalysis()
        }
    }
}
