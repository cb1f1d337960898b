#include "app/TallowbrackenApp.h"

#include "core/platform/GraphicsDevices.h"
#include "core/services/ApplicationIdentity.h"
#include "core/services/ApplicationVersion.h"
#include "core/services/Preferences.h"
#include "core/state/AppState.h"
#include "viewmodels/shared/IconImageProvider.h"
#include "viewmodels/shell/AppStateAccess.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

TallowbrackenApp::TallowbrackenApp()
    : m_appState(std::make_unique<AppState>())
    , m_engine(std::make_unique<QQmlApplicationEngine>())
{
    AppStateAccess::setAppState(m_appState.get());
    configureEngine(*m_engine);
}

TallowbrackenApp::~TallowbrackenApp()
{
    // Windows go before the state they show.
    m_engine.reset();
    AppStateAccess::setAppState(nullptr);
}

void TallowbrackenApp::setApplicationNames()
{
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    QCoreApplication::setApplicationVersion(ApplicationVersion::version());
    QGuiApplication::setDesktopFileName(ApplicationIdentity::desktopId());
}

void TallowbrackenApp::setApplicationIcon()
{
    QGuiApplication::setWindowIcon(ApplicationIdentity::icon());
}

void TallowbrackenApp::chooseRenderer()
{
    // Without a graphics processor the views are drawn by Qt Quick's software renderer rather
    // than through an emulated one: the window opens without loading a GL stack, and a change
    // repaints only what it touched. A renderer the user chose stays.
    if (!GraphicsDevices::sceneGraphChosenByUser() && !GraphicsDevices::hasGraphicsProcessor())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TallowbrackenApp::configureEngine(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    IconImageProvider::install(&engine);
}

bool TallowbrackenApp::start()
{
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/Main.qml")));
    return !m_engine->rootObjects().isEmpty();
}
