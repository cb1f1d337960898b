// How soon the main window answers a click or a key: the real main window (Main.qml, the
// application's own state, a temporary home) driven through the real scene graph. For each
// action (a click on a sidebar row that changes the screen, Ctrl+R that starts the full scan)
// it takes the time from the event to the first rendered frame whose picture differs from the
// one before the event in at least a row's worth of pixels (goal: 100 ms), and to the first
// frame that shows the new screen built. The picture of each frame is taken right after the
// frame is presented; the time stamp is the presentation's, so taking it costs the figure
// nothing.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (under Xvfb: QT_QPA_PLATFORM=xcb
// DISPLAY=:N), with the renderer the application picks. Environment: TALLOWBRACKEN_BENCH_RUNS (rounds through
// every screen; default 5).
#include "app/TallowbrackenApp.h"
#include "bench/BenchSupport.h"
#include "core/services/Preferences.h"
#include "core/state/AppState.h"
#include "viewmodels/shell/ShellInfo.h"
#include "viewmodels/shell/SidebarRules.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Pixels that differ between two pictures of one size.
qsizetype differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const quint32 *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const quint32 *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            count += p[col] != q[col];
    }
    return count;
}

struct Timing {
    double firstChangeMs = -1; // the first frame that differs
    double builtMs = -1;       // the first frame after the new screen exists
};

class Driver
{
public:
    Driver(QQuickWindow *window, AppState *state)
        : m_window(window)
        , m_state(state)
        , m_detail(findItem(window->contentItem(), QStringLiteral("detail")))
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { onFrame(); }, Qt::DirectConnection);
    }

    bool isValid() const { return m_detail != nullptr; }

    // Lets the window settle: no screen loading, then a quiet while for transitions to end.
    void settle()
    {
        (void)QTest::qWaitFor([this] { return !loading(); }, 10000);
        QTest::qWait(400);
    }

    Timing clickRow(int category)
    {
        QQuickItem *row = findItem(m_window->contentItem(), QStringLiteral("sidebarRow%1").arg(category));
        if (!row)
            return {};
        const QPoint at = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        return measure([&] { QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at); });
    }

    Timing pressRescan()
    {
        return measure([&] { QTest::keyClick(m_window, Qt::Key_R, Qt::ControlModifier); });
    }

private:
    bool loading() const { return m_detail->property("status").toInt() == 2 || !m_detail->property("item").value<QObject *>(); }

    template <typename Act>
    Timing measure(Act act)
    {
        m_before = grab();
        // A row of the sidebar is about 1 % of the window: less is an animation running on.
        m_threshold = qsizetype(m_before.width()) * m_before.height() / 200;
        m_itemBefore = m_detail->property("item").value<QObject *>();
        m_timing = Timing{};
        m_measuring = true;
        m_clock.start();
        act();
        (void)QTest::qWaitFor([this] { return m_timing.firstChangeMs >= 0 && m_timing.builtMs >= 0; }, 10000);
        m_measuring = false;
        return m_timing;
    }

    // Taking a picture renders the scene once more and presents nothing, but the software
    // renderer still reports that frame: it is not one of the window's.
    QImage grab()
    {
        m_grabbing = true;
        QImage image = m_window->grabWindow();
        m_grabbing = false;
        return image;
    }

    void onFrame()
    {
        if (!m_measuring || m_grabbing)
            return;
        const double at = double(m_clock.nsecsElapsed()) / 1e6;
        if (m_timing.firstChangeMs < 0 && differingPixels(grab(), m_before) >= m_threshold)
            m_timing.firstChangeMs = at;
        QObject *item = m_detail->property("item").value<QObject *>();
        // An action within the shown screen has built what it shows once the picture changed.
        const bool built = m_sameScreen ? m_timing.firstChangeMs >= 0 : item != m_itemBefore;
        if (m_timing.builtMs < 0 && !loading() && built)
            m_timing.builtMs = at;
    }

public:
    bool m_sameScreen = false; // the action changes the shown screen's state, not the screen

