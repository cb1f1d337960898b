pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The row above the Disk Explorer's content: the back button with the parent's name, the
// breadcrumb trail, and on the right the folder's summary (the access notice while Full Disk
// Access is missing, "Indexing…" while a rescan runs, the item count and the size), or
// "Scanning…" while the first tree is on its way.
Rectangle {
    id: header

    property SpaceLensViewModel viewModel
    readonly property var node: viewModel ? viewModel.currentNode : null
    readonly property var permissions: App.state ? App.state.permissions : null

    implicitHeight: row.implicitHeight + 16
    color: Theme.controlBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        TooltipButton {
            objectName: "spaceLensBack"
            Layout.rightMargin: 4
            controlSize: "small"
            symbol: "chevron.left"
            text: header.viewModel.pathLength >= 2 ? header.viewModel.parentName : ""
            textSize: Typography.caption
            enabled: header.viewModel.pathLength >= 2
            tip: "Go back to parent folder (Ctrl+[)"
            onClicked: if (header.viewModel.pathLength > 1) header.viewModel.navigateUp()
        }

        // The trail shows every crumb while they fit; in a narrower header the root and the
        // folder on show stay, and "…" stands for the middle (the view model decides which
        // crumbs show from the widths measured here).
        Flickable {
            id: trail
            objectName: "spaceLensCrumbs"
            // As wide as every crumb where there is room; narrower only when the header is.
            Layout.fillWidth: true
            Layout.maximumWidth: fullWidth
            implicitWidth: fullWidth
            implicitHeight: crumbs.implicitHeight
            contentWidth: crumbs.implicitWidth
            contentHeight: crumbs.implicitHeight
            // A crumb wider than the header keeps the folder on show in sight.
            contentX: Math.max(0, contentWidth - width)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            readonly property real separatorSize: 8
            // What a crumb after the first adds besides itself: its separator and the spacing.
            readonly property real gap: crumbs.spacing + separatorProbe.implicitWidth + 4
            property int crumbsBuilt: 0
            readonly property var crumbWidths: {
                void trail.crumbsBuilt
                const widths = []
                for (let i = 0; i < crumbRepeater.count; ++i) {
                    const crumb = crumbRepeater.itemAt(i)
                    widths.push(crumb ? crumb.ownWidth : 0)
                }
                return widths
            }
            readonly property real fullWidth: crumbWidths.reduce((sum, w, i) => sum + w + (i > 0 ? gap : 0), 0)
            readonly property var shown: header.viewModel
                                         ? header.viewModel.shownCrumbs(crumbWidths, width, ellipsis.implicitWidth, gap)
                                         : []
            // The folder on show keeps its crumb in sight: its name is shortened where even the
            // shortest trail is wider than the header.
            readonly property real lastWidth: header.viewModel
                                              ? header.viewModel.lastCrumbWidth(crumbWidths, shown, width, ellipsis.implicitWidth, gap)
                                              : 0

            Row {
                id: crumbs
                spacing: 4
                Repeater {
                    id: crumbRepeater
                    model: header.viewModel.breadcrumbs
                    onItemAdded: trail.crumbsBuilt += 1
                    onItemRemoved: trail.crumbsBuilt += 1
                    delegate: Row {
                        id: crumb
                        required property var modelData
                        required property int index
                        readonly property bool isLast: index + 1 === header.viewModel.pathLength
                        // Its natural width, whatever the shortened last crumb is given.
                        // (Whole points: a name given exactly its fractional width may still elide.)
                        readonly property real ownWidth: Math.ceil(crumbIcon.implicitWidth + crumbLabel.spacing + crumbName.implicitWidth) + 12
                        visible: trail.shown.indexOf(index) >= 0
                        spacing: 4
                        SymbolImage {
                            visible: crumb.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: trail.separatorSize
                            color: Theme.tertiary
                        }
                        Rectangle {
                            id: crumbFrame
                            objectName: "spaceLensCrumb"
                            implicitWidth: crumb.isLast ? Math.min(crumb.ownWidth, trail.lastWidth) : crumb.ownWidth
                            implicitHeight: crumbLabel.implicitHeight + 6
                            radius: 4
                            color: crumb.isLast ? Theme.alpha(Theme.ink, 0.08) : "transparent"
                            Row {
                                id: crumbLabel
                                anchors.centerIn: parent
                                spacing: 4
                                SymbolImage {
                                    id: crumbIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: crumb.index === 0 ? "house.fill"
                                                            : crumb.modelData.isDirectory ? "folder.fill" : "doc.fill"
                                    size: Typography.caption2
                                    color: crumb.isLast ? Theme.primary : Theme.secondary
                                }
                                DesignText {
                                    id: crumbName
                                    objectName: "spaceLensCrumbName"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(0, crumbFrame.implicitWidth - 12 - crumbIcon.implicitWidth - crumbLabel.spacing)
                                    elide: Text.ElideMiddle
                                    text: crumb.modelData.name
                                    font.pixelSize: Typography.caption
                                    font.weight: crumb.isLast ? Font.Bold : Font.Normal
                                    color: crumb.isLast ? Theme.primary : Theme.secondary
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: header.viewModel.navigateToPathIndex(crumb.index)
                            }
                        }
                        // After the root, where the middle of the trail is hidden.
                        SymbolImage {
                            visible: crumb.index === 0 && trail.shown.indexOf(-1) >= 0
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: trail.separatorSize
                            color: Theme.tertiary
                        }
                        DesignText {
                            objectName: "spaceLensHiddenCrumbs"
                            visible: crumb.index === 0 && trail.shown.indexOf(-1) >= 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: "…"
                            font.pixelSize: Typography.caption
                            color: Theme.secondary
                        }
                    }
                }
            }
            // The widths of the "…" and of a separator, measured once.
            DesignText {
                id: ellipsis
                visible: false
                text: "…"
                font.pixelSize: Typography.caption
            }
            SymbolImage {
                id: separatorProbe
                visible: false
                name: "chevron.right"
                size: trail.separatorSize
            }
        }

        Item { Layout.fillWidth: true }

        RowLayout {
            objectName: "spaceLensSummary"
            visible: header.node !== null
            spacing: 6

            ThemedButton {
                id: accessNotice
                objectName: "spaceLensAccessNotice"
                visible: !!header.permissions && !header.permissions.hasFullDiskAccess
                variant: "plain"
                symbol: "lock.shield.fill"
                text: "Limited Access • Grant Full Access"
                foreground: Theme.orange
                textSize: Typography.caption2
                leftPadding: 8
                rightPadding: 8
                topPadding: 3
                bottomPadding: 3
                background: Rectangle {
                    radius: height / 2
                    color: Theme.alpha(Theme.orange, 0.12)
                }
                DesignToolTip {
                    visible: accessNotice.hovered
                    text: "Full Disk Access is needed to inspect protected system folders"
                }
                onClicked: header.permissions.showFDAPrompt = true
            }
            SpaceLensBusyCapsule {
                visible: header.viewModel.isScanning
                text: "Indexing…"
            }
            DesignText {
                objectName: "spaceLensItemCount"
                text: SpaceLensFormat.folderCountText(header.node)
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
            Rectangle {
                implicitWidth: sizeText.implicitWidth + 16
                implicitHeight: sizeText.implicitHeight + 6
                radius: height / 2
                color: Theme.alpha(Theme.ink, 0.06)
                DesignText {
                    id: sizeText
                    objectName: "spaceLensFolderSize"
                    anchors.centerIn: parent
                    text: ViewMath.formatBytes(header.node ? header.node.size : 0)
                    font.pixelSize: Typography.caption
                    font.weight: Font.Bold
                }
            }
        }

        SpaceLensBusyCapsule {
            visible: header.node === null && header.viewModel.isScanning
            text: "Scanning…"
        }
    }
}
