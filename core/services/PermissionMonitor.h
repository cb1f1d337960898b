#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Workspace;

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
    // Why the last request to open the system settings failed, in one line; empty when it did not
    // (or not yet: the answer comes later).
    Q_PROPERTY(QString settingsFailure READ settingsFailure NOTIFY settingsFailureChanged)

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
    QString settingsFailure() const { return m_settingsFailure; }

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
    // Lists the protected folders, then asks for the settings page. A failure to open it is told
    // by `settingsFailure` until the next request, or until the prompt or the onboarding that
    // asked is closed; an answer to an earlier request is not told.
    Q_INVOKABLE void openFullDiskAccessSettings();
    Q_INVOKABLE void revealAppInFinder();

signals:
    void hasFullDiskAccessChanged();
    void hasDismissedPromptChanged();
    void isShowingOnboardingChanged();
    void showFDAPromptChanged();
    void settingsFailureChanged();

private:
    Workspace &workspace() const;
    // Forgets the last request's failure, and any answer still to come.
    void forgetSettingsRequest();
    void setSettingsFailure(const QString &failure);

    Probe m_probe;
    Workspace *m_workspace;
    bool m_hasFullDiskAccess = false;
    bool m_hasDismissedPrompt = false;
    bool m_isShowingOnboarding = false;
    bool m_showFDAPrompt = false;
    QString m_settingsFailure;
    quint64 m_settingsRequest = 0; // the latest request to open the settings
};
