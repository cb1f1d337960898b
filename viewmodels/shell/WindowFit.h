#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// What a window's sizes become on a screen. The room is the screen less its panels, in the
// device-independent pixels the window's sizes are given in (so the rule holds at any scale
// factor), less the frame the window manager draws around the window where it is known. The
// window opens at its design size where the room holds it, else as large as the room, and then
// maximized: the window manager fits a maximized window, frame and all, into the screen's room
// whether its frame is known or not. Its smallest size is the design's smallest where the room
// holds it, else the room, side by side: below its design size the window's content scrolls
// (MinimumSizeView). A room of no size (no screen known) leaves the design's sizes as they are.
struct WindowSizes {
    QSize opening;
    QSize minimum;
    bool maximized = false;

    friend bool operator==(const WindowSizes &, const WindowSizes &) = default;
};

WindowSizes fitWindowToRoom(QSize design, QSize designMinimum, QSize room, QMargins frame = {});

// Gives a window the sizes above for the screen it is on: the opening size and whether it opens
// maximized each time it is about to show (a window the user has sized keeps its size while it
// is shown), the smallest size then and again whenever the window goes to another screen or its
// screen's room changes (a panel added or taken away). The frame is the window's own once it has
// been shown, else that of another window of the program already shown (the window manager
// frames them alike), else `frameAllowance`, room for a title bar: a smallest size that left no
// room for the frame would keep the window manager from fitting the maximized window into the
// screen.
//
//   ApplicationWindow {
//       id: window
//       width: fit.opening.width; height: fit.opening.height
//       minimumWidth: fit.minimum.width; minimumHeight: fit.minimum.height
//       visibility: fit.maximized ? Window.Maximized : Window.Windowed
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
    // Told apart from the opening size: the window's state follows it, and setting a state shows a
    // window, so a window closed with a frame learnt since it opened is not shown again.
    Q_PROPERTY(bool maximized READ maximized NOTIFY maximizedChanged)
    Q_PROPERTY(QSize minimum READ minimum NOTIFY minimumChanged)

public:
    explicit WindowFit(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    QSize designSize() const { return m_designSize; }
    void setDesignSize(QSize size);
    QSize designMinimum() const { return m_designMinimum; }
    void setDesignMinimum(QSize size);

    // Taken for the frame while no window of the program has shown one yet.
    static constexpr QMargins frameAllowance{4, 40, 4, 4};

    QSize opening() const { return m_sizes.opening; }
    bool maximized() const { return m_sizes.maximized; }
    QSize minimum() const { return m_sizes.minimum; }

signals:
    void windowChanged();
    void designSizeChanged();
    void designMinimumChanged();
    void openingChanged();
    void maximizedChanged();
    void minimumChanged();

private:
    void watchScreen();
    QMargins knownFrame() const;
    void fit();

    QPointer<QWindow> m_window;
    QPointer<QScreen> m_watchedScreen;
    QMetaObject::Connection m_roomWatch;
    QSize m_designSize;
    QSize m_designMinimum;
    WindowSizes m_sizes;
};
