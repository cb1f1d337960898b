#include "app/TallowbrackenApp.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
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

    TallowbrackenApp::setApplicationIcon();
    TallowbrackenApp app;
    if (!app.start())
        return 1;
    return application.exec();
}
