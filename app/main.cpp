#include "app/CommandLine.h"
#include "app/TallowbrackenApp.h"
#include "core/platform/Console.h"
#include "core/platform/SingleInstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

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
        // the same preferences and the same Trash.
        instance = std::make_unique<SingleInstance>(SingleInstance::defaultFolders());
        switch (instance->claim()) {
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
    QGuiApplication application(windowSystemArguments.argc(), windowSystemArguments.argv());

    TallowbrackenApp app;
    if (!app.start())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(app.engine().rootObjects().value(0));
    if (!instance->listen())
        Console::printLine(instance->problem());
    QObject::connect(instance.get(), &SingleInstance::raiseRequested, &application, [window] {
        if (!window)
            return;
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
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
