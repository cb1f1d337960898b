import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A settings row with a pop-up menu of choices ({text, value}) on its trailing side. It shows the
// choice whose value equals `value` (nothing for a value that is not among them); choosing one
// emits picked(value) and the owner writes it.
SettingsRow {
    id: row

    property var choices: []
    property var value
    readonly property alias control: box

    signal picked(var value)

    function indexOfValue(v) {
        for (let i = 0; i < choices.length; ++i) {
            if (choices[i].value === v)
                return i
        }
        return -1
    }
    // Chooses the choice at `index` as the menu does.
    function choose(index) {
        if (index >= 0 && index < choices.length)
            picked(choices[index].value)
    }

    Item { Layout.fillWidth: true }
    DesignPopUpButton {
        id: box
        objectName: row.objectName + "Box"
        model: row.choices
        textRole: "text"
        currentIndex: row.indexOfValue(row.value)
        displayText: currentIndex >= 0 ? row.choices[currentIndex].text : ""
        onActivated: (index) => row.choose(index)
    }
}
