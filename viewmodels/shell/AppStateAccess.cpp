#include "viewmodels/shell/AppStateAccess.h"

#include "viewmodels/shared/ExclusionListWatch.h"

#include <QQmlEngine>

namespace {

QPointer<AppState> &current()
{
    static QPointer<AppState> state;
    return state;
}

// The figures the sidebar and the dashboard show follow the exclusion list, once per state.
void followExclusions(AppState *state)
{
    if (!state || state->findChild<ExclusionListWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *watch = new ExclusionListWatch(state);
    QObject::connect(watch, &ExclusionListWatch::changed, state, &AppState::followExclusionChange);
}

} // namespace

AppStateAccess::AppStateAccess(AppState *state)
    : m_state(state)
{
}

AppStateAccess *AppStateAccess::create(QQmlEngine *engine, QJSEngine *)
{
    AppState *state = current();
    if (!state) {
        // No application around this engine: the state lives as long as the engine does.
        state = new AppState();
        state->setParent(engine);
        setAppState(state);
    }
    auto *access = new AppStateAccess(state);
    return access;
}

void AppStateAccess::setAppState(AppState *state)
{
    current() = state;
    followExclusions(state);
}

AppState *AppStateAccess::appState() { return current(); }
