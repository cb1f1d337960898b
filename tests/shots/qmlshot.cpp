// Renders a QML file to a PNG offscreen, so that screens can be looked at.
//   qmlshot [--module] [--pref key=value]... [--eval js]... [--settle-polls n] <file.qml> <out.png> [width height]
// With --module, the file is taken from the compiled-in Tallowbracken module (e.g. Main.qml);
// otherwise it is a QML file on disk, usually a fixture that imports Tallowbracken and shows
// one component with sample data. A root Window is grabbed as it is; any other root item is
// placed in a window of the given size (default 1100 by 720). --pref stores a preference before
// anything loads ("true"/"false" store Booleans, whole numbers integers, anything else text);
// --eval runs a script in the root object's scope once it is created.
// A render fails (exit 1, no picture) on any line Qt prints at the info level or above (a QML or
// JavaScript error, a warning, what QML's makers print when they lose what they make), on a
// scene that does not settle within --settle-polls of the renderer's polls (600 unless told:
// half a minute on a machine with processors to spare; the polls a starved renderer makes come
// further apart, and it is not failed for the time it waited for a processor), with a line that
// says what was still pending or changing, on a blank picture, and on a scene that SceneObjects::buildFaults
// finds fault with (a layout at the root of what a loader or a repeater made, a list building
// rows ahead): a broken screen never passes as drawn. So does a scene whose own files hold a
// Timer: it would show what it shows by the machine's speed.
#include "core/services/Preferences.h"
#include "tests/support/HomeEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QQmlIncubationController>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cstdio>

#include "tests/shots/fixtures/AppUninstallerFixture.h"
#include "tests/shots/fixtures/CacheFixture.h"
#include "tests/shots/fixtures/CleanupReportFixture.h"
#include "tests/shots/fixtures/DashboardFixture.h"
#include "tests/shots/fixtures/DeveloperFixture.h"
#include "tests/shots/fixtures/LargeFilesFixture.h"
#include "tests/shots/fixtures/DuplicateFixture.h"
#include "tests/shots/fixtures/ShellStateFixture.h"
#include "tests/shots/fixtures/SmartCleanFixture.h"
#include "tests/shots/fixtures/MaintenanceFixture.h"
#include "tests/shots/fixtures/PrintedLines.h"
#include "tests/shots/fixtures/SceneObjects.h"
#include "tests/shots/fixtures/SpaceLensFixture.h"
#include "tests/shots/fixtures/TrashFixture.h"
#include "tests/support/FakeWorkspace.h"
#include "viewmodels/shared/IconImageProvider.h"
#include "tests/support/ScratchFolder.h"

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

constexpr int kPollMs = 50;
// The picture must come out the same this many polls in a row.
constexpr int kStablePolls = 4;
// The polls a scene has to settle in, unless --settle-polls says otherwise.
constexpr int kSettlePolls = 600;
// Only for a renderer that gets next to no processor time: past this, it gives up all the same
// (and says what was still pending), before ctest ends it without a word.
constexpr qint64 kGiveUpMs = 10 * 60 * 1000;
// Longer than any transition of the design layer runs, also on a slow machine.
constexpr int kLongestTransitionMs = 3000;

std::atomic<bool> failed{false};

// Every line at the info level or above fails the render (PrintedLines); Qt's handler still
// prints it, and a fatal one still ends the program.
void failOnLine(QtMsgType, const QByteArray &line)
{
    failed = true;
    std::fprintf(stderr, "render fails on this %s\n", line.constData());
}

using SceneObjects::inherits;

// Loader.Loading and Image.Loading.
constexpr int kStatusLoading = 2;

