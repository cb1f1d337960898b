#include "viewmodels/shell/LaunchTask.h"

#include "viewmodels/shell/ShellInfo.h"

LaunchTask::LaunchTask(QObject *parent)
    : QObject(parent)
    , readOnboardingCompleted([] { return ShellInfo().hasCompletedOnboarding(); })
    , startBackgroundUpdateCheck([](AppState &state) { state.updateChecker()->checkForUpdates(false); })
{
    m_onboardingTimer.setSingleShot(true);
    m_onboardingTimer.setTimerType(Qt::PreciseTimer);
    m_onboardingTimer.setInterval(onboardingDelayMs);
    connect(&m_onboardingTimer, &QTimer::timeout, this, [this] {
        if (m_appState)
            m_appState->permissions()->setIsShowingOnboarding(true);
    });
}

void LaunchTask::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    m_appState = state;
    emit appStateChanged();
}

void LaunchTask::run()
{
    if (!m_appState)
        return;
    if (!readOnboardingCompleted())
        m_onboardingTimer.start();
    startBackgroundUpdateCheck(*m_appState);
}
