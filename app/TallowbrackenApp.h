#pragma once

#include <QObject>
#include <memory>

class AppState;
class QQmlApplicationEngine;

// The application: names the organisation and application (so preferences land in one
// place), creates the one application state of the process and the main window from the QML
// module. The state outlives every window.
class TallowbrackenApp : public QObject
{
    Q_OBJECT
public:
    TallowbrackenApp();
    ~TallowbrackenApp() override;

    // Loads the main window; false when the QML failed to load.
    bool start();
    QQmlApplicationEngine &engine() { return *m_engine; }

    // Before the application object: names, version and the desktop entry's id.
    static void setApplicationNames();
    // Once the application object exists: the icon of every window (main sets it after the
    // main window's first frame).
    static void setApplicationIcon();
    // Picks how windows are drawn; call before the application object exists.
    static void chooseRenderer();
    // Adds the import path of the compiled-in QML modules to an engine.
    static void configureEngine(QQmlApplicationEngine &engine);

    AppState &appState() { return *m_appState; }

private:
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
