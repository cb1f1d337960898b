#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// The keys that reach a window's menu bar in desktop programs: F10, and Alt pressed and released
// on its own. Any other key, a click or the window losing focus in between makes the Alt an
// ordinary one (Alt+Tab, Alt with a letter, Alt-drag), also when a shortcut takes that key (Alt
// with a menu's access key, which opens that menu). Watched at the window, ahead of whatever
// holds the focus (an open menu too); the events pass on untouched (but a letter that picks an
// entry of the open menu).
class MenuBarKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit MenuBarKeys(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);

    // Called from a handler of letterPressed: the letter picked an entry, and goes no further.
    Q_INVOKABLE void takeLetter() { m_letterTaken = true; }

signals:
    void windowChanged();
    // F10 or a lone Alt: the menu bar opens its first menu, or closes the open one.
    void toggleRequested();
    // A letter or digit typed without Ctrl or Meta (upper case): in an open menu it picks the
    // entry whose access key it is.
    void letterPressed(const QString &letter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_altAlone = false;
    bool m_watchingShortcuts = false;
    bool m_letterTaken = false;
};
