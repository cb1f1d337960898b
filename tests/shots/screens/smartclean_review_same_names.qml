// shot-size: 1000 1000
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review with its developer section open, where Yarn and VS Code are each listed
// twice: every row of a shared name shows its folder from home under its description.
Item {
    width: 1000
    height: 1000
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        isDevExpanded: true
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.SampleWithTwins)
            view.viewModel.startAnalysis()
        }
    }
}
