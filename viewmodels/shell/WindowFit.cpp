/*
 * `fitWindowToRoom` is a pure rule from design sizes, screen room and frame to window sizes.
 * WindowFit watches a window and the screen it is on, and it reruns that rule whenever the window,
 * its screen, the screen's available geometry or a design size changes. It updates the opening
 * size and maximized flag only while the window is hidden, but it always updates the minimum size.
 */
#include "WindowFit.h"

#include <QGuiApplication>
#include <QScreen>

WindowSizes fitWindowToRoom(QSize design, QSize designMinimum, QSize room, QMargins frame)
{
    if (room.isEmpty())
        return {design, designMinimum, false};
    // Example with frame (4,40,4,4): a room of 1024x700 leaves 1016x656. A design of 1100x720 with
    // a minimum of 900x600 then opens at 1016x656, maximized, with a minimum of 900x600.
    // `expandedTo(1,1)` keeps the size positive when the frame exceeds the room.
    const QSize inside = room.shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize minimum = designMinimum.boundedTo(inside);
    // Because the minimum is already bounded by the room, raising the opening size to it never
    // pushes it past the room.
    const QSize opening = design.boundedTo(inside).expandedTo(minimum);
    return {opening, minimum, opening != design};
}

WindowFit::WindowFit(QObject *parent)
    : QObject(parent)
{
}

void WindowFit::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    // Drops every connection from the previous window so its signals no longer refit this one.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window) {
        connect(m_window, &QWindow::screenChanged, this, [this] {
            watchScreen();
            fit();
        });
        // A window shown again opens as the screen it is on then allows.
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                fit();
        });
    }
    watchScreen();
    fit();
    emit windowChanged();
}

void WindowFit::setDesignSize(QSize size)
{
    if (m_designSize == size)
        return;
    m_designSize = size;
    fit();
    emit designSizeChanged();
}

void WindowFit::setDesignMinimum(QSize size)
{
    if (m_designMinimum == size)
        return;
    m_designMinimum = size;
    fit();
    emit designMinimumChanged();
}

void WindowFit::watchScreen()
{
    QScreen *screen = m_window ? m_window->screen() : nullptr;
    // Avoids reconnecting when the screen is unchanged, which `fit` can trigger repeatedly.
    if (screen == m_watchedScreen)
        return;
    disconnect(m_roomWatch);
    m_watchedScreen = screen;
    if (screen)
        m_roomWatch = connect(screen, &QScreen::availableGeometryChanged, this, &WindowFit::fit);
}

QMargins WindowFit::knownFrame() const
{
    // The window's margins stay null until the window manager has framed it, which is why other
    // windows are tried next.
    if (m_window && !m_window->frameMargins().isNull())
        return m_window->frameMargins();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *other : windows) {
        if (other != m_window && other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return frameAllowance;
}

void WindowFit::fit()
{
    const QSize room = m_watchedScreen ? m_watchedScreen->availableGeometry().size() : QSize();
    const WindowSizes sizes = fitWindowToRoom(m_designSize, m_designMinimum, room, knownFrame());
    // The opening size is the window's until it shows: then it is the user's to change.
    const bool opens = !m_window || !m_window->isVisible();
    const bool openingChanges = opens && sizes.opening != m_sizes.opening;
    const bool maximizedChanges = opens && sizes.maximized != m_sizes.maximized;
    // The minimum follows the room even while the window is shown.
    const bool minimumChanges = sizes.minimum != m_sizes.minimum;
    if (opens) {
        m_sizes.opening = sizes.opening;
        m_sizes.maximized = sizes.maximized;
    }
    m_sizes.minimum = sizes.minimum;
    // Signals are emitted only after all three values are stored, so a handler reading the other
    // properties sees the new state.
    if (openingChanges)
        emit openingChanged();
    if (maximizedChanges)
        emit maximizedChanged();
    if (minimumChanges)
        emit minimumChanged();
}
