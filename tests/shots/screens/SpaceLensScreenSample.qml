import QtQuick
import Tallowbracken.Fixtures

// The tree the Disk Explorer screen fixtures scan: a home folder of 212 GB with folders of
// several sizes, a few large files and bytes no child holds.
QtObject {
    readonly property real gb: 1024 * 1024 * 1024
    property SpaceLensFixture fixture: SpaceLensFixture {}
    readonly property var tree: fixture.tree({
        name: "user", size: 212 * gb, children: [
            { name: "Videos", size: 64 * gb, children: [
                { name: "Wedding 2023", size: 31 * gb, folder: true },
                { name: "Drone footage", size: 22 * gb, folder: true },
                { name: "screen-recording.mkv", size: 6 * gb } ] },
            { name: "Projects", size: 41 * gb, children: [
                { name: "tallowbracken", size: 12 * gb, folder: true },
                { name: "node_modules", size: 9 * gb, folder: true },
                { name: "android-sdk", size: 15 * gb, folder: true } ] },
            { name: ".local", size: 28 * gb, children: [
                { name: "share", size: 27 * gb, folder: true } ] },
            { name: "Downloads", size: 23 * gb, children: [
                { name: "debian-12.iso", size: 3.7 * gb },
                { name: "Installers", size: 11 * gb, folder: true } ] },
            { name: "Pictures", size: 18 * gb, children: [
                { name: "Camera", size: 16 * gb, folder: true } ] },
            { name: "backup-2022.tar.gz", size: 14 * gb },
            { name: "Music", size: 9 * gb, children: [
                { name: "Albums", size: 9 * gb, folder: true } ] },
            { name: "Documents", size: 4.2 * gb, children: [
                { name: "Taxes", size: 1.1 * gb, folder: true },
                { name: "thesis.pdf", size: 0.05 * gb } ] },
            { name: "empty-folder", size: 0, folder: true },
            { name: "notes.txt", size: 0.0001 * gb }
        ] })
}
