import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The hero card at the top of the dashboard, holding the one hero the state calls for: the
// running scan, the first scan to take, what a scan found (with Smart Clean as the next step),
// or one of the two clean results. Every hero but the scanning one highlights under the pointer.
Item {
    id: hero

    required property var dashboard
    readonly property var presenter: dashboard.presenter
    readonly property int kind: presenter.hero
    readonly property bool scanning: kind === Dashboard.Scanning

    implicitHeight: (content.item ? content.item.implicitHeight : 0) + 48

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 12
        isHovered: !hero.scanning && hero.dashboard.heroHovered
        interactive: !hero.scanning
    }

    HoverHandler {
        enabled: !hero.scanning
        onHoveredChanged: if (enabled) hero.dashboard.heroHovered = hovered
    }

    Loader {
        id: content
        objectName: "heroContent"
        anchors.fill: parent
        anchors.margins: 24
        sourceComponent: {
            switch (hero.kind) {
            case Dashboard.Scanning: return scanningHero
            case Dashboard.Results: return resultsHero
            case Dashboard.ScannedAreasClean: return scannedAreasCleanHero
            case Dashboard.CompletelyClean: return completelyCleanHero
            }
            return readyHero
        }
    }

    Component {
        id: scanningHero
        LayoutHolder {
            DashboardScanningHero {
                objectName: "scanningHero"
                anchors.fill: parent
                presenter: hero.presenter
                onCancelled: hero.dashboard.cancelScan()
            }
        }
    }

    Component {
        id: readyHero
        LayoutHolder {
            RowLayout {
                anchors.fill: parent
                objectName: "readyHero"
                spacing: 24
                DashboardHeroIcon { tint: Theme.accent; symbol: "sparkles" }
                // The text wraps in a narrow window, so that "Scan Now" stays inside the card.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    DesignText {
                        objectName: "heroTitle"
                        Layout.fillWidth: true
                        text: "Ready to Inspect Your Computer"
                        font.pixelSize: Typography.headline
                        font.weight: Typography.headlineWeight
                        wrapMode: Text.WordWrap
                    }
                    DesignText {
                        Layout.fillWidth: true
                        text: "Scan to discover reclaimable caches, developer clutter, junk, and leftovers."
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                        wrapMode: Text.WordWrap
                    }
                }
                ThemedButton {
                    objectName: "heroScanNow"
                    variant: "prominent"
                    controlSize: "large"
                    symbol: "magnifyingglass"
                    text: "Scan Now"
                    leftPadding: 18 + 12
                    rightPadding: 18 + 12
                    onClicked: hero.dashboard.startScan()
                }
            }
        }
    }

    Component {
        id: resultsHero
        LayoutHolder {
            RowLayout {
                anchors.fill: parent
                id: results
                objectName: "resultsHero"
                spacing: 24
                readonly property double lifetime: hero.presenter.lifetimeBytes
                DashboardHeroIcon { tint: Theme.accent; symbol: "sparkles" }
                // The figures give way to the buttons in a narrow window: their lines wrap, so that
                // "Smart Clean" stays inside the card.
                ColumnLayout {
                    objectName: "heroFigures"
                    Layout.fillWidth: true
                    Layout.minimumWidth: counter.implicitWidth
                    spacing: 4
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8
                        DesignText {
                            height: lifetimeBadge.visible ? Math.max(implicitHeight, lifetimeBadge.height) : implicitHeight
                            verticalAlignment: Text.AlignVCenter
                            text: "Total Reclaimable Space"
                            font.pixelSize: Typography.subheadline
                            color: Theme.secondary
                        }
                        Rectangle {
                            id: lifetimeBadge
                            objectName: "lifetimeBadge"
                            visible: results.lifetime >= 1
                            implicitWidth: badgeRow.implicitWidth + 12
                            implicitHeight: badgeRow.implicitHeight + 4
                            radius: height / 2
                            color: Theme.alpha(Theme.accent, 0.12)
                            Row {
                                id: badgeRow
                                anchors.centerIn: parent
                                spacing: 3
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "sparkles"
                                    size: 9
                                    color: Theme.accent
                                }
                                DesignText {
                                    objectName: "lifetimeText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: ViewMath.formatBytes(hero.presenter.lifetimeBytes) + " Saved"
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                    color: Theme.accent
                                }
                            }
                        }
                    }
                    RollingBytesCounter {
                        id: counter
                        objectName: "heroCounter"
                        targetBytes: hero.presenter.totalReclaimableBytes
                        font: Qt.font({ pixelSize: 32, weight: Font.Bold })
                    }
                    DesignText {
                        Layout.fillWidth: true
                        text: "Safe to clean without affecting running apps"
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                        wrapMode: Text.WordWrap
                    }
                }
                RowLayout {
                    spacing: 12
                    ThemedButton {
                        objectName: "heroScanAgain"
                        controlSize: "large"
                        symbol: "arrow.clockwise"
                        text: "Scan Again"
                        onClicked: hero.dashboard.startScan()
                    }
                    ThemedButton {
                        objectName: "heroSmartClean"
                        variant: "prominent"
                        controlSize: "large"
                        symbol: "sparkles"
                        text: "Smart Clean"
                        onClicked: hero.dashboard.openSmartClean()
                    }
                }
            }
        }
    }

    component CleanHero: RowLayout {
        id: clean
        property string title
        property string sentence
        property alias icon: cleanIcon
        spacing: 24
        DashboardHeroIcon { id: cleanIcon; tint: Theme.green; symbol: "checkmark.shield.fill" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "heroTitle"
                text: clean.title
                font.pixelSize: Typography.title3
                font.weight: Font.DemiBold
            }
            DesignText {
                objectName: "heroSentence"
                Layout.fillWidth: true
                text: clean.sentence
                font.pixelSize: Typography.subheadline
                color: Theme.secondary
                wrapMode: Text.WordWrap
            }
        }
        ThemedButton {
            objectName: "heroScanAgain"
            controlSize: "large"
            symbol: "arrow.clockwise"
            text: "Scan Again"
            onClicked: hero.dashboard.startScan()
        }
    }

    Component {
        id: scannedAreasCleanHero
        LayoutHolder {
            CleanHero {
                anchors.fill: parent
                objectName: "scannedAreasCleanHero"
                title: "Scanned Areas are Clean"
                sentence: "No clutter found in caches or developer files. Permission needed below to inspect Trash."
            }
        }
    }

    Component {
        id: completelyCleanHero
        LayoutHolder {
            CleanHero {
                anchors.fill: parent
                id: completelyClean
                objectName: "completelyCleanHero"
                title: "Your Computer is Completely Clean"
                sentence: hero.presenter.lifetimeSentence
                // The symbol bounces when the flag changes: the first time per dashboard only.
                readonly property bool appeared: hero.dashboard.allCleanAppeared
                onAppearedChanged: icon.bounce()
                Component.onCompleted: hero.dashboard.allCleanAppeared = true
            }
        }
    }
}
