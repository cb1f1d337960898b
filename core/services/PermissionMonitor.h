#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/platform/Workspace.h"

// What the application knows about its access to the user's files, and the flags that raise
// the access prompt and the onboarding sheet. The probe opens, read-only, files that only a
// process allowed to read what the scans read can open: the user's Trash folder, then the home
// folder. Main thread only; the probe is at most two open calls. Nothing is persisted.
class PermissionMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    Q_PROPERTY(bool hasDismissedPrompt READ hasDismissedPrompt WRITE setHasDismissedPrompt NOTIFY hasDismissedPromptChanged)
    Q_PROPERTY(bool isShowingOnboarding READ isShowingOnboarding WRITE setIsShowingOnboarding NOTIFY isShowingOnboardingChanged)
    Q_PROPERTY(bool showFDAPrompt READ showFDAPrompt WRITE setShowFDAPrompt NOTIFY showFDAPromptChanged)
    // Why the last request of the access buttons (the system settings, the program shown in a
    // folder) failed, in one line; empty when it did not (or not yet: the answer may come later).
    Q_PROPERTY(QString openFailure READ openFailure NOTIFY openFailureChanged)

public:
    // Opens a path read-only and closes it at once; true when the open succeeded.
    using Opener = std::function<bool(const QString &path)>;
    // Lists a folder and throws the listing away.
    using Lister = std::function<void(const QString &path)>;

    struct Probe {
        Opener openForReading;
        Lister listFolder;
        std::function<QStringList()> probePaths;     // tried in order
        std::function<QStringList()> privacyFolders; // listed before the settings page opens

        static Probe system();
    };

    explicit PermissionMonitor(Probe probe = Probe::system(), Workspace *workspace = nullptr, QObject *parent = nullptr);

    bool hasFullDiskAccess() const { return m_hasFullDiskAccess; }
    bool hasDismissedPrompt() const { return m_hasDismissedPrompt; }
    bool isShowingOnboarding() const { return m_isShowingOnboarding; }
    bool showFDAPrompt() const { return m_showFDAPrompt; }
    QString openFailure() const { return m_openFailure; }

    void setHasDismissedPrompt(bool value);
    void setIsShowingOnboarding(bool value);
    void setShowFDAPrompt(bool value);

    // The files whose readability stands for access here: the Trash, then the home folder.
    static QStringList defaultProbePaths();
    // The protected folders listed before the settings page opens.
    static QStringList defaultPrivacyFolders();
    // The page of the desktop's settings that deals with file access.
    static QString settingsPage();

    Q_INVOKABLE void checkFullDiskAccess();
    Q_INVOKABLE void registerInPrivacyList();
    // Lists the protected folders, then asks for the settings page. Its failure, and that of
    // showing the program in a folder, is told by `openFailure` until the next request, or until
    // the prompt or the onboarding that asked is closed; an answer to an earlier request is not.
    Q_INVOKABLE void openFullDiskAccessSettings();
    Q_INVOKABLE void revealAppInFinder();

signals:
    void hasFullDiskAccessChanged();
    void hasDismissedPromptChanged();
    void isShowingOnboardingChanged();
    void showFDAPromptChanged();
    void openFailureChanged();

private:
    Workspace &workspace() const;
    // Forgets the last request's failure, and any answer still to come; returns the new request.
    quint64 forgetOpenRequest();
    // What to tell of this request's failure, when it is still the last.
    Workspace::Failure failureOf(quint64 request);
    void setOpenFailure(const QString &failure);

    Probe m_probe;
    Workspace *m_workspace;
    bool m_hasFullDiskAccess = false;
    bool m_hasDismissedPrompt = false;
    bool m_isShowingOnboarding = false;
    bool m_showFDAPrompt = false;
    QString m_openFailure;
    quint64 m_openRequest = 0; // the latest request of the access buttons
};
