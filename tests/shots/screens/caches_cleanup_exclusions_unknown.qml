// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Caches screen after a batch clean-up while the preferences file could not be read: every
// chosen folder was left where it is for the same reason, which the sheet says once, above the
// folders it names.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        property bool started: false
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                fixture.refuseCleanUpsWhileExclusionsAreUnknown(view.viewModel,
                    "The stored preferences in " + fixture.homePath + "/.config/Tallowbracken/Tallowbracken.prefs could not "
                    + "be read (it is not a preferences file), so the excluded folders are not known. Nothing is removed "
                    + "until they are known again, or until you choose to go on with an empty list in Settings, Exclusions.")
                view.viewModel.selectAllFiltered()
                view.viewModel.cleanSelected()
            }
        }
    }
}
