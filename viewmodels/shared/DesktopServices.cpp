#include "viewmodels/shared/DesktopServices.h"

#include "core/platform/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>

DesktopServices::DesktopServices(QObject *parent)
    : QObject(parent)
{
}

bool DesktopServices::reveal(const QString &path) const { return Workspace::shared().revealInFileBrowser(path); }

void DesktopServices::copyText(const QString &text) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}
