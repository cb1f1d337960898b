#pragma once

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Decides which action a window-level key sequence reaches. Qt fires neither of two enabled
// shortcuts with one sequence, so the window holds one shortcut per sequence and asks here:
// Ctrl+R runs the shown screen's rescan when the screen declared one, and the full scan
// otherwise; every window shortcut pauses while a sheet is open.
//
// An open sheet holds the keyboard, however it was opened: when the window's content takes the
// keys meanwhile (a menu that closes after the entry that opened the sheet hands them back to
// the content), the sheet opened last takes them back. A pop-up (a menu of the sheet's own,
// another sheet) keeps them.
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

    // A sheet (a Popup) is fully open, or has closed or is going.
    Q_INVOKABLE void sheetOpened(QObject *sheet);
    Q_INVOKABLE void sheetClosed(QObject *sheet);

    // Whether `item` lies in a pop-up (a sheet, a menu): a window's pop-ups all lie in its overlay.
    Q_INVOKABLE static bool inPopup(const QQuickItem *item);

    // Ctrl+R. Returns what it did: "paused", "screen" (the screen's rescan ran) or "scan"
    // (the caller runs the full scan, as the menu's "Run System Scan").
    Q_INVOKABLE QString dispatchRescan();

signals:
    void pausedChanged();
    void screenRescanChanged();

private:
    struct OpenSheet {
        QObject *id; // the sheet as it was registered, also while it is being destroyed
        QPointer<QObject> sheet;
        QPointer<QQuickItem> content;
        QList<QMetaObject::Connection> connections;
    };

    void forgetSheet(QObject *sheet);
    void keepKeysInSheet();

    QPointer<QObject> m_screen;
    QJSValue m_rescan;
    QMetaObject::Connection m_screenGone;
    QList<OpenSheet> m_openSheets; // the one opened last at the end
};
