import QtQuick
import Tallowbracken

// The list state of a cleaning screen: a header (the screen's cards and filter rows), then the
// rows in sections, each under a ListSectionHeader whose buttons select or deselect its rows.
// Rows come and go as RowListView shows them; a new sort order keeps the scroll position.
//
//   SectionedRowList {
//       model: viewModel.rows; sectionRole: "groupTitle"; sections: viewModel.sections
//       header: Column { width: list.rowWidth; topPadding: 24; spacing: 24; … }
//       delegate: MyRow { width: list.rowWidth; … }
//       onSelectSectionRequested: (section) => …
//   }
//
// `sections` are the view model's sections ({title, symbol, colorName, size, count, …}), found
// by the section role's value. Not a bound component file: Qt 6.4's ListView cannot create a
// header or section delegate from one.
Item {
    id: frame

    property alias model: list.model
    property alias delegate: list.delegate
    property alias header: list.header
    property alias listView: list
    property string sectionRole
    property var sections: []
    readonly property real rowWidth: list.width - list.leftMargin - list.rightMargin

    signal selectSectionRequested(var section)
    signal deselectSectionRequested(var section)

    RowListView {
        id: list
        objectName: frame.objectName + "View"

        anchors.fill: parent

        spacing: 6
        leftMargin: 24
        rightMargin: 24
        bottomMargin: 24

        // A new sort order resets the rows; the view stays where it was rather than jumping to
        // the first row (which scrolled the card out of view).
        property real offsetBeforeReset: 0
        function restoreOffset() {
            forceLayout()
            const limit = Math.max(0, contentHeight - height)
            contentY = originY + Math.min(offsetBeforeReset, limit)
            restsAtTop = atYBeginning
        }
        Connections {
            target: list.model
            function onModelAboutToBeReset() { list.offsetBeforeReset = list.contentY - list.originY }
            // The view returns itself to the start once it has laid out the new rows.
            function onModelReset() { Qt.callLater(list.restoreOffset) }
        }

        section.property: frame.sectionRole
        section.criteria: ViewSection.FullString
        section.delegate: Item {
            id: sectionItem
            required property string section
            readonly property var info: {
                const sections = frame.sections
                for (let i = 0; i < sections.length; ++i) {
                    if (sections[i].title === section)
                        return sections[i]
                }
                return ({})
            }
            width: frame.rowWidth
            height: sectionHeader.implicitHeight + 24 + 8 + 8 - list.spacing

            ListSectionHeader {
                id: sectionHeader
                objectName: "section_" + sectionItem.section
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                section: sectionItem.info
                onSelectAllRequested: frame.selectSectionRequested(sectionItem.info)
                onDeselectRequested: frame.deselectSectionRequested(sectionItem.info)
            }
        }
    }
}
