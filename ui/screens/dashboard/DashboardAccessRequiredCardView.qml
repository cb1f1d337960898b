import QtQuick
import Tallowbracken

// A category that cannot be measured without full file access (only the Trash).
DashboardStatusCardView {
    symbolColor: Theme.orange
    statusLine: "Full Disk Access needed to scan"
    badgeSymbol: "lock.trianglebadge.exclamationmark.fill"
    badgeText: "Access Needed"
    badgeColor: Theme.orange
    badgeBorderOpacity: 0.3
    tip: "Click to grant Full Disk Access in the system settings"
}
