#include "viewmodels/shell/AppStateAccess.h"

#include <QQmlEngine>

namespace {

QPointer<AppState> &current()
{
    static QPointer<AppState> state;
    return state;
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
        current() = state;
    }
    auto *access = new AppStateAccess(state);
    return access;
}

void AppStateAccess::setAppState(AppState *state) { current() = state; }

AppState *AppStateAccess::appState() { return current(); }