// Decides when a window shows its final picture. Qt Quick has no public "idle" signal, so the
// scene is inspected: objects still being created, loaders and images still loading, engine work
// a view model still waits for (running QFutureWatchers, less the jobs a fixture holds on purpose
// through a "heldJobs" property), animations and transitions still running, and last a picture
// that still changes from one poll to the next (Behaviors, which report no state). When the
// scene does not settle, it says what was still pending or changing.
class SceneSettler
{
public:
    // `sceneFolder`: where the scene's own files lie (none for the application's module).
    SceneSettler(QQuickWindow *window, QObject *root, const QString &sceneFolder)
        : m_window(window)
        , m_root(root)
        , m_sceneFolder(sceneFolder)
    {
        m_clock.start();
    }

    // The settled picture, or a null image while the scene is not settled yet.
    QImage poll()
    {
        ++m_polls;
        const QList<QObject *> objects = sceneObjects();
        for (const SceneObjects::BuildFault &fault : SceneObjects::buildFaults(objects)) {
            std::fprintf(stderr, "render fails on this scene: %s\n", qPrintable(fault.text));
            failed = true;
        }
        failOnTimers(objects);
        pauseEndlessAnimations(objects);
        m_pending = pendingWork(objects);
        if (!m_pending.isEmpty()) {
            m_lastPending = m_pending;
            m_lastPendingAt = m_polls;
            m_samePolls = 0;
            m_last = QImage();
            return {};
        }
        ++m_pictures;
        const QImage image = m_window->grabWindow();
        if (image.isNull() || image != m_last) {
            m_lastPicture = m_last.isNull() ? Picture::First : Picture::Changed;
            if (m_lastPicture == Picture::Changed) {
                ++m_changes;
                m_changedFrom = m_last;
                m_changedTo = image;
            }
            m_samePolls = 0;
            m_last = image;
            return {};
        }
        m_lastPicture = Picture::Same;
        return ++m_samePolls >= kStablePolls ? image : QImage();
    }

