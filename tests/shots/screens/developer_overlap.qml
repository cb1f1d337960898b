// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen on a home where the catalogues overlap: the developer caches inside
// ~/.cache and ~/Library/Caches are listed here, and only here.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildOverlapSample()
        Component.onCompleted: fixture.attach(view.viewModel)
    }
}
