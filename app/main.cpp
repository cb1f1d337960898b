#include "app/CommandLine.h"
#include "app/StartupFeedback.h"
#include "app/TallowbrackenApp.h"
#include "core/platform/Console.h"
#include "core/platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <optional>

#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

// Whether Qt takes `folder` as a runtime folder without a word: the user's own, mode 0700.
bool isRuntimeFolder(const QString &folder)
{
    struct stat st;
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

} // namespace

int main(int argc, char *argv[])
{
    TallowbrackenApp::setApplicationNames();

    // Before anything needs a window system, so that the command line is answered in a terminal
    // without a display (ssh, a CI job, a packaging script) and a second launch ends at once.
    std::unique_ptr<SingleInstance> instance;
    {
        const QCoreApplication terminal(argc, argv);
        if (const std::optional<int> exitCode = CommandLine::answer())
            return *exitCode;
        // A second launch raises the running window instead of starting a second instance on
        // the same preferences and the same Trash, and hands it the desktop's startup identity.
        instance = std::make_unique<SingleInstance>(SingleInstance::defaultFolders());
        switch (instance->claim(SingleInstance::StartupIdentity::fromEnvironment())) {
        case SingleInstance::Claim::First:
            break;
        case SingleInstance::Claim::AnotherRaised:
            return 0;
        case SingleInstance::Claim::AnotherSilent:
            Console::printLine(QStringLiteral("Tallowbracken is already running but does not answer."));
            return 1;
        case SingleInstance::Claim::Unguarded:
            // One instance is a convenience; the window is what the user asked for.
            Console::printLine(instance->problem());
            break;
        }
    }

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    TallowbrackenApp::chooseRenderer();
    CommandLine::WindowSystemArguments windowSystemArguments(argc, argv);
    // Qt asks for the runtime folder while it starts the window system (to tell whether it runs in
    // a sandbox); without one it would say so and make a folder of its own in the temporary one,
    // which nothing uses. For that while it is told the folder this instance chose for its lock;
    // the programs this one starts later find the environment as it was.
    const QByteArray runtimeVariable = qgetenv("XDG_RUNTIME_DIR");
    const bool runtimeFolderLent = !QDir::isAbsolutePath(QFile::decodeName(runtimeVariable)) && isRuntimeFolder(instance->folder());
    if (runtimeFolderLent)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(instance->folder()));
    QGuiApplication application(windowSystemArguments.argc(), windowSystemArguments.argv());
    if (runtimeFolderLent) {
        if (runtimeVariable.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtimeVariable);
    }

    TallowbrackenApp app;
    if (!app.start())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(app.engine().rootObjects().value(0));
    if (!instance->listen())
        Console::printLine(instance->problem());
    QObject::connect(instance.get(), &SingleInstance::raiseRequested, &application,
                     [window](const SingleInstance::StartupIdentity &launch) {
                         if (window)
                             StartupFeedback::raiseFor(window, launch);
                     });
    // The icon is looked up in the icon themes and drawn at each size the window system asks
    // for: that waits until the window has shown its first frame.
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, &application, &TallowbrackenApp::setApplicationIcon,
                         Qt::SingleShotConnection);
    else
        TallowbrackenApp::setApplicationIcon();
    const int exitCode = application.exec();
    // The socket closes while the application object that watches it still exists.
    instance.reset();
    return exitCode;
}
