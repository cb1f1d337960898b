#include "viewmodels/shell/ShortcutDispatcher.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

ShortcutDispatcher::ShortcutDispatcher(QObject *parent)
    : QObject(parent)
{
}

bool ShortcutDispatcher::screenHasRescan() const { return m_screen && m_rescan.isCallable(); }

void ShortcutDispatcher::setScreenRescan(QObject *screen, const QJSValue &handler)
{
    disconnect(m_screenGone);
    m_screen = screen;
    m_rescan = handler;
    if (screen)
        m_screenGone = connect(screen, &QObject::destroyed, this, [this] { clearScreenRescan(nullptr); });
    emit screenRescanChanged();
}

void ShortcutDispatcher::clearScreenRescan(QObject *screen)
{
    // A screen that is going away clears only its own declaration.
    if (screen && screen != m_screen)
        return;
    disconnect(m_screenGone);
    m_screen = nullptr;
    m_rescan = QJSValue();
    emit screenRescanChanged();
}

bool ShortcutDispatcher::inPopup(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

void ShortcutDispatcher::sheetOpened(QObject *sheet)
{
    if (!sheet || std::any_of(m_openSheets.cbegin(), m_openSheets.cend(), [&](const OpenSheet &open) { return open.id == sheet; }))
        return;
    const bool wasPaused = paused();
    OpenSheet open{sheet, sheet, qvariant_cast<QQuickItem *>(sheet->property("contentItem")), {}};
    open.connections << connect(sheet, &QObject::destroyed, this, [this, sheet] { forgetSheet(sheet); });
    // Queued: the keys are taken back once whatever moved them (a menu closing, an item going)
    // has ended.
    if (open.content && open.content->window())
        open.connections << connect(open.content->window(), &QQuickWindow::activeFocusItemChanged, this,
                                    &ShortcutDispatcher::keepKeysInSheet, Qt::QueuedConnection);
    m_openSheets.append(open);
    if (!wasPaused)
        emit pausedChanged();
    keepKeysInSheet();
}

void ShortcutDispatcher::sheetClosed(QObject *sheet)
{
    forgetSheet(sheet);
}

void ShortcutDispatcher::forgetSheet(QObject *sheet)
{
    const auto it = std::find_if(m_openSheets.begin(), m_openSheets.end(), [&](const OpenSheet &open) { return open.id == sheet; });
    if (it == m_openSheets.end())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(it->connections))
        disconnect(connection);
    m_openSheets.erase(it);
    if (!paused())
        emit pausedChanged();
    // A sheet under the one that went takes the keys back from the content.
    if (!m_openSheets.isEmpty())
        QMetaObject::invokeMethod(this, &ShortcutDispatcher::keepKeysInSheet, Qt::QueuedConnection);
}

// The sheet opened last in the window that has the keys takes them from that window's content,
// unless it is closing (no longer fully open).
void ShortcutDispatcher::keepKeysInSheet()
{
    for (auto it = m_openSheets.crbegin(); it != m_openSheets.crend(); ++it) {
        QQuickWindow *window = it->content ? it->content->window() : nullptr;
        if (!it->sheet || !window || !window->isActive())
            continue;
        if (it->sheet->property("opened").toBool() && !inPopup(window->activeFocusItem()))
            it->content->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
}

QString ShortcutDispatcher::dispatchRescan()
{
    if (paused())
        return QStringLiteral("paused");
    if (screenHasRescan()) {
        QJSValue handler = m_rescan;
        handler.call();
        return QStringLiteral("screen");
    }
    return QStringLiteral("scan");
}
