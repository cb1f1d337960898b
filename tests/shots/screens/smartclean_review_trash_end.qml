// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// The Smart Clean review scrolled to its end with the Trash open: the last of its 40 rows, built as they come into sight, clear of the bottom bar; two of them unticked.
Item {
    id: shot
    width: 880
    height: 720
    SmartCleanFixture { id: fixture }
    SmartCleanView {
        id: view
        anchors.fill: parent
        isTrashExpanded: true
        Component.onCompleted: {
            fixture.attach(view.viewModel)
            view.viewModel.startAnalysis()
        }
        Connections {
            target: view.viewModel
            function onAnalysisFinished() {
                const rows = view.viewModel.trashRows
                for (const row of [36, 38])
                    view.viewModel.setItemSelected(SmartCleanViewModel.Trash, rows.data(rows.index(row, 0), SmartCleanRowModel.IdRole), false)
                shot.analysed = true
            }
        }
    }
    property bool analysed: false
    // The review keeps to its end as its rows are built and laid out.
    Binding {
        when: shot.analysed && view.reviewPage !== null
        target: view.reviewPage
        property: "contentY"
        value: view.reviewPage ? view.reviewPage.contentHeight + view.reviewPage.bottomMargin - view.reviewPage.height : 0
    }
}
