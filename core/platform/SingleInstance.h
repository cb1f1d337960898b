#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running instance per user: the first launch holds a lock file and listens on a local
// socket beside it; a later launch finds the lock held, asks the running instance to raise its
// window and exits. Both live in the user's runtime folder. A lock left by an instance that
// crashed names a process that no longer runs and is taken over; the socket it left is replaced.
//
// Threading: the main thread. `claim` blocks for as long as a running instance takes to answer
// (bounded); `listen` needs the application object's event loop.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        First,        // this process holds the lock: call listen() once the application object exists
        AnotherRaised, // the running instance was asked to raise its window and said so
        AnotherSilent, // an instance holds the lock but did not answer
    };

    // `folder`: where the lock file and the socket live (defaultFolder() for the program).
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The user's runtime folder ($XDG_RUNTIME_DIR, else a private folder in the temporary one).
    static QString defaultFolder();

    Claim claim();
    // Starts answering later launches; false when the socket cannot be made.
    bool listen();

    QString lockPath() const;
    QString socketPath() const;

signals:
    // A later launch asked for the window.
    void raiseRequested();

private:
    void answer();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
