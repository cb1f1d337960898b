import QtQuick
import Tallowbracken

// One pulsing placeholder shape: the primary colour between two opacities.
Rectangle {
    property SpaceLensSkeletonPulse pulse
    property real rest: 0.06
    property real peak: 0.12

    radius: 3
    color: Theme.alpha(Theme.ink, pulse ? pulse.shade(rest, peak) : rest)
}
