#pragma once

#include "core/state/AppState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The main window's start task, run each time the window content is shown: raises the
// onboarding 0.3 seconds later when it was never completed, and starts the background update
// check at once without waiting for it. Destroying the task (closing the window) cancels the
// pending onboarding.
class LaunchTask : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

public:
    static constexpr int onboardingDelayMs = 300;

    explicit LaunchTask(QObject *parent = nullptr);

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);

    Q_INVOKABLE void run();

    // Replaceable for tests: the onboarding flag's read, the background check, and the delay
    // (runs `fire` after `delayMs` unless `owner` is destroyed first; a single-shot timer).
    std::function<bool()> readOnboardingCompleted;
    std::function<void(AppState &)> startBackgroundUpdateCheck;
    std::function<void(int delayMs, QObject *owner, std::function<void()> fire)> runLater;

signals:
    void appStateChanged();

private:
    QPointer<AppState> m_appState;
};
