import QtQuick
import Tallowbracken

// A scanned category with nothing to reclaim.
DashboardStatusCardView {
    statusLine: "No clutter found"
    badgeSymbol: "checkmark.circle.fill"
    badgeText: "Clean"
    badgeColor: Theme.green
    badgeBorderOpacity: 0.25
}
