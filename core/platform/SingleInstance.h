#pragma once

#include <QDir>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;

// One running instance per user: the first launch holds a lock file and listens on a local
// socket beside it; a later launch finds the lock held, asks the running instance to raise its
// window and exits. Both live in the user's runtime folder, or where the system gives none, in a
// private folder of the program's own (never the working folder, never loose in the shared
// temporary one). A lock left by an instance that crashed names a process that no longer runs
// and is taken over; the socket it left is replaced.
// Only what is the user's own counts: a folder or lock file that another user made, a link or
// anything but a regular file in the lock's place is never opened as one (a FIFO would hold the
// launch for ever), and the launch starts without the lock after saying what is in the way.
//
// Threading: the main thread. `claim` blocks for as long as a running instance takes to answer
// (bounded); `listen` needs the application object's event loop.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        First,         // this process holds the lock: call listen() once the application object exists
        AnotherRaised, // the running instance was asked to raise its window and said so
        AnotherSilent, // an instance of this user's holds the lock but did not answer
        Unguarded,     // the lock cannot be had and no instance answered: start anyway (problem() says why)
    };

    // `folder`: where the lock file and the socket live (defaultFolder() for the program);
    // `owner`: the user they must belong to.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr, uid_t owner = ::geteuid());
    ~SingleInstance() override;

    // folderFor the user's runtime folder as Qt finds it ($XDG_RUNTIME_DIR, else a private folder
    // in the temporary one; none when neither is the user's own).
    static QString defaultFolder();
    // `runtimeFolder` when it is an absolute path, else privateFolder(`temporaryFolder`).
    static QString folderFor(const QString &runtimeFolder, const QString &temporaryFolder = QDir::tempPath());
    // The program's own folder in the temporary one, "tallowbracken-<uid>": the claim makes it
    // (mode 0700) and uses it only as a folder of the user's own, never through a link. Once it
    // is so, the temporary folder's sticky bit keeps everyone else from renaming or replacing it.
    // (A folder deep in the home folder would be nobody else's to make first, but its socket's
    // path could outgrow the 107 bytes a local socket's name may have.)
    static QString privateFolder(const QString &temporaryFolder = QDir::tempPath());

    Claim claim();
    // Starts answering later launches; false when the socket cannot be made. Without a folder
    // of the user's own (the claim said why) there is nothing to listen on: true.
    bool listen();

    QString lockPath() const;
    QString socketPath() const;
    // After a claim that gave Unguarded: the line that names what is in the way and why.
    QString problem() const { return m_problem; }

signals:
    // A later launch asked for the window.
    void raiseRequested();

private:
    enum class Answer { none, raised, silent };
    Answer askRunningInstance(int withinMs) const;
    Claim unguarded(const QString &what);
    void answer();

    QString m_folder;
    uid_t m_owner;
    QLockFile m_lock;
    bool m_folderUsable = false;
    QString m_problem;
    QLocalServer *m_server = nullptr;
};
