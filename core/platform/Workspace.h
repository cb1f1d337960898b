#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;

// The desktop's workspace services: open a web page or a file, show an item in the file
// browser, open a page of the system settings. Everything that opens something outside the
// application goes through Workspace::shared(), which tests replace (a headless session
// cannot open anything, and a test must never try).
class Workspace
{
public:
    virtual ~Workspace();

    // Opens a web page, a local file or folder with the desktop's handler.
    virtual bool openUrl(const QUrl &url) = 0;
    // Shows the item in the file browser (its containing folder where the browser cannot
    // select a single item).
    virtual bool revealInFileBrowser(const QString &path) = 0;
    // Why the system settings could not be opened: one line.
    using SettingsFailure = std::function<void(const QString &line)>;
    // Opens one page of the desktop's settings application and returns at once. When there is
    // none, or it could not start or ended with a failure, `failed` runs later on the calling
    // thread, while `context` lives, with one line that says so; a settings program that keeps
    // running has opened them. What the program prints goes nowhere (see Process::launch).
    virtual void openSystemSettings(const QString &page, QObject *context, SettingsFailure failed) = 0;

    // The settings programs the desktop's services try, the first installed one started.
    static QStringList settingsPrograms();
    // What the desktop's services do for openSystemSettings, with these programs.
    static void openSettingsWith(const QStringList &programs, const QString &page, QObject *context,
                                 SettingsFailure failed);

    // The process-wide instance: the desktop's own services unless a test installed another.
    static Workspace &shared();
    // Installs `replacement` (not owned) as the shared instance and returns the previous
    // override; nullptr goes back to the desktop's services.
    static Workspace *replaceShared(Workspace *replacement);
};

// Workspace::shared() is `workspace` for the lifetime of this object.
class ScopedWorkspace
{
public:
    explicit ScopedWorkspace(Workspace &workspace)
        : m_previous(Workspace::replaceShared(&workspace))
    {
    }
    ~ScopedWorkspace() { Workspace::replaceShared(m_previous); }
    ScopedWorkspace(const ScopedWorkspace &) = delete;
    ScopedWorkspace &operator=(const ScopedWorkspace &) = delete;

private:
    Workspace *m_previous;
};
