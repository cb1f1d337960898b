/*
 * Keeps the QML dark flag, pinned by the environment or by setDark, otherwise following the
 * palette through an application event filter. update() ignores palette changes while pinned and
 * emits only on a real change.
 */
#include "ui/design/Appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

bool paletteIsDark()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // A window colour below half lightness counts as dark.
    return window.lightnessF() < 0.5;
}

} // namespace

Appearance::Appearance(QObject *parent)
    : QObject(parent)
{
    const QByteArray forced = qgetenv("TALLOWBRACKEN_APPEARANCE").trimmed().toLower();
    if (forced == "dark" || forced == "light") {
        m_pinned = true;
        m_dark = forced == "dark";
    } else {
        m_dark = paletteIsDark();
    }
    // Without an application object no palette change is ever seen, so the first value stays.
    if (qApp)
        qApp->installEventFilter(this);
}

void Appearance::setDark(bool dark)
{
    m_pinned = true;
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

void Appearance::followSystem()
{
    m_pinned = false;
    update();
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void Appearance::update()
{
    if (m_pinned)
        return;
    const bool dark = paletteIsDark();
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
