#include "viewmodels/shared/DesktopServices.h"

#include "core/platform/FileNames.h"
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
    setNotice(shown ? QString()
                    : QStringLiteral("Could not show \u201c%1\u201d in a folder. No file manager opened it.")
                          .arg(FileNames::displayName(path)));
    return shown;
}

bool DesktopServices::open(const QString &path)
{
    const bool opened = Workspace::shared().openUrl(FileNames::toUrl(path));
    setNotice(opened ? QString()
                     : QStringLiteral("Could not open \u201c%1\u201d. No application opened it.").arg(FileNames::displayName(path)));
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
