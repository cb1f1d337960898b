#pragma once

#include <QDir>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>
#include <unistd.h>

class QLocalServer;

// One running instance per user: the first launch holds a lock file and listens on a local
// socket beside it; a later launch finds the lock held, asks the running instance to raise its
// window and exits. Both live in the first usable folder of a list: the user's runtime folder,
// else a private folder of the program's own in the temporary one, else one in the user's state
// folder (never the working folder, never loose in the shared temporary one). A lock left by an
// instance that crashed names a process that no longer runs and is taken over; the socket it left
// is replaced.
// Only what is the user's own counts: a folder that another user made, a link, or one that others
// may write in is passed over for the next; a lock file of another user's, a link or anything but
// a regular file in the lock's place is never opened as one (a FIFO would hold the launch for
// ever), and the launch starts without the lock after saying what is in the way. A lock file of
// the user's own that its mode keeps them from reading or writing is given both back first.
// The lock file and the socket are reached through the opened folder ("/proc/self/fd/<n>/<name>"),
// never by the folder's name again: a folder renamed or replaced after it was checked (in a
// temporary folder without the sticky bit) changes nothing, and any folder's length will do for
// the socket, whose name Qt takes only below 107 bytes. An instance that cannot listen all the
// same lets go of the lock: a later launch then starts at once instead of waiting for an answer
// that cannot come.
// A later launch hands the running instance the identity the desktop gave it (the startup
// notification's id under X11, the activation token under Wayland), so that the running one can
// end that launch's startup feedback and bring its window forward with it.
//
// Threading: the main thread. `claim` blocks for as long as a running instance takes to answer
// (bounded); `listen` needs the application object's event loop.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // What the desktop gave a launch to tie its window to it; empty where it was started otherwise.
    struct StartupIdentity {
        QByteArray startupId;       // DESKTOP_STARTUP_ID, under X11
        QByteArray activationToken; // XDG_ACTIVATION_TOKEN, under Wayland

        static StartupIdentity fromEnvironment();
        bool isEmpty() const { return startupId.isEmpty() && activationToken.isEmpty(); }
        friend bool operator==(const StartupIdentity &, const StartupIdentity &) = default;
    };

    enum class Claim {
        First,         // this process holds the lock: call listen() once the application object exists
        AnotherRaised, // the running instance was asked to raise its window and said so
        AnotherSilent, // an instance of this user's holds the lock but did not answer
        Unguarded,     // the lock cannot be had and no instance answered: start anyway (problem() says why)
    };

    // `folders`: where the lock file and the socket may live, the first usable one taken
    // (defaultFolders() for the program); `owner`: the user they must belong to.
    explicit SingleInstance(const QStringList &folders, QObject *parent = nullptr, uid_t owner = ::geteuid());
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr, uid_t owner = ::geteuid());
    ~SingleInstance() override;

    // foldersFor the environment: $XDG_RUNTIME_DIR, the temporary folder, $XDG_STATE_HOME
    // (else ~/.local/state).
    static QStringList defaultFolders();
    // `runtimeFolder` when it is an absolute path, then privateFolder(`temporaryFolder`), then
    // stateFolder(`stateHome`); a relative or empty one is left out.
    static QStringList foldersFor(const QString &runtimeFolder, const QString &temporaryFolder, const QString &stateHome);
    // The program's own folder in the temporary one, "tallowbracken-<uid>": the claim makes it
    // (mode 0700) and uses it only as a folder of the user's own, never through a link. Once it
    // is so, the temporary folder's sticky bit keeps everyone else from renaming or replacing it.
    static QString privateFolder(const QString &temporaryFolder = QDir::tempPath());
    // Where the user's own state folder `stateHome` keeps it for this machine (a home folder may
    // be shared by several), "Tallowbracken/instance-<host>": nobody else can make it first, and
    // the Caches screen never offers it.
    static QString stateFolder(const QString &stateHome);

    // `launch` goes to a running instance that is asked to raise its window.
    Claim claim(const StartupIdentity &launch = {});
    // Starts answering later launches; false when the socket cannot be made (problem() says why;
    // the lock is let go). Without a folder of the user's own (the claim said why) there is
    // nothing to listen on: true.
    bool listen();

    // The folder the claim took; empty before the claim and where no folder would do.
    QString folder() const { return m_folderFd < 0 ? QString() : m_folder; }
    // In the folder the claim took, or before the claim in the first one.
    QString lockPath() const;
    QString socketPath() const;
    // After a claim that gave Unguarded, or a listen() that failed: the line that names what is in
    // the way and why.
    QString problem() const { return m_problem; }

signals:
    // A later launch asked for the window; `launch` is the identity it was started with.
    void raiseRequested(const SingleInstance::StartupIdentity &launch);

private:
    enum class Answer { none, raised, silent, closed /* without a word */ };
    Answer askRunningInstance(int withinMs) const;
    Answer askRunningInstance(const QByteArray &request, int withinMs) const;
    Claim unguarded(const QString &what);
    Claim claimLock();
    // The lock's and the socket's names as Qt takes them: through the opened folder where this
    // system offers that route (else their paths).
    QString lockAddress() const;
    QString socketAddress() const;
    void answer();

    QStringList m_folders;
    QString m_folder;
    uid_t m_owner;
    int m_folderFd = -1; // the folder the claim took, opened
    QString m_throughFolder; // "/proc/self/fd/<n>/", or the folder's path and "/" without /proc
    StartupIdentity m_launch;
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
    QLocalServer *m_server = nullptr;
};

Q_DECLARE_METATYPE(SingleInstance::StartupIdentity)
