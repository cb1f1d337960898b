#include "core/platform/SingleInstance.h"

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/ApplicationIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

// A later launch writes one line, "raise", with the identity it was started with where it has
// one ("raise startup-id=<id> activation-token=<token>", each value percent-encoded); the running
// instance answers "raised" once it was told.
const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedReply = QByteArrayLiteral("raised\n");
const QByteArray startupIdField = QByteArrayLiteral("startup-id=");
const QByteArray activationTokenField = QByteArrayLiteral("activation-token=");

QByteArray raiseRequestFor(const SingleInstance::StartupIdentity &launch)
{
    QByteArray request = raiseRequest.chopped(1);
    if (!launch.startupId.isEmpty())
        request += ' ' + startupIdField + launch.startupId.toPercentEncoding();
    if (!launch.activationToken.isEmpty())
        request += ' ' + activationTokenField + launch.activationToken.toPercentEncoding();
    return request + '\n';
}

// The identity a "raise" line carries; nothing when the line is no such request. A field this
// version does not know is passed over.
std::optional<SingleInstance::StartupIdentity> parseRaiseRequest(const QByteArray &line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> words = line.chopped(1).split(' ');
    if (words.first() != raiseRequest.chopped(1))
        return std::nullopt;
    SingleInstance::StartupIdentity launch;
    for (const QByteArray &word : words.mid(1)) {
        if (word.startsWith(startupIdField))
            launch.startupId = QByteArray::fromPercentEncoding(word.mid(startupIdField.size()));
        else if (word.startsWith(activationTokenField))
            launch.activationToken = QByteArray::fromPercentEncoding(word.mid(activationTokenField.size()));
    }
    return launch;
}

// Qt names the causes of a few failures in words of its own and leaves the others a number
// ("Unknown error 21"): those get the system's words.
QString listenFailure(const QString &qtText)
{
    // Qt's text names its function first ("QLocalServer::listen: Address in use").
    const QString why = qtText.mid(qtText.indexOf(QStringLiteral(": ")) + 1).trimmed();
    static const QRegularExpression number(QStringLiteral("^Unknown error (\\d+)$"));
    const QRegularExpressionMatch match = number.match(why);
    return match.hasMatch() ? FileOps::errnoText(match.captured(1).toInt()) : why;
}

// How long a later launch waits for the running instance: it may still be starting (lock taken,
// socket not yet listening) or busy on its main thread for a moment.
constexpr int answerWithinMs = 10000;
constexpr int retryEveryMs = 100;

QString anotherUser(uid_t uid) { return QStringLiteral("belongs to another user (uid %1)").arg(uid); }

QString lockName() { return ApplicationIdentity::desktopId() + QStringLiteral(".lock"); }
QString socketName() { return ApplicationIdentity::desktopId() + QStringLiteral(".socket"); }

// Makes `folder` where it is missing (mode 0700; its missing parents as the user makes folders)
// and opens it when it is a folder of `owner`'s, not a link, that no one else may write in and
// its owner may; -1 and why not otherwise.
int openOwnFolder(const QString &folder, uid_t owner, QString *why)
{
    if (!QDir::isAbsolutePath(folder)) {
        *why = folder + QStringLiteral(" is not an absolute path");
        return -1;
    }
    const QByteArray encoded = FileNames::encode(folder);
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        *why = folder + QStringLiteral(" cannot be made: ") + FileOps::errnoText(errno);
        return -1;
    }
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        const int code = errno;
        if (::lstat(encoded.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            *why = folder + QStringLiteral(" is a link, not a folder");
        else
            *why = folder + QStringLiteral(": ") + FileOps::errnoText(code);
        return -1;
    }
    if (::fstat(fd, &st) != 0)
        *why = folder + QStringLiteral(": ") + FileOps::errnoText(errno);
    else if (st.st_uid != owner)
        *why = folder + u' ' + anotherUser(st.st_uid);
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        *why = folder + QStringLiteral(" may be written by other users");
    else if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        *why = folder + QStringLiteral(": ") + FileOps::errnoText(errno);
    else
        return fd;
    ::close(fd);
    return -1;
}

