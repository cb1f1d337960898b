#include "core/platform/SingleInstance.h"

#include "core/services/ApplicationIdentity.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raisedReply = QByteArrayLiteral("raised\n");

// How long a later launch waits for the running instance: it may still be starting (lock taken,
// socket not yet listening) or busy on its main thread for a moment.
constexpr int answerWithinMs = 10000;
constexpr int retryEveryMs = 100;

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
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
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::lockPath() const { return m_lock.fileName(); }

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(ApplicationIdentity::desktopId() + QStringLiteral(".socket"));
}

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0))
        return Claim::First;

    const QDeadlineTimer deadline(answerWithinMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(raiseRequest);
            socket.flush();
            QByteArray reply;
            while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
                reply += socket.readAll();
            return reply == raisedReply ? Claim::AnotherRaised : Claim::AnotherSilent;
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
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by an instance that crashed; the lock says none runs now.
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
