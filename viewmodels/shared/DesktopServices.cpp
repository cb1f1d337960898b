#include "viewmodels/shared/DesktopServices.h"

#include "core/platform/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

DesktopServices::DesktopServices(QObject *parent)
    : QObject(parent)
{
}

bool DesktopServices::reveal(const QString &path)
{
    const bool shown = Workspace::shared().revealInFileBrowser(path);
    setNotice(shown ? QString() : QStringLiteral("Could not show \u201c%1\u201d in a folder. No file manager opened it.").arg(path));
    return shown;
}

bool DesktopServices::open(const QString &path)
{
    const bool opened = Workspace::shared().openUrl(QUrl::fromLocalFile(path));
    setNotice(opened ? QString() : QStringLiteral("Could not open \u201c%1\u201d. No application opened it.").arg(path));
    return opened;
}

void DesktopServices::copyText(const QString &text) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

void DesktopServices::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}
