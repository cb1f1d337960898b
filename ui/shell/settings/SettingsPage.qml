import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One tab's page: its form inset by 20 points, scrolled when it is taller than the window.
Flickable {
    id: page

    default property Item form

    clip: true
    interactive: contentHeight > height
    contentWidth: width
    contentHeight: form ? Math.max(form.implicitHeight + 40, height) : height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: page.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    onFormChanged: {
        if (!form)
            return
        form.parent = page.contentItem
        form.x = 20
        form.y = 20
        form.width = Qt.binding(() => page.width - 40)
        form.height = Qt.binding(() => Math.max(form.implicitHeight, page.height - 40))
    }
}