// Why what is `name` in the folder `folderFd` (shown as `shownPath`) is not a lock file of
// `owner`'s own; absent when it is one, or when nothing is there. It is opened without following
// a link and without waiting (a FIFO opened for reading would wait for a writer for ever), and
// never read. `found` gets what is there.
std::optional<QString> lockInTheWay(int folderFd, const QString &shownPath, uid_t owner, struct stat *found)
{
    const QByteArray name = FileNames::encode(lockName());
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat &st = *found;
    st = {};
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT)
            return std::nullopt;
        // Unreadable, or something that cannot be opened at all (a socket): described as it is.
        if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return shownPath + QStringLiteral(": ") + FileOps::errnoText(code);
    } else {
        const bool statted = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!statted)
            return shownPath + QStringLiteral(": ") + FileOps::errnoText(errno);
    }
    if (S_ISLNK(st.st_mode))
        return shownPath + QStringLiteral(" is a link, not a lock file");
    if (!S_ISREG(st.st_mode))
        return shownPath + QStringLiteral(" is not a regular file");
    if (st.st_uid != owner)
        return shownPath + u' ' + anotherUser(st.st_uid);
    return std::nullopt;
}

// The route to the entries of the folder open at `fd` that no rename or replacement of the folder
// (or of a folder above it) changes: the descriptor's entry in /proc, where it leads to that
// folder. Else, where /proc is not mounted, the folder's path.
QString routeThroughFolder(int fd, const QString &folder)
{
    const QString throughDescriptor = QStringLiteral("/proc/self/fd/%1/").arg(fd);
    struct stat opened;
    struct stat reached;
    if (::fstat(fd, &opened) == 0 && ::stat(FileNames::encode(throughDescriptor).constData(), &reached) == 0
        && opened.st_dev == reached.st_dev && opened.st_ino == reached.st_ino)
        return throughDescriptor;
    return QDir(folder).path() + u'/';
}

} // namespace

SingleInstance::StartupIdentity SingleInstance::StartupIdentity::fromEnvironment()
{
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

SingleInstance::SingleInstance(const QStringList &folders, QObject *parent, uid_t owner)
    : QObject(parent)
    , m_folders(folders)
    , m_folder(folders.value(0))
    , m_owner(owner)
{
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent, uid_t owner)
    : SingleInstance(folder.isEmpty() ? QStringList() : QStringList{folder}, parent, owner)
{
}

SingleInstance::~SingleInstance()
{
    // The socket and the lock go through the folder's descriptor: before it closes.
    if (m_server)
        m_server->close();
    m_lock.reset();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QStringList SingleInstance::defaultFolders()
{
    // No state folder where there is no home folder ("/" when HOME is unset).
    const QString home = Paths::homePath();
    const QString stateHome = QDir(home).isRoot() ? QString() : Paths::xdgBaseFolder(Paths::XdgBase::state, home);
    return foldersFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), stateHome);
}

QStringList SingleInstance::foldersFor(const QString &runtimeFolder, const QString &temporaryFolder, const QString &stateHome)
{
    QStringList folders;
    for (const QString &folder : {runtimeFolder, privateFolder(temporaryFolder), stateFolder(stateHome)}) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    return folders;
}

QString SingleInstance::privateFolder(const QString &temporaryFolder)
{
    if (!QDir::isAbsolutePath(temporaryFolder))
        return {};
    return QDir(temporaryFolder).filePath(QStringLiteral("tallowbracken-") + QString::number(::geteuid()));
}

QString SingleInstance::stateFolder(const QString &stateHome)
{
    if (!QDir::isAbsolutePath(stateHome))
        return {};
    QString host = QSysInfo::machineHostName().replace(u'/', u'_');
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QDir(stateHome).filePath(QStringLiteral("Tallowbracken/instance-") + host);
}

QString SingleInstance::lockPath() const { return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(lockName()); }

QString SingleInstance::socketPath() const { return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(socketName()); }

QString SingleInstance::lockAddress() const { return m_folderFd < 0 ? lockPath() : m_throughFolder + lockName(); }

QString SingleInstance::socketAddress() const { return m_folderFd < 0 ? socketPath() : m_throughFolder + socketName(); }

SingleInstance::Claim SingleInstance::unguarded(const QString &what)
{
    m_problem = QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + what + QStringLiteral(". Starting anyway.");
    return Claim::Unguarded;
}

SingleInstance::Answer SingleInstance::askRunningInstance(int withinMs) const
{
    const QDeadlineTimer deadline(withinMs);
    const QByteArray request = raiseRequestFor(m_launch);
    const Answer answer = askRunningInstance(request, withinMs);
    // An instance of a version before launches handed over their identity closes on a line it
    // does not know, without a word: it is asked as it was asked then.
    if (answer == Answer::closed && request != raiseRequest)
        return askRunningInstance(raiseRequest, int(deadline.remainingTime()));
    return answer == Answer::closed ? Answer::silent : answer;
}

