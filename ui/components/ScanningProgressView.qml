import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The busy state while a screen scans: a ring that fills with a known progress, or a spinning
// arc while it is unknown, around the screen's symbol; a title, a subtitle, an optional status
// capsule and an optional "Cancel Analysis" link. Fills its parent and centres its content.
// `progress` is a fraction or undefined (indeterminate); `cancelAction` is a function or null.
Item {
    id: root

    property string title
    property string subtitle
    property string icon
    property color iconColor: Theme.accent
    property var progress: undefined
    property string statusText
    property bool showCancel: false
    property var cancelAction: null

    // View-local: drives the spinning arc.
    property bool isRotating: false

    readonly property bool determinate: progress !== undefined && progress !== null
    readonly property real drawnProgress: ViewMath.clampedProgress(progress)
    readonly property real contentWidth: Math.max(0, Math.min(width - 64, 520))
    readonly property bool showsCancel: showCancel && typeof cancelAction === "function"

    Component.onCompleted: {
        if (determinate)
            return
        isRotating = true
        if (Motion.reduceMotion)
            singleTurn.start()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: root.contentWidth
        spacing: 32

        // Progress figure
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96

            ProgressArc {
                anchors.fill: parent
                from: 0
                to: 1
                roundCap: false
                color: Theme.alpha(Theme.ink, 0.06)
            }

            ProgressArc {
                id: spinner
                objectName: "indeterminateArc"
                visible: !root.determinate
                anchors.fill: parent
                // The arc from 0.1 to 0.85 of a circle that starts at the trailing side.
                from: 0.1 + 0.25
                to: 0.85 + 0.25
                color: root.iconColor
                rotation: 0

                NumberAnimation on rotation {
                    id: spin
                    objectName: "indeterminateSpin"
                    running: root.isRotating && !root.determinate && !Motion.reduceMotion && root.visible
                    from: 0
                    to: 360
                    duration: 1500
                    loops: Animation.Infinite
                    easing.type: Easing.Linear
                }
                // With reduced motion the arc turns once with the default animation, then stands.
                NumberAnimation on rotation {
                    id: singleTurn
                    objectName: "indeterminateSingleTurn"
                    running: false
                    from: 0
                    to: 360
                    duration: 250
                }
            }

            ProgressArc {
                objectName: "determinateArc"
                visible: root.determinate
                anchors.fill: parent
                from: 0
                to: root.drawnProgress
                color: root.iconColor
                Behavior on to { StandardAnimation {} }
            }

            Rectangle {
                anchors.centerIn: parent
                width: 80
                height: 80
                radius: 40
                color: Theme.alpha(root.iconColor, 0.12)
                border.width: 1.5
                border.color: Theme.alpha(root.iconColor, 0.25)
            }

            SymbolImage {
                id: symbol
                anchors.centerIn: parent
                name: root.icon
                size: 34
                color: root.iconColor

                SequentialAnimation on opacity {
                    running: root.visible
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.45; duration: 900; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutSine }
                }
            }
        }

        // Text block
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: 8

            DesignText {
                objectName: "scanningTitle"
                Layout.fillWidth: true
                text: root.title !== "" ? root.title : "Analyzing Storage…"
                font.pixelSize: Typography.title2
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            DesignText {
                visible: root.subtitle !== ""
                Layout.fillWidth: true
                Layout.maximumWidth: 440
                Layout.alignment: Qt.AlignHCenter
                text: root.subtitle
                font.pixelSize: Typography.subheadline
                color: Theme.secondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                id: status
                objectName: "scanningStatus"
                visible: root.statusText !== ""
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.preferredWidth: Math.min(waveform.implicitWidth + 8 + Math.ceil(statusMetrics.advanceWidth) + 32, root.contentWidth)
                implicitHeight: statusLabel.implicitHeight + 10

                LiquidGlassModifier {
                    anchors.fill: parent
                    shape: LiquidGlassShape.Rounded
                    cornerRadius: 999
                }
                TextMetrics {
                    id: statusMetrics
                    text: root.statusText
                    font: statusLabel.font
                }
                SymbolImage {
                    id: waveform
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "waveform"
                    size: Typography.caption2
                    color: Theme.secondary
                }
                DesignText {
                    id: statusLabel
                    anchors.left: waveform.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.statusText
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }

        // Cancel link
        ThemedButton {
            objectName: "scanningCancel"
            visible: root.showsCancel
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            variant: "plain"
            text: "Cancel Analysis"
            textSize: Typography.subheadline
            textWeight: Font.Normal
            onClicked: root.cancelAction()
        }
    }
}
