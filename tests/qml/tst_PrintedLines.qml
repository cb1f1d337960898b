import QtQuick
import QtTest
import Tallowbracken.Fixtures

// The runner hears every line Qt prints (qml_tests.cpp): one at the info level or above fails
// the test function it is printed in, whether it comes through the QML engine's warnings or
// only through Qt's message handler, as the lines QML's makers print at the info level do
// ("Cannot create delegate", "Object or context destroyed during incubation"). Debug lines pass.
Item {
    id: root
    width: 200
    height: 200

    LinePrinter { id: printer }

    TestCase {
        name: "PrintedLines"
        when: windowShown

        // Run alone (ctest's qml_tests_printed_lines_alone), this is the first test function of
        // the run, which Qt Test enters right after it starts its log and puts its own message
        // handler on top; a line printed before any event runs must fail it all the same.
        function test_a_first_line_before_any_event_fails_the_test() {
            expectFailContinue("", "the runner fails the test that printed it")
            console.warn("printed before any event ran")
        }

        // The line comes from another thread and the test ends before any event runs: the runner
        // takes it as the test function returns.
        function test_a_line_from_another_thread_fails_the_test_that_prints_it() {
            expectFailContinue("", "the runner fails the test during which it was printed")
            printer.warnFromAnotherThread("printed far away")
        }

        function test_a_printed_line_fails_the_test_that_prints_it_data() {
            return [
                { tag: "an info line", faulty: true, qml: "Item { Component.onCompleted: console.info(\"made, then lost\") }" },
                { tag: "a warning", faulty: true, qml: "Item { Component.onCompleted: console.warn(\"careful\") }" },
                { tag: "a binding's error", faulty: true, qml: "Item { property int size: undefined.length }" },
                { tag: "an error", faulty: true, qml: "Item { Component.onCompleted: console.error(\"broken\") }" },
                { tag: "a debug line", faulty: false, qml: "Item { Component.onCompleted: console.log(\"only said\") }" },
            ]
        }

        function test_a_printed_line_fails_the_test_that_prints_it(data) {
            if (data.faulty)
                expectFailContinue(data.tag, "the runner fails the test that printed it")
            const scene = createTemporaryQmlObject("import QtQuick\n" + data.qml, root, Qt.resolvedUrl("scenes/Printing.qml").toString())
            waitForRendering(root, 60000)
            // A faulty line the runner let pass ends the test with the expected failure still
            // unmet, which fails it.
            if (!data.faulty)
                verify(scene !== null, "the scene was built")
        }
    }
}
