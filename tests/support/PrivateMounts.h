#pragma once

#include <QString>
#include <QStringList>

// Real mounts for the tests of what the program does with them, made only inside a mount
// namespace of the test process's own: nobody else sees them, and they go with the process.
// The mount tests' main enters it before anything else runs (tests/mounts/main.cpp), and so does,
// as root, the main of every other test executable (tests/support/test_main.cpp) for the volumes
// its tests loop-mount (LoopMount.h); every mount is refused outside it, so nothing is ever
// mounted in the machine's own namespace.
namespace PrivateMounts {

// Enters a mount namespace of this process's own with every mount private: as root directly,
// otherwise inside a user namespace of its own that maps the user to themself. Call before any
// thread starts (a namespace is entered by the calling thread alone). Where none can be made,
// skipReason() says why.
void enter();

// The same without a user namespace, for executables whose other tests need the process's users
// as they are (in a user namespace of its own, a user may read their own unreadable files, and
// root may no longer become another user): only root enters, and only a mount namespace.
void enterKeepingUsers();

// Why no mount can be made here (the tests skip with it); nullptr inside the private namespace.
const char *skipReason();

// A mount for as long as the object lives: a bind mount of the folder `source`, or a tmpfs, at
// the folder `target` (which must exist). error() says why it was not made.
class Mount
{
public:
    static Mount bind(const QString &source, const QString &target);
    static Mount tmpfs(const QString &target);
    Mount(Mount &&other) noexcept;
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
    ~Mount();

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    Mount() = default;
    QString m_target;
    bool m_mounted = false;
    QString m_error;
};

// Detaches every mount at or below `folder`, the deepest first, wherever a test put it (a folder
// moved to the Trash takes its mount along): run before a test's folders are removed.
void detachAllUnder(const QString &folder);

} // namespace PrivateMounts