    int polls() const { return m_polls; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // What kept the scene from settling by the last poll: the work still pending then, or how
    // the picture came out, where it last changed and what is drawn there, and the work that
    // was pending last before.
    QString unsettledReason() const
    {
        if (!m_pending.isEmpty())
            return m_pending;
        QStringList parts;
        switch (m_lastPicture) {
        case Picture::None:
            return QStringLiteral("nothing was polled");
        case Picture::First:
            parts.append(QStringLiteral("the last poll took the first picture with nothing pending"));
            break;
        case Picture::Changed:
            parts.append(QStringLiteral("the picture still changed at the last poll"));
            break;
        case Picture::Same:
            parts.append(QStringLiteral("the picture had stayed the same for %1 poll(s), not the %2 in a row it must")
                             .arg(m_samePolls)
                             .arg(kStablePolls));
            break;
        }
        if (m_changes > 0) {
            const QRect changed = changedArea(m_changedFrom, m_changedTo);
            parts.append(QStringLiteral("it %1changed in %2x%3 pixels at (%4, %5), over %6, at %7 of the %8 polls that took a picture")
                             .arg(m_lastPicture == Picture::Changed ? QString() : QStringLiteral("last "))
                             .arg(changed.width())
                             .arg(changed.height())
                             .arg(changed.x())
                             .arg(changed.y())
                             .arg(drawnIn(changed))
                             .arg(m_changes)
                             .arg(m_pictures));
        }
        if (!m_lastPending.isEmpty())
            parts.append(QStringLiteral("until poll %1, %2").arg(m_lastPendingAt).arg(m_lastPending));
        return parts.join(QStringLiteral("; "));
    }

private:
    QList<QObject *> sceneObjects() const { return SceneObjects::under({m_root, m_window->contentItem()}); }

    // The smallest rectangle that holds every pixel that differs between two pictures.
    static QRect changedArea(const QImage &before, const QImage &after)
    {
        if (before.size() != after.size())
            return after.rect();
        const QImage a = before.convertToFormat(QImage::Format_ARGB32);
        const QImage b = after.convertToFormat(QImage::Format_ARGB32);
        QRect area;
        for (int y = 0; y < a.height(); ++y) {
            const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (lineA[x] != lineB[x])
                    area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }

    // The items that draw something in `area` (of a picture's pixels) now, the smallest first:
    // those are the likeliest to be what changed there. A text says what it reads.
    QString drawnIn(const QRect &area) const
    {
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        const QRectF scene(area.x() / ratio, area.y() / ratio, area.width() / ratio, area.height() / ratio);
        QList<std::pair<qreal, QString>> drawn;
        for (QObject *object : SceneObjects::under({m_window->contentItem()})) {
            auto *item = qobject_cast<QQuickItem *>(object);
            if (!item || !item->isVisible() || !item->flags().testFlag(QQuickItem::ItemHasContents))
                continue;
            const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (bounds.isEmpty() || !bounds.intersects(scene))
                continue;
            QString text = SceneObjects::describe(item);
            if (const QVariant shown = item->property("text"); shown.typeId() == QMetaType::QString && !shown.toString().isEmpty())
                text += QStringLiteral(" reading \"%1\"").arg(shown.toString().left(60));
            drawn.append({bounds.width() * bounds.height(), text});
        }
        if (drawn.isEmpty())
            return QStringLiteral("no item");
        std::stable_sort(drawn.begin(), drawn.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QStringList names;
        for (const auto &[size, text] : std::as_const(drawn)) {
            if (names.size() < 3 && !names.contains(text))
                names.append(text);
        }
        const qsizetype more = drawn.size() - names.size();
        return names.join(QStringLiteral(", ")) + (more > 0 ? QStringLiteral(" and %1 more").arg(more) : QString());
    }

    // A scene waits for the state it shows (a window to open a sheet in, a page laid out, work
    // finished), never for time: a Timer of its own files fires before the picture settles or
    // after it, as the machine's load has it.
    void failOnTimers(const QList<QObject *> &objects)
    {
        if (m_sceneFolder.isEmpty())
            return;
        for (QObject *object : objects) {
            const QQmlContext *context = qmlContext(object);
            if (!inherits(object, "QQmlTimer") || !context || m_timersReported.contains(object))
                continue;
            const QString file = context->baseUrl().toLocalFile();
            if (!file.startsWith(m_sceneFolder))
                continue;
            m_timersReported.insert(object);
            std::fprintf(stderr, "render fails on this scene: a Timer in %s waits for time, not for the state it shows\n",
                         qPrintable(file));
            failed = true;
        }
    }

    // An endless animation never ends, so it is frozen where it is; only animations that run on
    // their own can be paused (not those inside a group, a Behavior or a Transition).
    static void pauseEndlessAnimations(const QList<QObject *> &objects)
    {
        for (QObject *object : objects) {
            if (!inherits(object, "QQuickAbstractAnimation") || !object->property("running").toBool()
                || object->property("paused").toBool() || object->property("loops").toInt() >= 0)
                continue;
            const QObject *parent = object->parent();
            if (parent
                && (inherits(parent, "QQuickAbstractAnimation") || inherits(parent, "QQuickBehavior")
                    || inherits(parent, "QQuickTransition")))
                continue;
            object->setProperty("paused", true);
        }
    }

    QString pendingWork(const QList<QObject *> &objects)
    {
        if (QQmlIncubationController *incubation = m_window->incubationController();
            incubation && incubation->incubatingObjectCount() > 0)
            return QStringLiteral("objects are still being created");
        int runningJobs = 0;
        int heldJobs = 0;
        for (QObject *object : objects) {
            if ((inherits(object, "QQuickLoader") || inherits(object, "QQuickImageBase"))
                && object->property("status").toInt() == kStatusLoading) {
                const QString source = object->property("source").toUrl().toString();
                return QStringLiteral("%1 is still loading%2")
                    .arg(SceneObjects::describe(object), source.isEmpty() ? QString() : QStringLiteral(" ") + source);
            }
            if (inherits(object, "QQuickAbstractAnimation") && object->property("running").toBool()
                && !object->property("paused").toBool() && object->property("loops").toInt() >= 0) {
                const QObject *target = object->property("target").value<QObject *>();
                return QStringLiteral("%1 still runs%2")
                    .arg(SceneObjects::describe(object),
                         target ? QStringLiteral(" on ") + SceneObjects::describe(target) : QString());
            }
            if (inherits(object, "QQuickTransition") && object->property("running").toBool()) {
                // A view's transition can stay marked running after the item it moved was
                // released mid-way (Qt 6.4): past any real transition's length, the picture decides.
                const qint64 since = m_transitionsRunningSince.value(object, -1);
                if (since < 0)
                    m_transitionsRunningSince.insert(object, m_clock.elapsed());
                if (since < 0 || m_clock.elapsed() - since < kLongestTransitionMs)
                    return QStringLiteral("a transition of %1 still runs")
                        .arg(object->parent() ? SceneObjects::describe(object->parent()) : QStringLiteral("nothing"));
            }
            if (auto *watcher = qobject_cast<QFutureWatcherBase *>(object); watcher && watcher->isRunning())
                ++runningJobs;
            if (const QVariant held = object->property("heldJobs"); held.isValid())
                heldJobs += held.toInt();
        }
        if (runningJobs > heldJobs)
            return QStringLiteral("%1 job(s) still running").arg(runningJobs - heldJobs);
        return {};
    }

    QQuickWindow *m_window;
    QObject *m_root;
    QString m_sceneFolder;
    QSet<const QObject *> m_timersReported;
    QElapsedTimer m_clock;
    QHash<const QObject *, qint64> m_transitionsRunningSince; // when each was first seen running
    QString m_pending;                 // what the last poll found pending
    QString m_lastPending;             // and what the last poll that found something did
    int m_lastPendingAt = 0;
    enum class Picture { None, First, Changed, Same };
    Picture m_lastPicture = Picture::None; // how the last picture came out
    QImage m_last;
    int m_polls = 0;
    int m_pictures = 0;                // polls that found nothing pending and took a picture
    int m_samePolls = 0;               // polls in a row whose picture was the one before
    int m_changes = 0;                 // polls whose picture differed from the one before
    QImage m_changedFrom;              // the pictures of the last change
    QImage m_changedTo;
};

// One colour everywhere: nothing was drawn.
bool isBlank(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screens rendered for a look never read the real user's folders.
    ScratchFolder home;
    if (qEnvironmentVariableIsEmpty("TALLOWBRACKEN_SHOT_KEEP_HOME")) {
        pointHomeEnvironmentAt(home.path());
    }
    // Nor do they open anything on the desktop.
    FakeWorkspace workspace;
    ScopedWorkspace installedWorkspace(workspace);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = home.path() + QStringLiteral("/.runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    PrintedLines::listen(failOnLine);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    bool fromModule = false;
    QStringList scripts;
    int settlePolls = kSettlePolls;
    Preferences::shared().reload();
    // A shot never asks the network: the background update check counts as just done.
    Preferences::shared().setValue(QStringLiteral("lastBackgroundUpdateCheckTimestamp"), QDateTime::currentDateTime());
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--module")) {
            fromModule = true;
        } else if (option == QLatin1String("--eval") && !args.isEmpty()) {
            scripts.append(args.takeFirst());
        } else if (option == QLatin1String("--settle-polls") && !args.isEmpty()) {
            bool isNumber = false;
            settlePolls = args.takeFirst().toInt(&isNumber);
            if (!isNumber || settlePolls <= kStablePolls) {
                std::fprintf(stderr, "--settle-polls takes a number of polls above %d\n", kStablePolls);
                return 2;
            }
        } else if (option == QLatin1String("--pref") && !args.isEmpty()) {
            const QString setting = args.takeFirst();
            const qsizetype eq = setting.indexOf(u'=');
            if (eq <= 0) {
                std::fprintf(stderr, "--pref takes key=value\n");
                return 2;
            }
            const QString key = setting.left(eq);
            const QString value = setting.mid(eq + 1);
            bool isNumber = false;
            const qint64 number = value.toLongLong(&isNumber);
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                Preferences::shared().setValue(key, value == QLatin1String("true"));
            else if (isNumber)
                Preferences::shared().setValue(key, number);
            else
                Preferences::shared().setValue(key, value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qmlshot [--module] [--pref key=value]... [--eval js]... [--settle-polls n] <file.qml> "
                             "<out.png> [width height]\n");
        return 2;
    }
    const QUrl source = fromModule ? QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/") + args.at(0))
                                   : QUrl::fromLocalFile(QFileInfo(args.at(0)).absoluteFilePath());
    const QString output = args.at(1);
    // A failed render leaves no picture behind, not even an older one.
    QFile::remove(output);
    const int width = args.size() >= 4 ? args.at(2).toInt() : 1100;
    const int height = args.size() >= 4 ? args.at(3).toInt() : 720;

    AppUninstallerFixture::registerType();
    CacheFixture::registerType();
    CleanupReportFixture::registerType();
    DashboardFixture::registerType();
    DeveloperFixture::registerType();
    LargeFilesFixture::registerType();
    DuplicateFixture::registerType();
    ShellStateFixture::registerType();
    SmartCleanFixture::registerType();
    SpaceLensFixture::registerType();
    MaintenanceFixture::registerType();
    TrashFixture::registerType();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    IconImageProvider::install(&engine);
    QQmlComponent component(&engine, source);
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    for (const QString &script : scripts) {
        QQmlExpression expression(engine.rootContext(), root, script);
        expression.evaluate();
        if (expression.hasError()) {
            std::fprintf(stderr, "%s\n", qPrintable(expression.error().toString()));
            return 1;
        }
    }

    QQuickWindow *window = qobject_cast<QQuickWindow *>(root);
    std::unique_ptr<QQuickWindow> ownWindow;
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!item) {
            std::fprintf(stderr, "root object is neither a Window nor an Item\n");
            return 1;
        }
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->resize(width, height);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
        window->setColor(Qt::white);
    } else if (args.size() >= 4) {
        window->resize(width, height);
    }
    window->show();

    // Grab once the scene has settled, or fail: nothing may be pending (loaders, images, engine
    // work), no finite animation may run, and the picture must stay the same for a few polls.
    // Endless animations (spinners, pulses) are paused where they are, since they never end.
    SceneSettler settler(window, root, fromModule ? QString() : QFileInfo(source.toLocalFile()).absolutePath() + u'/');
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (failed)
            return app.exit(1);
        const QImage image = settler.poll();
        if (image.isNull()) {
            // The bound counts the polls the renderer made, not the time since the window
            // showed: a renderer starved of processor time makes fewer of them meanwhile.
            if (settler.polls() >= settlePolls || settler.elapsedMs() > kGiveUpMs) {
                std::fprintf(stderr, "the scene did not settle in %d polls (%.1f s): %s\n", settler.polls(),
                             settler.elapsedMs() / 1000.0, qPrintable(settler.unsettledReason()));
                app.exit(1);
            }
            return;
        }
        poll.stop();
        if (failed) {
            app.exit(1);
            return;
        }
        if (isBlank(image)) {
            std::fprintf(stderr, "the rendered image is blank (one colour only)\n");
            app.exit(1);
            return;
        }
        QDir().mkpath(QFileInfo(output).absolutePath());
        if (!image.save(output)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(output));
            app.exit(1);
            return;
        }
        std::printf("%s (%dx%d)\n", qPrintable(output), image.width(), image.height());
        app.exit(0);
    });
    poll.start();
    int rc = app.exec();
    delete root;
    // A warning while the scene is torn down is a fault of the screen too.
    if (failed) {
        QFile::remove(output);
        rc = 1;
    }
    return rc;
}
