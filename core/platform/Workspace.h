#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QObject;

// The desktop's workspace services: open a web page or a file, show an item in the file
// browser, open a page of the system settings. Everything that opens something outside the
// application goes through Workspace::shared(), which tests replace (a headless session
// cannot open anything, and a test must never try). The desktop's own services start a program
// that goes on by itself (Process::launch): what it prints goes nowhere, and when it cannot
// start or ends with a failure, `failed` runs later on the calling thread (while `context`
// lives; none: nobody is told) with why.
class Workspace
{
public:
    virtual ~Workspace();

    // Why a program of the desktop could not do what it was asked: one line.
    using Failure = std::function<void(const QString &why)>;

    // Opens a web page, a local file or folder with the desktop's handler. False at once when
    // there is none to ask.
    virtual bool openUrl(const QUrl &url, QObject *context, Failure failed) = 0;
    // Shows the item in the file browser (its containing folder where the browser cannot
    // select a single item). False at once when there is none to ask.
    virtual bool revealInFileBrowser(const QString &path, QObject *context, Failure failed) = 0;
    // Opens one page of the desktop's settings application and returns at once; `failed` is
    // told, in one line, also when there is none ("Could not open the system settings: …").
    // A settings program that keeps running has opened them.
    virtual void openSystemSettings(const QString &page, QObject *context, Failure failed) = 0;

    // The words for an item or a web page the desktop did not show or open.
    static QString notShownText(const QString &path);
    static QString notOpenedText(const QString &path);
    static QString pageNotOpenedText(const QUrl &url);

    // The settings programs the desktop's services try, the first installed one started.
    static QStringList settingsPrograms();
    // What the desktop's services do for openSystemSettings, with these programs.
    static void openSettingsWith(const QStringList &programs, const QString &page, QObject *context, Failure failed);
    // The desktop's handler of addresses and files: xdg-open where the search path has it, as
    // Qt's own services find it; empty when there is none.
    static QString opener();
    // What the desktop's services do for openUrl, with this handler.
    static bool openWith(const QString &opener, const QUrl &url, QObject *context, Failure failed);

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
