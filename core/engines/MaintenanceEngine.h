#pragma once

#include "core/platform/Paths.h"
#include "core/platform/Process.h"
#include "core/platform/SystemMemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QException>
#include <QFuture>
#include <QString>
#include <QStringList>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <optional>

// The failure of a maintenance request that never ran: a domain, a code and a message.
class MaintenanceError : public QException
{
public:
    MaintenanceError(const QString &domain, int code, const QString &description);

    static MaintenanceError unknownTask(const QString &taskID); // "MaintenanceEngine", 404

    QString domain() const { return m_domain; }
    int code() const { return m_code; }
    QString localizedDescription() const { return m_description; }

    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    MaintenanceError *clone() const override { return new MaintenanceError(*this); }

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
    QByteArray m_what;
};

// What the engine asks of the system besides running tools: which programs are installed,
// whether it runs as root, and where the kernel's page-cache switch is. Tests substitute all three.
struct MaintenanceSystem {
    // True when the program at this absolute path is installed and executable.
    std::function<bool(const QString &program)> toolExists;
    bool runningAsRoot = false;
    QString dropCachesPath;

    static MaintenanceSystem real(); // the executable bit, the effective user, /proc/sys/vm/drop_caches
};

class MaintenanceEngine
{
public:
    // The outcome of one run; its identity is its task id.
    struct TaskResult {
        QString taskID;
        QString title;
        QString summary;
        QStringList detailedLogs;
        QDateTime timestamp;
        std::optional<qint64> bytesReclaimed; // present only when at least 1
        std::optional<QString> deltaMetric;
        bool isSuccess = false;
        // Administrator rights were refused (or the password prompt was cancelled); the
        // summary says so. Always a failure.
        bool wasRefused = false;
        // The task has no counterpart installed on this system: nothing ran. Not a failure
        // (isSuccess stays false); the row shows the task as not available.
        bool isUnavailable = false;

        const QString &id() const { return taskID; }
    };

    // Removes one entry of a folder the engine empties itself (a diagnostic report, a thumbnail);
    // false with a message when it could not. `bytesRemoved`, when given, grows by what it freed.
    using Remover = std::function<bool(const QString &path, QString *error, qint64 *bytesRemoved)>;
    // Stands in for that removal: called with the entry and the engine's own remover, which it
    // may call, act around or leave uncalled.
    using RemovalSeam =
        std::function<bool(const QString &path, QString *error, qint64 *bytesRemoved, const Remover &own)>;

    // A purge that frees no more than this counts as having only cleared the cache.
    static constexpr qint64 kSmallPurgeBytes = 10LL * 1024 * 1024;

    explicit MaintenanceEngine(const QString &homePath = Paths::homePath(), ProcessRunner runner = Process::runMerged,
                               const QString &meminfoPath = SystemMemory::defaultMeminfoPath(),
                               MaintenanceSystem system = MaintenanceSystem::real());
    ~MaintenanceEngine(); // waits for the running and queued work
    MaintenanceEngine(const MaintenanceEngine &) = delete;
    MaintenanceEngine &operator=(const MaintenanceEngine &) = delete;

    // Puts a seam around the permanent removal of diagnostic reports and thumbnails; set it
    // before the first run.
    void setRemover(RemovalSeam seam);

    // Runs the catalogue task with exactly this id. Any other id gives a future that has
    // already failed with MaintenanceError::unknownTask (take it with onFailed, or catch it
    // from result()), and nothing is queued or launched.
    QFuture<TaskResult> runTask(const QString &taskID);

    // False when a tool the task needs is not installed here: such a task is shown as not
    // available on this system and the one-click pipeline skips it. Unknown ids are not available.
    bool isAvailable(const QString &taskID) const;

    // The eight tasks. They never fail: every problem becomes a result.
    QFuture<TaskResult> freeInactiveRAM();
    QFuture<TaskResult> thinLocalSnapshots();
    QFuture<TaskResult> flushDNS();
    QFuture<TaskResult> rebuildQuickLook();
    QFuture<TaskResult> cleanDiagnostics();
    QFuture<TaskResult> rebuildLaunchServices();
    QFuture<TaskResult> reindexSpotlight();
    QFuture<TaskResult> verifyDiskIntegrity();

    // The names of the startup volume's local snapshots, in the tool's order; empty when the
    // tool fails or is missing.
    QFuture<QStringList> listLocalSnapshots();

    // The folder the diagnostic-report purge works on.
    QString diagnosticReportsPath() const;

private:
    struct ToolOutput {
        QString output;
        int status = -1;
        bool permissionDenied = false; // the kernel refused the write (not running with the rights)
    };

    QStringList missingTools(const QString &taskID) const;
    QFuture<TaskResult> submitTask(const QString &taskID, TaskResult (MaintenanceEngine::*run)() const);

    ToolOutput runProcess(const QString &toolPath, const QStringList &arguments) const;
    qint64 inactiveMemoryBytes() const;
    ToolOutput dropPageCache() const;
    QStringList snapshotNames() const;
    // The folders the engine's own removals walk from: the home folder, and the XDG cache folder
    // where its variable moves it elsewhere.
    QStringList trustedFolders() const;
    bool removeEntry(const QString &path, QString *error, qint64 *bytesRemoved) const;

    TaskResult runFreeInactiveRAM() const;
    TaskResult runThinLocalSnapshots() const;
    TaskResult runFlushDNS() const;
    TaskResult runRebuildQuickLook() const;
    TaskResult runCleanDiagnostics() const;
    TaskResult runRebuildLaunchServices() const;
    TaskResult runReindexSpotlight() const;
    TaskResult runVerifyDiskIntegrity() const;

    QString m_homePath;
    ProcessRunner m_runner;
    QString m_meminfoPath;
    MaintenanceSystem m_system;
    RemovalSeam m_removalSeam;
    // Declared last so it is destroyed first, while everything its work reads is still alive.
    SerialQueue m_pool; // two tasks never overlap
};
