// shot-size: 1000 1000
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review with a developer target inside a chosen cache folder: the developer rows
// each show their own size, and the line under them takes off what the caches section counts, so
// that they add up to the section's figure.
Item {
    width: 1000
    height: 1000
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        isDevExpanded: true
        Component.onCompleted: {
            fixture.attach(view.viewModel, SmartCleanFixture.SampleWithTargetInACache)
            view.viewModel.startAnalysis()
        }
    }
}
