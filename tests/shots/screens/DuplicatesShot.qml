import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Duplicates screen on a fixture home (duplicates in the four folders, or none with
// `sample` false), scanned unless `scan` is false. `beforeScan(view, fixture)` runs before the
// scan starts and `afterScan(view, fixture)` once it has ended.
Item {
    id: shot

    property bool sample: true
    property bool scan: true
    property var beforeScan: null
    property var afterScan: null

    width: 960
    height: 760

    DuplicateFixture { id: fixture }

    DuplicatesView {
        id: view
        anchors.fill: parent
        property bool ended: false

        Component.onCompleted: {
            view.viewModel.scanDirectories = shot.sample ? fixture.buildSample() : fixture.buildUnique()
            fixture.reportClones(view.viewModel, "ubuntu")
            if (shot.beforeScan)
                shot.beforeScan(view, fixture)
            if (shot.scan)
                view.viewModel.findDuplicates()
        }
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.ended)
                    return
                view.ended = true
                if (shot.afterScan)
                    shot.afterScan(view, fixture)
            }
        }
    }
}
