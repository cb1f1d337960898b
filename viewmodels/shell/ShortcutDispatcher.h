#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Decides which action a window-level key sequence reaches. Qt fires neither of two enabled
// shortcuts with one sequence, so the window holds one shortcut per sequence and asks here:
// Ctrl+R runs the shown screen's rescan when the screen declared one, and the full scan
// otherwise; every window shortcut pauses while a sheet is open.
class ShortcutDispatcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(bool screenHasRescan READ screenHasRescan NOTIFY screenRescanChanged)

public:
    explicit ShortcutDispatcher(QObject *parent = nullptr);

    bool paused() const { return !m_openSheets.isEmpty(); }
    bool screenHasRescan() const;

    // The shown screen declares its rescan (a function); it is forgotten when the screen goes.
    Q_INVOKABLE void setScreenRescan(QObject *screen, const QJSValue &handler);
    Q_INVOKABLE void clearScreenRescan(QObject *screen);

    Q_INVOKABLE void sheetOpened(QObject *sheet);
    Q_INVOKABLE void sheetClosed(QObject *sheet);

    // Ctrl+R. Returns what it did: "paused", "screen" (the screen's rescan ran) or "scan"
    // (the caller runs the full scan, as the menu's "Run System Scan").
    Q_INVOKABLE QString dispatchRescan();

signals:
    void pausedChanged();
    void screenRescanChanged();

private:
    void forgetSheet(QObject *sheet);

    QPointer<QObject> m_screen;
    QJSValue m_rescan;
    QMetaObject::Connection m_screenGone;
    QHash<QObject *, QMetaObject::Connection> m_openSheets;
};
