import QtQuick
import Tallowbracken.Fixtures

// A believable project folder of 48 GB: seven children, most of them folders with children of
// their own, one tiny file below the drawn angle, one folder whose children are not loaded, and
// bytes that no child holds.
QtObject {
    readonly property real gb: 1024 * 1024 * 1024
    property SpaceLensFixture fixture: SpaceLensFixture {}
    readonly property var tree: fixture.tree({
        name: "Projects", size: 48 * gb, children: [
            { name: "Photos", size: 18 * gb, children: [
                { name: "2024", size: 9 * gb, folder: true },
                { name: "2023", size: 6 * gb, folder: true },
                { name: "Raw", size: 2 * gb, folder: true } ] },
            { name: "Videos", size: 12 * gb, children: [
                { name: "Trip.mov", size: 7 * gb },
                { name: "Talk.mp4", size: 4 * gb } ] },
            { name: "Code", size: 8 * gb, children: [
                { name: "tallowbracken", size: 3 * gb, folder: true },
                { name: "node_modules", size: 2.5 * gb, folder: true },
                { name: "build", size: 1.5 * gb, folder: true },
                { name: "scratch.txt", size: 0.02 * gb } ] },
            { name: "Archive.zip", size: 4 * gb },
            { name: "Music", size: 2.5 * gb, children: [
                { name: "Albums", size: 2 * gb, folder: true } ] },
            { name: "Documents", size: 1.2 * gb, folder: true },
            { name: "Notes.txt", size: 0.01 * gb }
        ] })
}
