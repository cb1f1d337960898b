#pragma once

#include <QString>
#include <QUrl>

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
    // Opens one page of the desktop's settings application, where the desktop has one.
    virtual bool openSystemSettings(const QString &page) = 0;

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
