pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The entry page of Smart Clean: what the clean-up touches, an estimate once a full scan has
// run, and the button that starts the analysis.
Item {
    id: root

    property AppStateType appState: null

    signal analyzeRequested()

    readonly property bool showsEstimate: appState !== null && appState.hasCompletedInitialScan
                                          && appState.totalReclaimableBytes > 0

    // A low window (the smallest main window among them) closes the gaps so that the button
    // stays in sight.
    readonly property bool low: height < 640
    readonly property real gap: low ? 16 : 32

    // Centred in the screen; in a window too low for all of it, it scrolls, and says so with a
    // scroll bar that stays shown.
    Flickable {
        id: scroller
        objectName: "smartCleanReadyScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * root.gap)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ListScrollBar {
            list: scroller
            objectName: "smartCleanReadyScrollBar"
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: column
            x: 32
            y: root.gap
            width: scroller.width - 64
            height: scroller.contentHeight - 2 * root.gap
            spacing: root.gap

            Item { Layout.fillHeight: true }

            // Badge: the sparkles pulse three times when the screen is shown and then rest, so that
            // an idle window draws nothing (a pulse that never ends redraws the window all the time).
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: root.low ? 72 : 96
                implicitHeight: implicitWidth
                radius: implicitWidth / 2
                color: Theme.alpha(Theme.purple, 0.12)
                border.width: 1.5
                border.color: Theme.alpha(Theme.purple, 0.25)

                SymbolImage {
                    id: sparkles
                    anchors.centerIn: parent
                    name: "sparkles"
                    size: root.low ? 34 : 44
                    color: Theme.purple
                    SequentialAnimation on opacity {
                        running: !Motion.reduceMotion
                        loops: 3
                        NumberAnimation { to: 0.55; duration: 900; easing.type: Easing.InOutSine }
                        NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutSine }
                    }
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                DesignText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Smart Clean"
                    font.pixelSize: 26
                    font.weight: Font.Bold
                }
                DesignText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 480
                    text: "One-click safe cleanup for verified app caches, build junk, and system trash."
                    font.pixelSize: Typography.body
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 520
                Layout.preferredWidth: 520
                spacing: 12

                Repeater {
                    model: [
                        { symbol: "checkmark.shield.fill", tint: Theme.green, title: "100% Safe App Caches",
                          text: "Disposable system and app caches that the system safely regenerates on demand." },
                        { symbol: "hammer.fill", tint: Theme.indigo, title: "Developer Build Clutter",
                          text: "Xcode DerivedData, legacy build artifacts, and package manager caches." },
                        { symbol: "trash.fill", tint: Theme.gray, title: "System Trash Purge",
                          text: "Items resting in Trash bins across all local and connected volumes." }
                    ]
                    delegate: Item {
                        id: scope
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: scopeRow.implicitHeight + 32

                        LiquidGlassModifier {
                            anchors.fill: parent
                            cornerRadius: 8
                        }
                        RowLayout {
                            id: scopeRow
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 16

                            Rectangle {
                                implicitWidth: 36
                                implicitHeight: 36
                                radius: 6
                                color: Theme.alpha(scope.modelData.tint, 0.14)
                                SymbolImage {
                                    anchors.centerIn: parent
                                    name: scope.modelData.symbol
                                    size: Typography.body
                                    color: scope.modelData.tint
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                DesignText {
                                    text: scope.modelData.title
                                    font.pixelSize: Typography.subheadline
                                    font.weight: Font.DemiBold
                                }
                                DesignText {
                                    Layout.fillWidth: true
                                    text: scope.modelData.text
                                    font.pixelSize: Typography.caption
                                    color: Theme.secondary
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            // The application-wide estimate, once a full scan has run.
            Item {
                objectName: "smartCleanEstimate"
                visible: root.showsEstimate
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: estimateRow.implicitWidth + 32
                implicitHeight: estimateRow.implicitHeight + 8

                LiquidGlassModifier {
                    anchors.fill: parent
                    cornerRadius: 999
                }
                Row {
                    id: estimateRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "info.circle"
                        size: Typography.caption
                        color: Theme.secondary
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Estimated ~" + ViewMath.formatBytes(root.appState ? root.appState.totalReclaimableBytes : 0)
                              + " safe space reclaimable"
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                    }
                }
            }

            ThemedButton {
                objectName: "smartCleanAnalyze"
                Layout.alignment: Qt.AlignHCenter
                text: "Analyze Safe Space"
                symbol: "magnifyingglass"
                variant: "prominent"
                tint: Theme.purple
                controlSize: "large"
                textSize: Typography.headline
                leftPadding: 24 + 18
                rightPadding: 24 + 18
                onClicked: root.analyzeRequested()
            }

            Item { Layout.fillHeight: true }
        }
    }
}
