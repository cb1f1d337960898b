import QtQuick
import QtTest

// The runner looks over every scene the tests build (qml_tests.cpp): a layout at the root of
// what a Loader, a Repeater, an Instantiator or a list view made, or a list view that builds rows
// ahead of sight, fails the test function that built it, however its QML spells it, also when
// what was made goes again before a frame draws it, and also in a scene made from a string
// without a file.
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
                // Made and gone again before the next frame.
                { tag: "a loader made active and inactive at once", faulty: true,
                  qml: "Item {\n    Loader { id: loader; active: false; sourceComponent: Component { RowLayout {} } }\n"
                       + "    Component.onCompleted: { loader.active = true; loader.active = false }\n}" },
                { tag: "a repeater filled and emptied at once", faulty: true,
                  qml: "Row {\n    Repeater { id: repeater; model: 0; ColumnLayout {} }\n"
                       + "    Component.onCompleted: { repeater.model = 3; repeater.model = 0 }\n}" },
                { tag: "a loader's component replaced at once", faulty: true,
                  qml: "Item {\n    Loader { id: loader; sourceComponent: Component { RowLayout {} } }\n"
                       + "    Component { id: plain; Item {} }\n"
                       + "    Component.onCompleted: loader.sourceComponent = plain\n}" },
                { tag: "a scene made without a file", faulty: true, withoutFile: true,
                  qml: "Loader { sourceComponent: Component { RowLayout {} } }" },
            ]
        }

        function test_a_fault_fails_the_test_that_builds_it(data) {
            // The runner fails the test as the scene is made, or as it is drawn.
            if (data.faulty)
                expectFailContinue(data.tag, "the runner fails the test that built it")
            const qml = "import QtQuick; import QtQuick.Layouts; import Tallowbracken\n" + data.qml
            const scene = data.withoutFile ? createTemporaryQmlObject(qml, root)
                                           : createTemporaryQmlObject(qml, root, Qt.resolvedUrl("scenes/Scene.qml").toString())
            waitForRendering(root, 60000)
            // A faulty scene the runner let pass ends with the expected failure still unmet,
            // which fails the test.
            if (!data.faulty)
                verify(scene !== null, "the scene was built")
        }
    }
}
