#include "MenuBarKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

MenuBarKeys::MenuBarKeys(QObject *parent)
    : QObject(parent)
{
}

void MenuBarKeys::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    m_altAlone = false;
    // Watched at the application, which sees every event of the window before the window does,
    // and also a key that a shortcut takes (Alt with a menu's access key): that one never reaches
    // the window, only its offer to the shortcuts does. Only there: a second filter on the window
    // itself would see each of its keys twice (F10 would open the menu and close it again).
    if (!m_watchingShortcuts && qApp) {
        qApp->installEventFilter(this);
        m_watchingShortcuts = true;
    }
    emit windowChanged();
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Any key but Alt itself, offered to the shortcuts, makes the Alt held an ordinary one.
    if (event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt)
            m_altAlone = false;
        return false;
    }
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            break;
        // The Alt key's own press may or may not carry its modifier, by platform.
        const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::AltModifier & ~Qt::KeypadModifier;
        m_altAlone = key->key() == Qt::Key_Alt && others == Qt::NoModifier;
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier)
            emit toggleRequested();
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) == 0;
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isLetterOrNumber()) {
            m_letterTaken = false;
            emit letterPressed(text.toUpper());
            if (m_letterTaken)
                return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The release of a key that a shortcut took (Alt+F) is the first the window hears of it.
        if (key->key() != Qt::Key_Alt)
            m_altAlone = false;
        if (!key->isAutoRepeat() && key->key() == Qt::Key_Alt && m_altAlone) {
            m_altAlone = false;
            emit toggleRequested();
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        m_altAlone = false;
        break;
    default:
        break;
    }
    return false;
}
