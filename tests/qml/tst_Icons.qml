import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// Icons reach QML images through the "icon" image provider, whatever the path holds.
Item {
    id: root
    width: 200
    height: 100

    CacheFixture { id: fixture }

    Component {
        id: imageComponent
        Image { asynchronous: true }
    }

    TestCase {
        name: "Icons"
        when: windowShown

        function test_icons_load_data() {
            return [
                { tag: "bundle", source: () => Icons.bundle("com.example.Missing", 32), pixels: 64 },
                { tag: "path with space, percent and accent",
                  source: () => Icons.path(fixture.build([{ path: "a b/100%/é x.txt", size: 10 }]) + "/a b/100%/é x.txt", 16),
                  pixels: 32 }
            ]
        }

        function test_icons_load(data) {
            const image = createTemporaryObject(imageComponent, root, { source: data.source() })
            tryCompare(image, "status", Image.Ready)
            compare(image.sourceSize.width, data.pixels)
        }
    }
}
