// shot-size: 960 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// "Manual Selection" with one copy ticked by hand: the other copies keep, and a group's last
// unticked copy cannot be ticked.
DuplicatesShot {
    afterScan: function(view) {
        view.viewModel.sortOrderTitle = "Name A-Z"
        view.viewModel.selectStrategy(DuplicatesViewModel.Manual)
        const files = view.viewModel.groups.data(view.viewModel.groups.index(0, 0), DuplicateGroupListModel.FilesRole)
        view.viewModel.toggleSelection(files[0].fileId)
    }
}
