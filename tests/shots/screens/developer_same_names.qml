// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen on a Linux home that holds Yarn's and VS Code's caches in both their
// Linux and their Library folders: each row of a shared name shows its folder from home.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.build([
            { path: ".cache/yarn/v6/npm-react-18.2.0/package.tgz", size: 31000000, ageDays: 3 },
            { path: "Library/Caches/Yarn/v6/npm-left-pad-1.3.0/package.tgz", size: 6000000, ageDays: 40 },
            { path: ".config/Code/CachedData/1a2b3c/chrome/js/index.js", size: 48000000, ageDays: 1 },
            { path: "Library/Caches/com.microsoft.VSCode/Cache/data_1", size: 9000000, ageDays: 20 },
            { path: ".npm/_cacache/content-v2/sha512/ab/cd", size: 22000000, ageDays: 10 }
        ])
        Component.onCompleted: fixture.attach(view.viewModel)
    }
}
