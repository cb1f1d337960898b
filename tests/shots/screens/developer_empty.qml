// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen of a home without developer tool folders: the clean state.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.build([])
        Component.onCompleted: fixture.attach(view.viewModel)
    }
}
