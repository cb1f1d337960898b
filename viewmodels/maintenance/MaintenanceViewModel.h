#pragma once

#include "core/engines/MaintenanceEngine.h"
#include "viewmodels/maintenance/MaintenancePresentation.h"
#include "core/models/MaintenanceTaskItem.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/MemoryMonitor.h"
#include "core/services/VolumeInfo.h"
#include "core/state/ReclaimRecorder.h"

// The state of the Maintenance screen: the memory figures and the snapshot list, the task
// filter and selection, single runs and the pipeline of selected tasks, each task's latest
// result while the screen lives, and the last run of each task in the preferences.
//
// Main thread only. Runs go to a maintenance engine of its own, which serves them one at a
// time. A task that has no counterpart on this system cannot be run or selected for the
// pipeline; a run that failed is never shown as a success. The rows' last-run texts follow the
// clock: the model wakes when the first of them would read otherwise.
class MaintenanceViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The volume figures the storage card shows and refreshes (App.state.volumeInfo).
    Q_PROPERTY(VolumeInfo *volumeInfo READ volumeInfo WRITE setVolumeInfo NOTIFY volumeInfoChanged)
    // Where task runs are handed, so that the figures a task changes (it empties the thumbnail
    // cache and the diagnostic reports, which Caches & Junk lists) are measured again
    // (App.state.reclaimRecorder); nothing is recorded for them.
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(MemoryMonitor *memory READ memory NOTIFY memoryChanged)
    Q_PROPERTY(QStringList localSnapshots READ localSnapshots NOTIFY snapshotsChanged)
    Q_PROPERTY(bool isLoadingSnapshots READ isLoadingSnapshots NOTIFY snapshotsChanged)
    Q_PROPERTY(TaskFilter activeFilter READ activeFilter WRITE setActiveFilter NOTIFY activeFilterChanged)
    // The ids of the tasks the active filter keeps, in catalogue order.
    Q_PROPERTY(QStringList filteredTaskIds READ filteredTaskIds NOTIFY activeFilterChanged)
    // [{filter, title, count}] in chip order.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QStringList selectedTaskIds READ selectedTaskIds NOTIFY tasksChanged)
    Q_PROPERTY(QStringList runningTaskIds READ runningTaskIds NOTIFY tasksChanged)
    Q_PROPERTY(bool isBatchRunning READ isBatchRunning NOTIFY batchChanged)
    Q_PROPERTY(QString currentBatchTaskTitle READ currentBatchTaskTitle NOTIFY batchChanged)
    Q_PROPERTY(int batchCompletedCount READ batchCompletedCount NOTIFY batchChanged)
    Q_PROPERTY(int batchTotalCount READ batchTotalCount NOTIFY batchChanged)
    Q_PROPERTY(bool cancelBatchRequested READ cancelBatchRequested NOTIFY batchChanged)
    // Grows on every change of what the rows show (selection, running, results, last runs).
    Q_PROPERTY(int revision READ revision NOTIFY tasksChanged)
    Q_PROPERTY(QString selectionCountText READ selectionCountText NOTIFY tasksChanged)
    Q_PROPERTY(QString pipelineButtonText READ pipelineButtonText NOTIFY tasksChanged)
    Q_PROPERTY(bool canRunPipeline READ canRunPipeline NOTIFY tasksChanged)
    // The result the log sheet shows; empty when none.
    Q_PROPERTY(QVariantMap inspectedResult READ inspectedResultValue NOTIFY inspectedResultChanged)
    Q_PROPERTY(bool hasInspectedResult READ hasInspectedResult NOTIFY inspectedResultChanged)
    Q_PROPERTY(QString inspectedLogText READ inspectedLogText NOTIFY inspectedResultChanged)
    // The memory card: {percent, isHigh, inUse, cached, free, total}.
    Q_PROPERTY(QVariantMap memoryFigures READ memoryFigures NOTIFY memoryFiguresChanged)
    // The storage card: {hasCapacity, used, purgeable, free, total, purgeableIsLarge}.
    Q_PROPERTY(QVariantMap storageFigures READ storageFigures NOTIFY storageFiguresChanged)
    Q_PROPERTY(QString snapshotLine READ snapshotLine NOTIFY snapshotsChanged)

