#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder that goes whole when it goes out of scope, whatever a test left in it:
// folders made read-only or unreadable, names that are not UTF-8. QTemporaryDir gives up on
// both and leaves the tree behind in the temporary folder, run after run.
class ScratchFolder
{
public:
    // `templatePath` as QTemporaryDir takes it; empty for the application's default.
    explicit ScratchFolder(const QString &templatePath = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Removes the tree at `path` (never following a link), first giving its owner back the right
// to read, enter and write every folder in it. A folder on another file system (a mount point
// left behind) stays, as every removal of the program leaves one.
void removeScratchTree(const QString &path);
