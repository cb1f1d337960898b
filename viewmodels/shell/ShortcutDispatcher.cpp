#include "viewmodels/shell/ShortcutDispatcher.h"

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

void ShortcutDispatcher::sheetOpened(QObject *sheet)
{
    if (!sheet || m_openSheets.contains(sheet))
        return;
    const bool wasPaused = paused();
    m_openSheets.insert(sheet, connect(sheet, &QObject::destroyed, this, [this, sheet] { forgetSheet(sheet); }));
    if (!wasPaused)
        emit pausedChanged();
}

void ShortcutDispatcher::sheetClosed(QObject *sheet)
{
    forgetSheet(sheet);
}

void ShortcutDispatcher::forgetSheet(QObject *sheet)
{
    const auto it = m_openSheets.find(sheet);
    if (it == m_openSheets.end())
        return;
    disconnect(it.value());
    m_openSheets.erase(it);
    if (!paused())
        emit pausedChanged();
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