public:
    enum class TaskFilter { All, Recommended, Memory, Storage, System, Network };
    Q_ENUM(TaskFilter)

    using TaskResult = MaintenanceEngine::TaskResult;

    // What the model asks of its engine and of the clock; tests and fixtures put their own in.
    struct Operations {
        std::function<QFuture<TaskResult>(const QString &taskID)> runTask;
        std::function<QFuture<QStringList>()> listLocalSnapshots;
        std::function<bool(const QString &taskID)> isAvailable;
        std::function<QDateTime()> now;
    };

    explicit MaintenanceViewModel(QObject *parent = nullptr);
    ~MaintenanceViewModel() override;

    void setOperations(Operations operations);
    // Reads memory from this file instead of /proc/meminfo (tests and fixtures).
    Q_INVOKABLE void setMeminfoPath(const QString &path);

    VolumeInfo *volumeInfo() const { return m_volumeInfo; }
    void setVolumeInfo(VolumeInfo *info);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);
    MemoryMonitor *memory() const { return m_memory; }

    QStringList localSnapshots() const { return m_localSnapshots; }
    bool isLoadingSnapshots() const { return m_loadingSnapshots > 0; }
    TaskFilter activeFilter() const { return m_activeFilter; }
    void setActiveFilter(TaskFilter filter);
    static QString filterTitle(TaskFilter filter);
    static QList<MaintenanceTaskItem> tasksFor(TaskFilter filter);
    QStringList filteredTaskIds() const;
    QVariantList filters() const;
    Q_INVOKABLE int taskCount(TaskFilter filter) const { return int(tasksFor(filter).size()); }

    QStringList selectedTaskIds() const;
    QStringList runningTaskIds() const;
    // Whether the task is selected: a task that cannot run here never is, whatever preset
    // named it, so the selection count and the run button count the same tasks.
    bool isSelected(const QString &id) const { return m_selected.contains(id) && isAvailable(id); }
    bool isRunning(const QString &id) const { return m_running.contains(id); }
    bool isBatchRunning() const { return m_batchRunning; }
    QString currentBatchTaskTitle() const { return m_currentBatchTaskTitle; }
    int batchCompletedCount() const { return m_batchCompleted; }
    int batchTotalCount() const { return m_batchTotal; }
    bool cancelBatchRequested() const { return m_cancelRequested; }
    int revision() const { return m_revision; }
    std::optional<TaskResult> result(const QString &id) const;
    bool isAvailable(const QString &id) const;

    // The selected catalogue entries in catalogue order (hidden ones too) that can run here.
    QList<MaintenanceTaskItem> selectedTasks() const;
    QString selectionCountText() const;
    QString pipelineButtonText() const;
    bool canRunPipeline() const;

    // One row: {id, title, description, systemImage, color, isRecommended, estimatedDuration,
    // isAvailable, isRunning, isSelected, hasResult, resultIsSuccess, resultWasRefused,
    // resultText, lastRunText}.
    Q_INVOKABLE QVariantMap task(const QString &id) const;

    // Memory, then volume figures, then a new snapshot listing (returns before it ends).
    Q_INVOKABLE void refreshDiagnostics();
    Q_INVOKABLE void runSingleTask(const QString &id);
    // Runs the selected tasks that can run here one after another.
    Q_INVOKABLE void runSelectedPipeline();
    void runPipeline(const QList<MaintenanceTaskItem> &tasks);
    Q_INVOKABLE void cancelPipeline();

    Q_INVOKABLE void toggleSelection(const QString &id);
    Q_INVOKABLE void selectRecommended();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void deselectAll();

    Q_INVOKABLE void inspectResult(const QString &id);
    Q_INVOKABLE void dismissResult();
    bool hasInspectedResult() const { return m_inspected.has_value(); }
    QVariantMap inspectedResultValue() const;
    // What "Copy Log" puts on the clipboard.
    QString inspectedLogText() const;
    // A log line as the console shows it, `columns` characters wide (MaintenancePresentation).
    Q_INVOKABLE QString wrappedLogLine(const QString &line, int columns) const
    {
        return MaintenancePresentation::wrappedLogLine(line, columns);
    }

    QVariantMap memoryFigures() const;
    QVariantMap storageFigures() const;
    QString snapshotLine() const;
    // [first, second, third] widths of a card's bar (each drawn at least 2 wide).
    Q_INVOKABLE QVariantList barWidths(double width, double firstBytes, double secondBytes, double total) const;

signals:
    void volumeInfoChanged();
    void reclaimRecorderChanged();
    void memoryChanged();
    void snapshotsChanged();
    void activeFilterChanged();
    void tasksChanged();
    void batchChanged();
    void inspectedResultChanged();
    void memoryFiguresChanged();
    void storageFiguresChanged();
    // A run returned a result (the screen's feedback).
    void taskFinished(const QString &id, bool success);

private:
    const Operations &operations();
    QDateTime now() const;
    void reloadSnapshots();
    void refreshAfterTask(const QString &id);
    void touch();
    QStringList lastRunTexts() const;
    void scheduleAgeRefresh();
    void refreshAges();
    void watchMemory();
    // Runs one task; `done` gets the stored result.
    void run(const QString &id, const QString &failureTitle, std::function<void(const TaskResult &, bool returned)> done);
    void runNextInPipeline(QList<MaintenanceTaskItem> tasks, int index);
    static TaskResult failureResult(const QString &id, const QString &title, const QString &description, const QDateTime &now);

    Operations m_operations;
    std::shared_ptr<MaintenanceEngine> m_engine;
    QPointer<VolumeInfo> m_volumeInfo;
    QPointer<ReclaimRecorder> m_recorder;
    MemoryMonitor *m_memory = nullptr;
    QStringList m_localSnapshots;
    int m_loadingSnapshots = 0;
    TaskFilter m_activeFilter = TaskFilter::All;
    QSet<QString> m_selected;
    QSet<QString> m_running;
    bool m_batchRunning = false;
    QString m_currentBatchTaskTitle;
    int m_batchCompleted = 0;
    int m_batchTotal = 0;
    bool m_cancelRequested = false;
    QHash<QString, TaskResult> m_results;
    std::optional<TaskResult> m_inspected;
    QFuture<void> m_lastRun; // kept so that the engine outlives the run when the screen closes
    int m_revision = 0;
    QTimer m_ageClock;
    QStringList m_shownAges; // the last-run texts as of the last change the rows heard of
};
