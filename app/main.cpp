#include "app/TallowbrackenApp.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

int main(int argc, char *argv[])
{
    TallowbrackenApp::setApplicationNames();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    TallowbrackenApp app;
    if (!app.start())
        return 1;
    return application.exec();
}
