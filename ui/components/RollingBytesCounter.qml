import QtQuick
import Tallowbracken

// A byte total that counts up to each new target from zero in 18 eased steps over 0.8 s, its
// digits rolling. With reduced motion it shows the target at once. `text` is what it shows.
Item {
    id: root

    property double targetBytes: 0
    property font font: Qt.font({ pixelSize: Typography.title, weight: Font.Bold })
    property color color: Theme.primary

    // View-local count state.
    property double displayBytes: 0
    property int step: 0
    readonly property bool counting: ticker.running

    readonly property string text: ViewMath.formatBytes(Motion.reduceMotion ? targetBytes : displayBytes)

    implicitWidth: rolling.implicitWidth
    implicitHeight: rolling.implicitHeight

    // Restarts the count from zero toward the current target.
    function startCountUp() {
        ticker.stop()
        displayBytes = 0
        step = 0
        ticker.target = targetBytes
        ticker.start()
    }

    function follow() {
        if (Motion.reduceMotion) {
            ticker.stop()
            displayBytes = targetBytes
        } else {
            startCountUp()
        }
    }

    onTargetBytesChanged: follow()
    Component.onCompleted: follow()
    // Off screen the count stops where it is; back on screen it counts again from zero.
    onVisibleChanged: visible ? follow() : ticker.stop()

    Timer {
        id: ticker
        property double target: 0
        interval: Math.round(ViewMath.countUpDuration / ViewMath.countUpSteps)
        repeat: true
        onTriggered: {
            root.step += 1
            root.displayBytes = ViewMath.countUpValue(target, root.step)
            if (root.step >= ViewMath.countUpSteps)
                stop()
        }
    }

    RollingText {
        id: rolling
        text: root.text
        font: root.font
        color: root.color
    }
}
