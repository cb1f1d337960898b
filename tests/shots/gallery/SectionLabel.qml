import QtQuick
import Tallowbracken

DesignText {
    font.pixelSize: Typography.caption
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    color: Theme.secondary
}
