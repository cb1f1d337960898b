/*
 * Gives the task real defaults for its three replaceable steps; `run` needs an `AppState`, reads
 * the onboarding flag, schedules the onboarding on a timer owned by the task when the flag is
 * false, then starts the update check without waiting for the delay.
 */
#include "viewmodels/shell/LaunchTask.h"

#include "viewmodels/shell/ShellInfo.h"

#include <QTimer>

LaunchTask::LaunchTask(QObject *parent)
    : QObject(parent)
    , readOnboardingCompleted([] { return ShellInfo().hasCompletedOnboarding(); })
    , startBackgroundUpdateCheck([](AppState &state) { state.updateChecker()->checkForUpdates(false); })
    , runLater([](int delayMs, QObject *owner, std::function<void()> fire) {
        QTimer::singleShot(delayMs, Qt::PreciseTimer, owner, std::move(fire));
    })
{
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
    if (!readOnboardingCompleted()) {
        // Tied to this task: closing the window (destroying the task) drops it.
        runLater(onboardingDelayMs, this, [this] {
            // Checked again at fire time: `m_appState` is a `QPointer`, so it is null if the state
            // was destroyed during the 300 ms wait.
            if (m_appState)
                m_appState->permissions()->setIsShowingOnboarding(true);
        });
    }
    startBackgroundUpdateCheck(*m_appState);
}
