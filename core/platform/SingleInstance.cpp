#include "core/platform/SingleInstance.h"

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/services/ApplicationIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedReply = QByteArrayLiteral("raised\n");

// How long a later launch waits for the running instance: it may still be starting (lock taken,
// socket not yet listening) or busy on its main thread for a moment.
constexpr int answerWithinMs = 10000;
constexpr int retryEveryMs = 100;

QString anotherUser(uid_t uid) { return QStringLiteral("belongs to another user (uid %1)").arg(uid); }

// Makes `folder` where it is missing (mode 0700) and checks that it is a folder of `owner`'s, not
// a link, that no one else may write in; why not otherwise.
std::optional<QString> unusableFolder(const QString &folder, uid_t owner)
{
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("there is neither a runtime folder nor a temporary folder to keep the lock in");
    const QByteArray encoded = FileNames::encode(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return folder + QStringLiteral(" cannot be made: ") + FileOps::errnoText(errno);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        const int code = errno;
        if (::lstat(encoded.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return folder + QStringLiteral(" is a link, not a folder");
        return folder + QStringLiteral(": ") + FileOps::errnoText(code);
    }
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!statted)
        return folder + QStringLiteral(": ") + FileOps::errnoText(errno);
    if (st.st_uid != owner)
        return folder + u' ' + anotherUser(st.st_uid);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return folder + QStringLiteral(" may be written by other users");
    return std::nullopt;
}

// Why what is at `lockPath` is not a lock file of `owner`'s own; absent when it is one, or when
// nothing is there. It is opened without following a link and without waiting (a FIFO opened for
// reading would wait for a writer for ever), and never read.
std::optional<QString> lockInTheWay(const QString &lockPath, uid_t owner)
{
    const QByteArray encoded = FileNames::encode(lockPath);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT)
            return std::nullopt;
        // Unreadable, or something that cannot be opened at all (a socket): described as it is.
        if (::lstat(encoded.constData(), &st) != 0)
            return lockPath + QStringLiteral(": ") + FileOps::errnoText(code);
    } else {
        const bool statted = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!statted)
            return lockPath + QStringLiteral(": ") + FileOps::errnoText(errno);
    }
    if (S_ISLNK(st.st_mode))
        return lockPath + QStringLiteral(" is a link, not a lock file");
    if (!S_ISREG(st.st_mode))
        return lockPath + QStringLiteral(" is not a regular file");
    if (st.st_uid != owner)
        return lockPath + u' ' + anotherUser(st.st_uid);
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent, uid_t owner)
    : QObject(parent)
    , m_folder(folder)
    , m_owner(owner)
    , m_lock(QDir(folder).filePath(ApplicationIdentity::desktopId() + QStringLiteral(".lock")))
{
    // Only a lock whose process is gone is stale, however long the instance has been running.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultFolder()
{
    return folderFor(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

QString SingleInstance::folderFor(const QString &runtimeFolder, const QString &temporaryFolder)
{
    return QDir::isAbsolutePath(runtimeFolder) ? runtimeFolder : privateFolder(temporaryFolder);
}

QString SingleInstance::privateFolder(const QString &temporaryFolder)
{
    if (!QDir::isAbsolutePath(temporaryFolder))
        return {};
    return QDir(temporaryFolder).filePath(QStringLiteral("tallowbracken-") + QString::number(::geteuid()));
}

QString SingleInstance::lockPath() const { return m_lock.fileName(); }

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(ApplicationIdentity::desktopId() + QStringLiteral(".socket"));
}

SingleInstance::Claim SingleInstance::unguarded(const QString &what)
{
    m_problem = QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + what + QStringLiteral(". Starting anyway.");
    return Claim::Unguarded;
}

SingleInstance::Answer SingleInstance::askRunningInstance(int withinMs) const
{
    const QDeadlineTimer deadline(withinMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Answer::none;
    socket.write(raiseRequest);
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == raisedReply ? Answer::raised : Answer::silent;
}

SingleInstance::Claim SingleInstance::claim()
{
    m_problem.clear();
    if (const std::optional<QString> why = unusableFolder(m_folder, m_owner))
        return unguarded(*why);
    m_folderUsable = true;

    // A lock that cannot be this user's is no sign of a running instance: waiting for one would
    // only delay the window. One started without the lock may still be listening.
    if (const std::optional<QString> why = lockInTheWay(lockPath(), m_owner))
        return askRunningInstance(answerWithinMs) == Answer::raised ? Claim::AnotherRaised : unguarded(*why);
    if (m_lock.tryLock(0))
        return Claim::First;
    if (m_lock.error() != QLockFile::LockFailedError)
        return unguarded(lockPath() + QStringLiteral(" cannot be written"));
    // Held by a process that runs, as far as the lock tells: on another machine sharing the home
    // folder, it is not one this launch can ask.
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application))
        return unguarded(lockPath() + QStringLiteral(" cannot be read"));
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return unguarded(lockPath() + QStringLiteral(" is held by a process on ") + host);

    const QDeadlineTimer deadline(answerWithinMs);
    while (!deadline.hasExpired()) {
        switch (askRunningInstance(int(deadline.remainingTime()))) {
        case Answer::raised: return Claim::AnotherRaised;
        case Answer::silent: return Claim::AnotherSilent;
        case Answer::none: break;
        }
        // The holder may have ended meanwhile: then this launch is the first after all.
        if (m_lock.tryLock(0))
            return Claim::First;
        QThread::msleep(retryEveryMs);
    }
    return Claim::AnotherSilent;
}

bool SingleInstance::listen()
{
    if (!m_folderUsable)
        return true;
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an instance that crashed (the lock says none runs now), or one that no
    // instance answered on.
    QLocalServer::removeServer(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return m_server->listen(socketPath());
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == raiseRequest) {
                emit raiseRequested();
                socket->write(raisedReply);
                // Now: the later launch waits for this line to exit.
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
