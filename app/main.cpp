#include "app/TallowbrackenApp.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

int main(int argc, char *argv[])
{
    TallowbrackenApp::setApplicationNames();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    TallowbrackenApp::chooseRenderer();
    QGuiApplication application(argc, argv);

    // The program takes no arguments of its own; --version and --help answer and exit.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("See where the space on your disk goes and get it back."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    TallowbrackenApp app;
    if (!app.start())
        return 1;
    // The icon is looked up in the icon themes and drawn at each size the window system asks
    // for: that waits until the window has shown its first frame.
    if (auto *window = qobject_cast<QQuickWindow *>(app.engine().rootObjects().value(0)))
        QObject::connect(window, &QQuickWindow::frameSwapped, &application, &TallowbrackenApp::setApplicationIcon,
                         Qt::SingleShotConnection);
    else
        TallowbrackenApp::setApplicationIcon();
    return application.exec();
}
