import QtQuick
import QtTest

// The runner looks over every scene the tests build (qml_tests.cpp): a layout at the root of
// what a Loader, a Repeater, an Instantiator or a list view made, or a list view that builds rows
// ahead of sight, fails the test function that built it, however its QML spells it.
Item {
    id: root
    width: 400
    height: 300

    TestCase {
        name: "BuildChecks"
        when: windowShown

        function test_a_fault_fails_the_test_that_builds_it_data() {
            const view = "width: 100; height: 100; model: 2; "
            return [
                { tag: "a loader's component", faulty: true, qml: "Loader { sourceComponent: Component { RowLayout {} } }" },
                { tag: "an inline component at a loader's root", faulty: true,
                  qml: "Item {\n    component Hero: RowLayout { spacing: 2 }\n    Loader { sourceComponent: Component { Hero {} } }\n}" },
                { tag: "a loader's source file", faulty: true, qml: "Loader { source: \"LayoutRoot.qml\" }" },
                { tag: "a repeater's delegate", faulty: true, qml: "Row { Repeater { model: 2; ColumnLayout {} } }" },
                { tag: "an instantiator's object", faulty: true, qml: "Item { Instantiator { model: 1; GridLayout {} } }" },
                { tag: "a list view's row", faulty: true, qml: "ListView { " + view + "cacheBuffer: 0; delegate: RowLayout {} }" },
                { tag: "a list view that builds ahead", faulty: true, qml: "ListView { " + view + "delegate: Item {} }" },
                { tag: "an application list set to build ahead", faulty: true,
                  qml: "RowListView { " + view + "cacheBuffer: 400; delegate: Item {} }" },
                { tag: "layouts inside plain roots", faulty: false,
                  qml: "Item {\n    Loader { sourceComponent: Component { LayoutHolder { RowLayout {} } } }\n"
                       + "    Repeater { model: 2; Item { ColumnLayout {} } }\n"
                       + "    RowListView { " + view + "delegate: LayoutHolder { RowLayout {} } }\n}" },
            ]
        }

        function test_a_fault_fails_the_test_that_builds_it(data) {
            const scene = createTemporaryQmlObject("import QtQuick; import QtQuick.Layouts; import Tallowbracken\n" + data.qml,
                                                   root, Qt.resolvedUrl("scenes/Scene.qml").toString())
            verify(scene !== null, "the scene was built")
            // The runner looks at the scene as it is drawn.
            if (data.faulty)
                expectFailContinue(data.tag, "the runner fails the test that built it")
            waitForRendering(root, 60000)
        }
    }
}
