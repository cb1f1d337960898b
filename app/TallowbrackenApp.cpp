#include "app/TallowbrackenApp.h"

#include "core/services/Preferences.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

TallowbrackenApp::TallowbrackenApp()
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    configureEngine(*m_engine);
}

TallowbrackenApp::~TallowbrackenApp() = default;

void TallowbrackenApp::setApplicationNames()
{
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLOWBRACKEN_VERSION));
}

void TallowbrackenApp::configureEngine(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

bool TallowbrackenApp::start()
{
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/Main.qml")));
    return !m_engine->rootObjects().isEmpty();
}
