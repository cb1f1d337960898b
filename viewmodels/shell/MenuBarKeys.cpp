#include "MenuBarKeys.h"

#include <QKeyEvent>

MenuBarKeys::MenuBarKeys(QObject *parent)
    : QObject(parent)
{
}

void MenuBarKeys::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_altAlone = false;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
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
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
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
