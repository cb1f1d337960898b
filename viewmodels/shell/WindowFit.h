#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// What a window's sizes become on a screen: it opens at its design size where the screen leaves
// room for it, else as large as the room; its smallest size is the design's smallest where the
// room holds it, else the room, side by side. The room is the screen less its panels, in the
// device-independent pixels the window's sizes are given in, so the rule holds at any scale
// factor. Below its design size the window's content scrolls (MinimumSizeView). A room of no size
// (no screen known) leaves the design's sizes as they are.
struct WindowSizes {
    QSize opening;
    QSize minimum;

    friend bool operator==(const WindowSizes &, const WindowSizes &) = default;
};

WindowSizes fitWindowToRoom(QSize design, QSize designMinimum, QSize room);

// Gives a window the sizes above for the screen it is on: the opening size as it is made (once:
// a window the user has sized keeps its size), the smallest size then and again whenever the
// window goes to another screen or its screen's room changes (a panel added or taken away).
//
//   ApplicationWindow {
//       id: window
//       width: fit.opening.width; height: fit.opening.height
//       minimumWidth: fit.minimum.width; minimumHeight: fit.minimum.height
//       WindowFit { id: fit; window: window; designSize: Qt.size(1100, 720); designMinimum: Qt.size(900, 600) }
//   }
class WindowFit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QSize designSize READ designSize WRITE setDesignSize NOTIFY designSizeChanged)
    Q_PROPERTY(QSize designMinimum READ designMinimum WRITE setDesignMinimum NOTIFY designMinimumChanged)
    Q_PROPERTY(QSize opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(QSize minimum READ minimum NOTIFY minimumChanged)

public:
    explicit WindowFit(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    QSize designSize() const { return m_designSize; }
    void setDesignSize(QSize size);
    QSize designMinimum() const { return m_designMinimum; }
    void setDesignMinimum(QSize size);

    QSize opening() const { return m_sizes.opening; }
    QSize minimum() const { return m_sizes.minimum; }

signals:
    void windowChanged();
    void designSizeChanged();
    void designMinimumChanged();
    void openingChanged();
    void minimumChanged();

private:
    void watchScreen();
    void fit();

    QPointer<QWindow> m_window;
    QPointer<QScreen> m_watchedScreen;
    QMetaObject::Connection m_roomWatch;
    QSize m_designSize;
    QSize m_designMinimum;
    WindowSizes m_sizes;
};