SingleInstance::Answer SingleInstance::askRunningInstance(const QByteArray &request, int withinMs) const
{
    const QDeadlineTimer deadline(withinMs);
    QLocalSocket socket;
    socket.connectToServer(socketAddress());
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Answer::none;
    socket.write(request);
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    if (reply.isEmpty() && socket.state() == QLocalSocket::UnconnectedState)
        return Answer::closed;
    return reply == raisedReply ? Answer::raised : Answer::silent;
}

SingleInstance::Claim SingleInstance::claim(const StartupIdentity &launch)
{
    m_problem.clear();
    m_launch = launch;
    if (m_folderFd < 0) {
        QStringList unusable;
        for (const QString &folder : std::as_const(m_folders)) {
            QString why;
            m_folderFd = openOwnFolder(folder, m_owner, &why);
            if (m_folderFd >= 0) {
                m_folder = folder;
                m_throughFolder = routeThroughFolder(m_folderFd, folder);
                break;
            }
            unusable.append(why);
        }
        if (m_folderFd < 0)
            return unguarded(unusable.isEmpty() ? QStringLiteral("there is no runtime, temporary or state folder to keep the lock in")
                                                : unusable.join(QStringLiteral("; ")));
        // Through the opened folder: by its name, the lock could be another user's FIFO by now.
        m_lock = std::make_unique<QLockFile>(lockAddress());
        // Only a lock whose process is gone is stale, however long the instance has been running.
        m_lock->setStaleLockTime(0);
    }
    return claimLock();
}

SingleInstance::Claim SingleInstance::claimLock()
{
    // A lock that cannot be this user's is no sign of a running instance: waiting for one would
    // only delay the window. One started without the lock may still be listening.
    struct stat found;
    if (const std::optional<QString> why = lockInTheWay(m_folderFd, lockPath(), m_owner, &found))
        return askRunningInstance(answerWithinMs) == Answer::raised ? Claim::AnotherRaised : unguarded(*why);
    // The user's own lock that they may not read or write (a restored backup, a strict umask):
    // neither could it be told whether its process runs nor could it be taken over once stale.
    constexpr mode_t readWrite = S_IRUSR | S_IWUSR;
    if (S_ISREG(found.st_mode) && (found.st_mode & readWrite) != readWrite
        && ::fchmodat(m_folderFd, FileNames::encode(lockName()).constData(), (found.st_mode & 07777) | readWrite, 0) != 0)
        return unguarded(lockPath() + QStringLiteral(" cannot be read or written, nor its mode changed: ") + FileOps::errnoText(errno));
    if (m_lock->tryLock(0))
        return Claim::First;
    if (m_lock->error() != QLockFile::LockFailedError)
        return unguarded(lockPath() + QStringLiteral(" cannot be written"));
    // Held by a process that runs, as far as the lock tells: on another machine sharing the home
    // folder, it is not one this launch can ask.
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return unguarded(lockPath() + QStringLiteral(" cannot be read"));
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return unguarded(lockPath() + QStringLiteral(" is held by a process on ") + host);

    // The holder may still be starting (lock taken, socket not yet listening); one that cannot
    // listen lets go of the lock.
    const QDeadlineTimer deadline(answerWithinMs);
    while (!deadline.hasExpired()) {
        switch (askRunningInstance(int(deadline.remainingTime()))) {
        case Answer::raised: return Claim::AnotherRaised;
        case Answer::silent:
        case Answer::closed: return Claim::AnotherSilent;
        case Answer::none: break;
        }
        // The holder may have ended meanwhile: then this launch is the first after all.
        if (m_lock->tryLock(0))
            return Claim::First;
        QThread::msleep(retryEveryMs);
    }
    return Claim::AnotherSilent;
}

bool SingleInstance::listen()
{
    if (m_folderFd < 0)
        return true;
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an instance that crashed (the lock says none runs now), or one that no
    // instance answered on.
    ::unlinkat(m_folderFd, FileNames::encode(socketName()).constData(), 0);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    if (m_server->listen(socketAddress()))
        return true;
    m_problem = QStringLiteral("Cannot listen for later launches at ") + socketPath() + QStringLiteral(": ")
                + listenFailure(m_server->errorString()) + u'.';
    // Nobody could reach this instance: a later launch that found the lock held would wait for an
    // answer and give up. Without it, the next launch starts (and listens, if it can).
    if (m_lock && m_lock->isLocked()) {
        m_lock->unlock();
        m_problem += QStringLiteral(" Later launches start on their own.");
    }
    return false;
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (const std::optional<StartupIdentity> launch = parseRaiseRequest(socket->readLine())) {
                emit raiseRequested(*launch);
                socket->write(raisedReply);
                // Now: the later launch waits for this line to exit.
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
