import QtQuick

// Holds a sheet or window that most sessions never show: it is built the first time `shown`
// turns true and kept from then on, so that its closing transition still runs and it opens at
// once the next time. Nothing of it is built at start-up.
Loader {
    property bool shown: false

    active: false
    onShownChanged: if (shown) active = true
    Component.onCompleted: if (shown) active = true
}
