import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The line under the access buttons: the wait for the grant (or, where `offersGrant`, the grant
// once it is there), and in the place of either why the buttons' request failed.
Item {
    id: status

    property PermissionMonitorType permissions
    // Whether the line says so once access is granted; `granted` tells it.
    property bool offersGrant: false
    property bool granted: false
    property alias listeningColor: listening.textColor

    implicitHeight: Math.max(offersGrant ? grantedRow.implicitHeight : 0, listening.implicitHeight, accessFailure.implicitHeight)

    RowLayout {
        id: grantedRow
        objectName: "grantedStatus"
        anchors.centerIn: parent
        visible: status.offersGrant && status.granted && !accessFailure.visible
        spacing: 6
        SymbolImage {
            name: "checkmark.circle.fill"
            size: Typography.caption
            color: Theme.green
        }
        DesignText {
            text: "Full Disk Access Granted!"
            font.pixelSize: Typography.caption
            font.bold: true
            color: Theme.green
        }
    }
    ListeningStatus {
        id: listening
        objectName: "listeningStatus"
        anchors.centerIn: parent
        visible: !(status.offersGrant && status.granted) && !accessFailure.visible
    }
    AccessFailureLine {
        id: accessFailure
        objectName: "accessFailure"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width)
        permissions: status.permissions
    }
}
