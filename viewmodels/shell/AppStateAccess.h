#pragma once

#include "core/state/AppState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Gives the views the one application state of the process: `App.state` in QML.
// The application sets it before it loads any QML; a view loaded without one (a rendering
// fixture, a view test) gets a state of its own on first use. The state given here follows
// changes of the exclusion list for as long as it lives (AppState::followExclusionChange), as
// the screens' lists do.
class AppStateAccess : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(AppState *state READ state CONSTANT)

public:
    static AppStateAccess *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    // The state the views see; the caller keeps ownership.
    static void setAppState(AppState *state);
    static AppState *appState();

    AppState *state() const { return m_state; }

private:
    explicit AppStateAccess(AppState *state);
    QPointer<AppState> m_state;
};

// The state's types as QML sees them (created only in C++).
struct AppStateForeign {
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppStateType)
    QML_UNCREATABLE("The application state is created by the application.")
};

struct PermissionMonitorForeign {
    Q_GADGET
    QML_FOREIGN(PermissionMonitor)
    QML_NAMED_ELEMENT(PermissionMonitorType)
    QML_UNCREATABLE("Owned by the application state.")
};

struct VolumeInfoForeign {
    Q_GADGET
    QML_FOREIGN(VolumeInfo)
    QML_NAMED_ELEMENT(VolumeInfoType)
    QML_UNCREATABLE("Owned by the application state.")
};

struct UpdateCheckerForeign {
    Q_GADGET
    QML_FOREIGN(UpdateChecker)
    QML_NAMED_ELEMENT(UpdateCheckerType)
    QML_UNCREATABLE("Owned by the application state.")
};

struct ReclaimRecorderForeign {
    Q_GADGET
    QML_FOREIGN(ReclaimRecorder)
    QML_NAMED_ELEMENT(ReclaimRecorderType)
    QML_UNCREATABLE("Owned by the application state.")
};
