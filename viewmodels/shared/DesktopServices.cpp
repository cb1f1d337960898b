/*
 * Turns requests to show an item, open it or open a web page into calls on the shared Workspace,
 * and keeps one line of notice when the desktop could not do it. Each request can speak twice:
 * told() sets or clears the notice at once from whether the request could be made, and the
 * callback built by failureOf() may set it later if the launched program fails, but only while
 * that request is still the latest.
 */
#include "viewmodels/shared/DesktopServices.h"

#include "core/platform/FileNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

DesktopServices::DesktopServices(QObject *parent)
    : QObject(parent)
{
}

bool DesktopServices::reveal(const QString &path)
{
    const QString words = Workspace::notShownText(path);
    return told(Workspace::shared().revealInFileBrowser(path, this, failureOf(words)), words);
}

bool DesktopServices::open(const QString &path)
{
    const QString words = Workspace::notOpenedText(path);
    return told(Workspace::shared().openUrl(FileNames::toUrl(path), this, failureOf(words)), words);
}

bool DesktopServices::openPage(const QUrl &url)
{
    // Returns false without touching the notice, so whatever notice an earlier request left stays
    // on show.
    if (!url.isValid() || url.isEmpty())
        return false;
    const QString words = Workspace::pageNotOpenedText(url);
    return told(Workspace::shared().openUrl(url, this, failureOf(words)), words);
}

Workspace::Failure DesktopServices::failureOf(const QString &words)
{
    // Only the last request speaks: an earlier one failing late says nothing of the item on show.
    return [this, words, request = ++m_request](const QString &) {
        if (request == m_request)
            setNotice(words);
    };
}

bool DesktopServices::told(bool asked, const QString &words)
{
    setNotice(asked ? QString() : words);
    return asked;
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
    // Setting the same text again emits nothing, so clearing an empty notice costs the view
    // nothing.
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}
