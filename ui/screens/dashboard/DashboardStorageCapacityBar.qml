pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The dashboard's storage card: the current volume with its menu of other volumes, the health of
// its free space, a bar of segments (used, purgeable and free space; after a scan, the scan's
// figures split the home folder's volume), a read-out of the hovered segment and a legend. A
// segment that stands for a screen opens it from the bar or the legend.
Item {
    id: card

    required property var dashboard
    readonly property var presenter: dashboard.presenter

    property string hoveredSegmentID: ""
    property bool isCardHovered: hover.hovered
    property bool animateIn: false
    // How far the segments have grown in, 0 to 1. Only this animates: each segment is always its
    // figure's share of the bar as it is now, times this, so a new reading, the first scan's
    // figures or a resized window never draw a segment at a width its figure does not have, and
    // once grown the row ends where the bar does. (The spring's overshoot would carry the row
    // past the bar's end.)
    property real grownIn: animateIn ? 1 : 0
    readonly property real growth: Math.min(1, grownIn)
    Behavior on grownIn { StandardAnimation {} }

    readonly property var hoveredSegment: {
        const list = presenter.segments
        for (let i = 0; i < list.length; ++i) {
            if (list[i].id === hoveredSegmentID)
                return list[i]
        }
        return null
    }

    function openCategory(segment) {
        if (segment.category >= 0)
            card.dashboard.selectCategory(segment.category)
    }

    implicitHeight: column.implicitHeight + 48
    Component.onCompleted: animateIn = true

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 12
        isHovered: card.isCardHovered
        interactive: true
    }
    HoverHandler { id: hover }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // Header: the volume, its menu, its size and the health of its free space.
        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: Theme.alpha(Theme.accent, 0.12)
                SymbolImage {
                    anchors.centerIn: parent
                    name: "internaldrive.fill"
                    size: Typography.headline
                    color: Theme.accent
                }
            }
            ColumnLayout {
                spacing: 2
                RowLayout {
                    spacing: 8
                    DesignText {
                        objectName: "volumeName"
                        text: card.presenter.volumeName
                        font.pixelSize: Typography.headline
                        font.weight: Font.DemiBold
                    }
                    ThemedButton {
                        id: volumeButton
                        objectName: "volumeMenuButton"
                        visible: card.presenter.disks.length >= 2
                        variant: "plain"
                        symbol: "chevron.down.circle.fill"
                        textSize: Typography.caption
                        DesignToolTip {
                            visible: volumeButton.hovered
                            text: "Switch Volume"
                        }
                        onClicked: volumeMenu.popup(volumeButton, 0, volumeButton.height)
                    }
                }
                DesignText {
                    objectName: "capacitySubtitle"
                    text: card.presenter.capacitySubtitle
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                id: health
                objectName: "healthCapsule"
                readonly property color tint: card.presenter.capacityUnknown ? Theme.secondary
                                              : card.presenter.isLowStorage ? Theme.orange : Theme.green
                implicitWidth: healthRow.implicitWidth + 16
                implicitHeight: healthRow.implicitHeight + 8
                radius: height / 2
                color: Theme.alpha(tint, 0.12)
                Row {
                    id: healthRow
                    anchors.centerIn: parent
                    spacing: 5
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: card.presenter.capacityUnknown ? "exclamationmark.circle.fill"
                              : card.presenter.isLowStorage ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                        size: Typography.caption2
                        color: health.tint
                    }
                    DesignText {
                        objectName: "healthText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.healthText
                        font.pixelSize: Typography.caption2
                        font.weight: Font.Medium
                        color: health.tint
                    }
                }
            }
        }

        // The bar: one segment per kind of space, laid out from the leading edge.
        Item {
            id: bar
            objectName: "storageBar"
            Layout.fillWidth: true
            implicitHeight: 18
            // The width of a segment of `segments`, read in the binding that draws it: a list of
            // widths held apart from the list of segments can still hold the old figures when a
            // new segment is made. The 2-point gaps come out of the width the shares divide.
            function widthOf(segments, index) {
                const shareWidth = width - 2 * Math.max(0, segments.length - 1)
                return card.presenter.segmentWidths(shareWidth)[index] || 0
            }

            Row {
                spacing: 2
                Repeater {
                    objectName: "segmentRepeater"
                    model: card.presenter.segments
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        required property int index
                        readonly property bool hovered: card.hoveredSegment !== null && card.hoveredSegmentID === modelData.id
                        objectName: "segment_" + modelData.id
                        width: bar.widthOf(card.presenter.segments, index) * card.growth
                        height: 18
                        radius: 6
                        color: modelData.colorName === "secondary" ? Theme.alpha(Theme.secondary, 0.18)
                                                                     : Theme.named(modelData.colorName)
                        opacity: card.hoveredSegment === null || hovered ? 1 : 0.45
                        Behavior on opacity { NumberAnimation { duration: Motion.quick } }

                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            color: "transparent"
                            visible: segment.hovered
                            border.width: 1.2
                            border.color: Qt.rgba(1, 1, 1, 0.75)
                        }
                        HoverArea {
                            id: segmentArea
                            anchors.fill: parent
                            cursorShape: segment.modelData.category >= 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                            key: segment.modelData.id
                            hoveredKey: card.hoveredSegmentID
                            onHoverReported: (id) => card.hoveredSegmentID = id
                            onClicked: card.openCategory(segment.modelData)
                        }
                        DesignToolTip {
                            visible: segmentArea.containsMouse
                            text: segment.modelData.helpText
                        }
                    }
                }
            }
        }

        // The read-out: the hovered segment's figures, or a hint with the reclaimable total.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                objectName: "readout"
                Layout.fillWidth: true
                Layout.preferredHeight: 18
                spacing: 8
                visible: card.hoveredSegment !== null

                Rectangle {
                    width: 8; height: 8; radius: 4
                    color: card.hoveredSegment ? card.segmentColor(card.hoveredSegment) : "transparent"
                }
                DesignText {
                    objectName: "readoutTitle"
                    text: card.hoveredSegment ? card.hoveredSegment.title : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.Bold
                }
                DesignText {
                    text: "\u2022"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    text: card.hoveredSegment ? ViewMath.formatBytes(card.hoveredSegment.bytes) : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                }
                DesignText {
                    objectName: "readoutShare"
                    text: card.hoveredSegment ? card.hoveredSegment.shareText : ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                DesignText {
                    objectName: "readoutOpens"
                    visible: card.hoveredSegment !== null && card.hoveredSegment.category >= 0
                    text: "Click bar segment to view \u2192"
                    font.pixelSize: Typography.caption2
                    color: Theme.accent
                }
            }

            RowLayout {
                objectName: "readoutHint"
                Layout.fillWidth: true
                Layout.preferredHeight: 18
                spacing: 8
                visible: card.hoveredSegment === null

                DesignText {
                    objectName: "readoutHintText"
                    text: card.presenter.readoutHint
                    font.pixelSize: Typography.caption2
                    color: card.presenter.capacityUnknown ? Theme.secondary : Theme.tertiary
                }
                Item { Layout.fillWidth: true }
                Row {
                    objectName: "reclaimable"
                    visible: card.presenter.hasCompletedInitialScan && card.presenter.totalReclaimableBytes > 0
                    spacing: 4
                    DesignText {
                        text: "Reclaimable:"
                        font.pixelSize: Typography.caption2
                        color: Theme.secondary
                    }
                    DesignText {
                        objectName: "reclaimableText"
                        text: ViewMath.formatBytes(card.presenter.totalReclaimableBytes)
                        font.pixelSize: Typography.caption2
                        font.weight: Font.Bold
                        color: Theme.accent
                    }
                }
            }

            // The legend: one entry per segment; those that stand for a screen open it. Wider than
            // the card, it scrolls sideways, and a fade at each edge with entries beyond says so.
            Item {
                Layout.fillWidth: true
                implicitHeight: legend.implicitHeight
                Flickable {
                    id: legend
                    objectName: "legend"
                    // The card's glass over the window, which the edge fades blend into.
                    readonly property color ground: Qt.tint(Theme.windowBackground, Theme.material)
                    anchors.fill: parent
                    implicitHeight: legendRow.implicitHeight + 4
                    contentWidth: legendRow.implicitWidth
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: legendRow
                        y: 2
                        spacing: 16
                        Repeater {
                            model: card.presenter.segments
                            delegate: Item {
                                id: entry
                                required property var modelData
                                objectName: "legend_" + modelData.id
                                readonly property bool opens: modelData.category >= 0
                                implicitWidth: entryRow.implicitWidth + 12
                                implicitHeight: entryRow.implicitHeight + 6

                                HoverHighlight {
                                    anchors.fill: parent
                                    visible: entry.opens
                                    hovered: entryArea.containsMouse
                                    pressed: entryArea.pressed
                                }
                                Row {
                                    id: entryRow
                                    anchors.centerIn: parent
                                    spacing: 5
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8; height: 8; radius: 4
                                        color: card.segmentColor(entry.modelData)
                                    }
                                    DesignText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: entry.modelData.title
                                        font.pixelSize: Typography.caption
                                        opacity: 0.85
                                    }
                                    DesignText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: ViewMath.formatBytes(entry.modelData.bytes)
                                        font.pixelSize: Typography.caption
                                        color: Theme.secondary
                                    }
                                }
                                MouseArea {
                                    id: entryArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    acceptedButtons: entry.opens ? Qt.LeftButton : Qt.NoButton
                                    cursorShape: entry.opens ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: card.openCategory(entry.modelData)
                                }
                                DesignToolTip {
                                    visible: entryArea.containsMouse
                                    text: entry.modelData.helpText
                                }
                            }
                        }
                    }
                }
                Repeater {
                    model: [{ leading: true }, { leading: false }]
                    Rectangle {
                        id: edge
                        required property var modelData
                        objectName: modelData.leading ? "legendMoreBefore" : "legendMoreAfter"
                        visible: modelData.leading ? legend.contentX > 1
                                                   : legend.contentX + legend.width < legend.contentWidth - 1
                        x: modelData.leading ? 0 : parent.width - width
                        width: 44
                        height: parent.height
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: edge.modelData.leading ? legend.ground : Theme.alpha(legend.ground, 0) }
                            GradientStop { position: 0.55; color: legend.ground }
                            GradientStop { position: 1; color: edge.modelData.leading ? Theme.alpha(legend.ground, 0) : legend.ground }
                        }
                        // A press pages the legend towards this edge.
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: edge.modelData.leading ? parent.left : undefined
                            anchors.right: edge.modelData.leading ? undefined : parent.right
                            name: edge.modelData.leading ? "chevron.left" : "chevron.right"
                            size: Typography.caption
                            color: Theme.secondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: {
                                const page = legend.width * 0.8
                                legend.contentX = edge.modelData.leading ? Math.max(0, legend.contentX - page)
                                                                         : Math.min(legend.contentWidth - legend.width, legend.contentX + page)
                            }
                        }
                    }
                }
            }
        }
    }

    function segmentColor(segment) {
        return segment.colorName === "secondary" ? Theme.alpha(Theme.secondary, 0.18) : Theme.named(segment.colorName)
    }

    DesignMenu {
        id: volumeMenu
        objectName: "volumeMenu"
        MenuEntries {
            menu: volumeMenu
            model: card.presenter.disks
            delegate: DesignMenuItem {
                required property var modelData
                objectName: "volume_" + modelData.path
                symbol: modelData.isInternal ? "internaldrive.fill" : "externaldrive.fill"
                text: modelData.name
                trailingSymbol: modelData.isCurrent ? "checkmark" : ""
                // Closed first: switching rebuilds these entries (see the Disk Explorer's places).
                onTriggered: {
                    volumeMenu.close()
                    card.presenter.selectVolume(modelData.path)
                }
            }
        }
    }
}