private:
    QQuickWindow *m_window;
    AppState *m_state;
    QQuickItem *m_detail;
    QImage m_before;
    qsizetype m_threshold = 0;
    QObject *m_itemBefore = nullptr;
    Timing m_timing;
    bool m_measuring = false;
    bool m_grabbing = false;
    QElapsedTimer m_clock;
};

struct Figures {
    std::vector<double> firstChange, built;
};

} // namespace

int main(int argc, char **argv)
{
    const Bench::TempHome home;
    if (!home.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Frames are rendered on the main thread, so each one's picture is the scene just shown.
    qputenv("QSG_RENDER_LOOP", "basic");
    TallowbrackenApp::setApplicationNames();
    TallowbrackenApp::chooseRenderer();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    Preferences::shared().reload();
    // A returning user: no onboarding sheet over the window.
    Preferences::shared().setValue(ShellInfo::onboardingKey(), true);

    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLOWBRACKEN_BENCH_RUNS") : 5;
    TallowbrackenApp app;
    QElapsedTimer started;
    started.start();
    if (!app.start())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(app.engine().rootObjects().value(0));
    if (!window)
        return 1;
    bool shown = false;
    double firstFrameMs = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!shown)
            firstFrameMs = double(started.nsecsElapsed()) / 1e6;
        shown = true;
    });
    (void)QTest::qWaitFor([&] { return shown; }, 30000);
    window->requestActivate();
    (void)QTest::qWaitForWindowActive(window);
    Driver driver(window, &app.appState());
    if (!driver.isValid()) {
        std::printf("bench_switch: the main window has no detail loader\n");
        return 1;
    }
    driver.settle();

    std::printf("Screen switches in the main window (%s, %s), %d rounds; from the event to the first frame that "
                "differs (goal <= 100 ms) and to the first frame with the new screen built; median (max)\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? QStringLiteral("software renderer") : QStringLiteral("hardware renderer")),
                runs);
    std::printf("  main window load to first frame: %.1f ms\n", firstFrameMs);

    // Dashboard first, then every destination in sidebar order, then back to the Dashboard.
    const std::vector<int> order{2, 1, 3, 4, 5, 6, 7, 8, 9, 0};
    std::map<std::string, Figures> figures;
    std::vector<std::string> labels;
    const auto record = [&](const std::string &label, const Timing &t) {
        if (!figures.count(label))
            labels.push_back(label);
        if (t.firstChangeMs >= 0)
            figures[label].firstChange.push_back(t.firstChangeMs);
        if (t.builtMs >= 0)
            figures[label].built.push_back(t.builtMs);
    };
    int from = 0;
    for (int r = 0; r < runs; ++r) {
        for (int category : order) {
            const std::string label = "click " + SidebarRules().title(from).toStdString() + " -> " + SidebarRules().title(category).toStdString();
            record(label, driver.clickRow(category));
            driver.settle();
            from = category;
        }
        // On the Dashboard: Ctrl+R starts the full scan, shown in the same screen.
        driver.m_sameScreen = true;
        record("Ctrl+R on the Dashboard -> scanning", driver.pressRescan());
        driver.m_sameScreen = false;
        app.appState().cancelScan();
        (void)QTest::qWaitFor([&] { return !app.appState().isScanning(); }, 10000);
        driver.settle();
    }

    bool met = true;
    for (const std::string &label : labels) {
        const Figures &f = figures[label];
        if (f.firstChange.empty()) {
            std::printf("  %-44s no frame changed\n", label.c_str());
            met = false;
            continue;
        }
        const double change = Bench::median(f.firstChange);
        met = met && change <= 100;
        std::printf("  %-44s first change %7.1f ms (%7.1f)   screen built %7.1f ms (%7.1f)\n", label.c_str(), change,
                    *std::max_element(f.firstChange.begin(), f.firstChange.end()), f.built.empty() ? -1.0 : Bench::median(f.built),
                    f.built.empty() ? -1.0 : *std::max_element(f.built.begin(), f.built.end()));
    }
    std::printf("  every action's median first change <= 100 ms: %s\n", met ? "met" : "NOT met");
    return 0;
}
