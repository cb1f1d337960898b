/*
 * Holds the state of the Maintenance screen: which tasks are selected, the category filter, single
 * runs and a sequential pipeline, each task's last result for the log sheet, and the memory,
 * storage and snapshot figures. Tasks run through `Operations`, whose empty members are filled
 * lazily with calls on one shared `MaintenanceEngine`. Every change that alters a task row goes
 * through `touch()`, which recomputes the shown last-run texts, emits `tasksChanged` and re-arms a
 * single-shot timer. The timer fires when the soonest of those texts would change, so the ages
 * advance without polling each row.
 */
#include "viewmodels/maintenance/MaintenanceViewModel.h"

#include "core/services/FutureResult.h"
#include "core/services/MemoryMonitor.h"
#include "core/services/MaintenanceLastRun.h"
#include "core/services/VolumeInfo.h"
#include "viewmodels/maintenance/MaintenancePresentation.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <algorithm>

namespace {

// Orders ids as the catalogue lists them; ids the catalogue does not know are dropped.
QStringList sortedByCatalogue(const QSet<QString> &ids)
{
    QStringList out;
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue())
        if (ids.contains(item.id))
            out << item.id;
    return out;
}

} // namespace

MaintenanceViewModel::MaintenanceViewModel(QObject *parent)
    : QObject(parent)
    , m_memory(new MemoryMonitor(this))
{
    // Connected before the first refresh, so the figures it reads reach `memoryFiguresChanged`.
    watchMemory();
    m_memory->refresh();
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::oneClickTasks())
        m_selected.insert(item.id);
    m_ageClock.setSingleShot(true);
    connect(&m_ageClock, &QTimer::timeout, this, &MaintenanceViewModel::refreshAges);
    // The texts are captured before the timer is armed, so that `refreshAges` has something to
    // compare against.
    m_shownAges = lastRunTexts();
    scheduleAgeRefresh();
}

MaintenanceViewModel::~MaintenanceViewModel()
{
    // Leaving the screen cancels nothing: the engine lives on until its last run has ended,
    // instead of holding the window while a tool finishes.
    if (m_engine && !m_lastRun.isFinished() && QCoreApplication::instance()) {
        // The keeper is owned by the application object, so it outlives this view model. The
        // lambda's copy of the engine pointer keeps the engine alive until the last run's future
        // finishes; deleting the keeper then deletes the watcher and that copy.
        auto *keeper = new QObject(QCoreApplication::instance());
        auto *watcher = new QFutureWatcher<void>(keeper);
        QObject::connect(watcher, &QFutureWatcherBase::finished, keeper, [keeper, engine = m_engine] { keeper->deleteLater(); });
        watcher->setFuture(m_lastRun);
    }
}

void MaintenanceViewModel::setOperations(Operations operations)
{
    m_operations = std::move(operations);
    // Substituted operations can change availability and the clock, so the rows are rebuilt.
    touch();
}

const MaintenanceViewModel::Operations &MaintenanceViewModel::operations()
{
    // Only the missing members are filled. One engine is created on the first need and shared by
    // the three lambdas through copies of the shared pointer. `now` is never filled here; `now()`
    // falls back to the system clock.
    if (!m_operations.runTask || !m_operations.listLocalSnapshots || !m_operations.isAvailable) {
        if (!m_engine)
            m_engine = std::make_shared<MaintenanceEngine>();
        const std::shared_ptr<MaintenanceEngine> engine = m_engine;
        if (!m_operations.runTask)
            m_operations.runTask = [engine](const QString &id) { return engine->runTask(id); };
        if (!m_operations.listLocalSnapshots)
            m_operations.listLocalSnapshots = [engine] { return engine->listLocalSnapshots(); };
        if (!m_operations.isAvailable)
            m_operations.isAvailable = [engine](const QString &id) { return engine->isAvailable(id); };
    }
    return m_operations;
}

QDateTime MaintenanceViewModel::now() const
{
    return m_operations.now ? m_operations.now() : QDateTime::currentDateTime();
}

void MaintenanceViewModel::setMeminfoPath(const QString &path)
{
    // Deleting the old monitor also drops its connections, and the new one is wired before its
    // first refresh. Both signals fire even when the new source reports the same values.
    delete m_memory;
    m_memory = new MemoryMonitor(path, this);
    watchMemory();
    m_memory->refresh();
    emit memoryChanged();
    emit memoryFiguresChanged();
}

void MaintenanceViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

void MaintenanceViewModel::setVolumeInfo(VolumeInfo *info)
{
    if (m_volumeInfo == info)
        return;
    // The old source is disconnected so that its capacity changes stop reaching this object.
    if (m_volumeInfo)
        disconnect(m_volumeInfo, nullptr, this, nullptr);
    m_volumeInfo = info;
    if (info)
        connect(info, &VolumeInfo::capacityChanged, this, &MaintenanceViewModel::storageFiguresChanged);
    emit volumeInfoChanged();
    emit storageFiguresChanged();
}

void MaintenanceViewModel::watchMemory()
{
    for (auto signal : {&MemoryMonitor::totalBytesChanged, &MemoryMonitor::freeBytesChanged, &MemoryMonitor::activeBytesChanged,
                        &MemoryMonitor::inactiveBytesChanged, &MemoryMonitor::wiredBytesChanged,
                        &MemoryMonitor::compressedBytesChanged})
        connect(m_memory, signal, this, &MaintenanceViewModel::memoryFiguresChanged);
}

QVariantMap MaintenanceViewModel::memoryFigures() const
{
    const auto usage = MaintenancePresentation::memoryUsage(m_memory->usedBytes(), m_memory->totalBytes());
    return {{QStringLiteral("percent"), usage.percent},
            {QStringLiteral("isHigh"), usage.isHigh},
            {QStringLiteral("inUse"), m_memory->usedBytes()},
            {QStringLiteral("cached"), m_memory->inactiveBytes()},
            {QStringLiteral("free"), m_memory->freeBytes()},
            {QStringLiteral("total"), m_memory->totalBytes()}};
}

QVariantMap MaintenanceViewModel::storageFigures() const
{
    // With no volume info or no capacity, the split keeps its defaults (total 1) and `hasCapacity`
    // is false.
    std::optional<VolumeCapacity> capacity = m_volumeInfo ? m_volumeInfo->capacity() : std::nullopt;
    const auto split = capacity ? MaintenancePresentation::storageSplit(capacity->totalCapacity, capacity->availableCapacity,
                                                                        capacity->availableForImportant)
                                : MaintenancePresentation::storageSplit(std::nullopt, 0, 0);
    return {{QStringLiteral("hasCapacity"), capacity.has_value()},
            {QStringLiteral("used"), split.used},
            {QStringLiteral("purgeable"), split.purgeable},
            {QStringLiteral("free"), split.free},
            {QStringLiteral("total"), split.total},
            {QStringLiteral("purgeableIsLarge"), MaintenancePresentation::purgeableIsLarge(split.purgeable)}};
}

QString MaintenanceViewModel::snapshotLine() const
{
    return MaintenancePresentation::snapshotLine(isLoadingSnapshots(), m_localSnapshots.size());
}

QVariantList MaintenanceViewModel::barWidths(double width, double firstBytes, double secondBytes, double total) const
{
    // QML numbers arrive as doubles and are truncated to whole bytes. Each part is then raised to
    // at least 2, so the sum can exceed `width`.
    const auto w = MaintenancePresentation::barWidths(width, qint64(firstBytes), qint64(secondBytes), qint64(total));
    return {std::max(w.first, 2.0), std::max(w.second, 2.0), std::max(w.third, 2.0)};
}

void MaintenanceViewModel::touch()
{
    // The shown texts are recomputed before `tasksChanged`, so the rows and `m_shownAges` come
    // from the same clock reading.
    ++m_revision;
    m_shownAges = lastRunTexts();
    emit tasksChanged();
    scheduleAgeRefresh();
}

// Last runs

QStringList MaintenanceViewModel::lastRunTexts() const
{
    QStringList texts;
    // One clock reading serves every task, so all texts agree. The list is in catalogue order,
    // which is the order `refreshAges` compares them in.
    const QDateTime clock = now();
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue())
        texts << MaintenancePresentation::lastRunText(MaintenanceLastRun::lastRunDate(item.id), clock);
    return texts;
}

void MaintenanceViewModel::scheduleAgeRefresh()
{
    const QDateTime clock = now();
    std::optional<qint64> soonest;
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue()) {
        if (const auto holds = MaintenancePresentation::lastRunTextHoldsFor(MaintenanceLastRun::lastRunDate(item.id), clock))
            soonest = std::min(soonest.value_or(*holds), *holds);
    }
    if (!soonest) {
        // When no task has ever run, no text can change with time, so no timer is left running.
        m_ageClock.stop();
        return;
    }
    // At least once a minute, so that a clock set anew or a machine woken from sleep is caught
    // up with soon; never a busy loop, whatever the clock says.
    m_ageClock.start(int(std::clamp<qint64>(*soonest, 50, 60'000)));
}

void MaintenanceViewModel::refreshAges()
{
    // A timer may wake a little early: the rows change only once a text does.
    if (lastRunTexts() != m_shownAges)
        touch();
    else
        scheduleAgeRefresh();
}

// Filters

QString MaintenanceViewModel::filterTitle(TaskFilter filter)
{
    switch (filter) {
    case TaskFilter::All: return QStringLiteral("All Tasks");
    case TaskFilter::Recommended: return QStringLiteral("Recommended");
    case TaskFilter::Memory: return QStringLiteral("Memory & RAM");
    case TaskFilter::Storage: return QStringLiteral("Storage & Disk");
    case TaskFilter::System: return QStringLiteral("System Services");
    case TaskFilter::Network: return QStringLiteral("Network & DNS");
    }
    return {};
}

// Keeps catalogue order, so every filter lists tasks in the same relative order.
QList<MaintenanceTaskItem> MaintenanceViewModel::tasksFor(TaskFilter filter)
{
    using Category = MaintenanceTaskItem::TaskCategory;
    QList<MaintenanceTaskItem> out;
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue()) {
        bool keep = false;
        switch (filter) {
        case TaskFilter::All: keep = true; break;
        case TaskFilter::Recommended: keep = item.isRecommended; break;
        case TaskFilter::Memory: keep = item.category == Category::memory; break;
        case TaskFilter::Storage: keep = item.category == Category::storage; break;
        case TaskFilter::System: keep = item.category == Category::system; break;
        case TaskFilter::Network: keep = item.category == Category::network; break;
        }
        if (keep)
            out << item;
    }
    return out;
}

// Only the filter signal fires; the rows themselves are unchanged, so `touch()` is not needed.
void MaintenanceViewModel::setActiveFilter(TaskFilter filter)
{
    if (m_activeFilter == filter)
        return;
    m_activeFilter = filter;
    emit activeFilterChanged();
}

QStringList MaintenanceViewModel::filteredTaskIds() const
{
    QStringList ids;
    for (const MaintenanceTaskItem &item : tasksFor(m_activeFilter))
        ids << item.id;
    return ids;
}

QVariantList MaintenanceViewModel::filters() const
{
    QVariantList out;
    for (TaskFilter filter : {TaskFilter::All, TaskFilter::Recommended, TaskFilter::Memory, TaskFilter::Storage,
                              TaskFilter::System, TaskFilter::Network})
        out << QVariantMap{{QStringLiteral("filter"), QVariant::fromValue(filter)},
                           {QStringLiteral("title"), filterTitle(filter)},
                           {QStringLiteral("count"), taskCount(filter)}};
    return out;
}

// Selection and rows

QStringList MaintenanceViewModel::selectedTaskIds() const
{
    QStringList ids;
    for (const MaintenanceTaskItem &item : selectedTasks())
        ids << item.id;
    return ids;
}

QStringList MaintenanceViewModel::runningTaskIds() const
{
    return sortedByCatalogue(m_running);
}

bool MaintenanceViewModel::isAvailable(const QString &id) const
{
    if (!MaintenanceTaskItem::find(id))
        return false;
    // `operations()` may create the engine and fill members, hence the const_cast. Unknown ids are
    // rejected first, without touching the engine.
    auto &ops = const_cast<MaintenanceViewModel *>(this)->operations();
    return ops.isAvailable(id);
}

std::optional<MaintenanceViewModel::TaskResult> MaintenanceViewModel::result(const QString &id) const
{
    // Empty until the task has finished once in this view model's lifetime; later runs overwrite
    // the entry.
    const auto it = m_results.constFind(id);
    if (it == m_results.cend())
        return std::nullopt;
    return *it;
}

QList<MaintenanceTaskItem> MaintenanceViewModel::selectedTasks() const
{
    QList<MaintenanceTaskItem> out;
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue())
        if (isSelected(item.id))
            out << item;
    return out;
}

QString MaintenanceViewModel::selectionCountText() const
{
    return MaintenancePresentation::counted(selectedTasks().size(), QStringLiteral("Task")) + QStringLiteral(" Selected");
}

QString MaintenanceViewModel::pipelineButtonText() const
{
    if (m_batchRunning)
        return QStringLiteral("Running Pipeline...");
    return QStringLiteral("Run ") + MaintenancePresentation::counted(selectedTasks().size(), QStringLiteral("Maintenance Task"));
}

bool MaintenanceViewModel::canRunPipeline() const
{
    // Any running task, whether single or part of a batch, blocks a new pipeline.
    return !m_batchRunning && m_running.isEmpty() && !selectedTasks().isEmpty();
}

QVariantMap MaintenanceViewModel::task(const QString &id) const
{
    const std::optional<MaintenanceTaskItem> item = MaintenanceTaskItem::find(id);
    if (!item)
        return {};
    QVariantMap row{{QStringLiteral("id"), item->id},
                    {QStringLiteral("title"), item->title},
                    {QStringLiteral("description"), item->description},
                    {QStringLiteral("systemImage"), item->systemImage},
                    {QStringLiteral("color"), item->color},
                    {QStringLiteral("isRecommended"), item->isRecommended},
                    {QStringLiteral("estimatedDuration"), item->estimatedDuration},
                    {QStringLiteral("isAvailable"), isAvailable(id)},
                    {QStringLiteral("isRunning"), m_running.contains(id)},
                    {QStringLiteral("isSelected"), isSelected(id)},
                    {QStringLiteral("lastRunText"), MaintenancePresentation::lastRunText(MaintenanceLastRun::lastRunDate(id), now())}};
    const std::optional<TaskResult> last = result(id);
    row.insert(QStringLiteral("hasResult"), last.has_value());
    if (last) {
        row.insert(QStringLiteral("resultIsSuccess"), last->isSuccess);
        row.insert(QStringLiteral("resultWasRefused"), last->wasRefused);
        // The delta metric is preferred to the summary when the task reported one.
        row.insert(QStringLiteral("resultText"), last->deltaMetric.value_or(last->summary));
    }
    return row;
}

void MaintenanceViewModel::toggleSelection(const QString &id)
{
    // Unavailable and unknown ids cannot be toggled. `remove` returns false when the id was
    // absent, which turns the call into an insert.
    if (!isAvailable(id))
        return;
    if (!m_selected.remove(id))
        m_selected.insert(id);
    touch();
}

void MaintenanceViewModel::selectRecommended()
{
    m_selected.clear();
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::oneClickTasks())
        m_selected.insert(item.id);
    touch();
}

void MaintenanceViewModel::selectAll()
{
    m_selected.clear();
    // Every catalogue id is selected, including unavailable ones; `runPipeline` drops those before
    // running.
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue())
        m_selected.insert(item.id);
    touch();
}

void MaintenanceViewModel::deselectAll()
{
    m_selected.clear();
    touch();
}

// Diagnostics

void MaintenanceViewModel::refreshDiagnostics()
{
    m_memory->refresh();
    if (m_volumeInfo)
        m_volumeInfo->refresh();
    reloadSnapshots();
}

void MaintenanceViewModel::reloadSnapshots()
{
    // A counter rather than a flag, so overlapping reloads keep the loading state until the last
    // one ends.
    ++m_loadingSnapshots;
    emit snapshotsChanged();
    FutureResult::whenFinished(this, operations().listLocalSnapshots(), [this](std::optional<QStringList> names) {
        // A load that gives no result leaves an empty list, which reads as zero snapshots.
        m_localSnapshots = names.value_or(QStringList());
        --m_loadingSnapshots;
        emit snapshotsChanged();
    });
}

void MaintenanceViewModel::refreshAfterTask(const QString &id)
{
    // Only these two tasks change figures the screen shows, so only they trigger a re-read.
    if (id == QLatin1String("free_ram")) {
        m_memory->refresh();
    } else if (id == QLatin1String("thin_snapshots")) {
        if (m_volumeInfo)
            m_volumeInfo->refresh();
        reloadSnapshots();
    }
}

// Runs

MaintenanceViewModel::TaskResult MaintenanceViewModel::failureResult(const QString &id, const QString &title,
                                                                     const QString &description, const QDateTime &now)
{
    TaskResult failure;
    failure.taskID = id;
    failure.title = title;
    failure.summary = QStringLiteral("Error: ") + description;
    failure.detailedLogs = {QStringLiteral("Error executing task: ") + description};
    failure.timestamp = now;
    failure.isSuccess = false;
    return failure;
}

void MaintenanceViewModel::run(const QString &id, const QString &failureTitle,
                               std::function<void(const TaskResult &, bool returned)> done)
{
    // The running mark and `touch()` come before the task starts, so the row shows it running.
    // `m_lastRun` is what the destructor waits on.
    m_running.insert(id);
    touch();
    const QFuture<TaskResult> future = operations().runTask(id);
    m_lastRun = QFuture<void>(future);
    if (m_recorder)
        m_recorder->follow(CleanCategory::maintenance, future);
    auto *watcher = new QFutureWatcher<TaskResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, failureTitle, done = std::move(done)] {
        watcher->deleteLater();
        QFuture<TaskResult> finished = watcher->future();
        TaskResult stored;
        bool returned = false;
        try {
            finished.waitForFinished(); // rethrows what the engine failed with
            // A cancelled future or one that produced no result is recorded as a failure with the
            // cancellation text.
            if (finished.isCanceled() || finished.resultCount() == 0) {
                stored = failureResult(id, failureTitle, QStringLiteral("The task was cancelled."), now());
            } else {
                stored = finished.result();
                returned = true;
            }
        } catch (const MaintenanceError &error) {
            stored = failureResult(id, failureTitle, error.localizedDescription(), now());
        } catch (const std::exception &error) {
            stored = failureResult(id, failureTitle, QString::fromLocal8Bit(error.what()), now());
        } catch (...) {
            stored = failureResult(id, failureTitle, QStringLiteral("Unknown error"), now());
        }
        // Every outcome is stored, including failures, so the log sheet can show why a run failed.
        m_results.insert(id, stored);
        // A task with nothing installed to run did not run: no last run is recorded.
        if (returned && !stored.isUnavailable) {
            MaintenanceLastRun::save(id, now());
            emit taskFinished(id, stored.isSuccess);
            refreshAfterTask(id);
        }
        // The running mark clears and the rows refresh before `done`, so a pipeline's next task
        // sees a settled state.
        m_running.remove(id);
        touch();
        done(stored, returned);
    });
    watcher->setFuture(future);
}

void MaintenanceViewModel::runSingleTask(const QString &id)
{
    // The buttons are disabled in these cases; a call that slips through does nothing.
    if (m_running.contains(id) || m_batchRunning || !isAvailable(id))
        return;
    // A single run uses the id as the failure title; pipeline runs use the task's title.
    run(id, id, [](const TaskResult &, bool) {});
}

void MaintenanceViewModel::runSelectedPipeline()
{
    if (!canRunPipeline())
        return;
    runPipeline(selectedTasks());
}

void MaintenanceViewModel::runPipeline(const QList<MaintenanceTaskItem> &tasks)
{
    // Tasks that are not available are dropped up front, so `m_batchTotal` counts only what will
    // run.
    QList<MaintenanceTaskItem> runnable;
    for (const MaintenanceTaskItem &item : tasks)
        if (isAvailable(item.id))
            runnable << item;
    if (runnable.isEmpty() || m_batchRunning)
        return;
    m_batchRunning = true;
    // A cancel left over from a previous batch is cleared here.
    m_cancelRequested = false;
    m_batchTotal = int(runnable.size());
    m_batchCompleted = 0;
    emit batchChanged();
    touch();
    runNextInPipeline(runnable, 0);
}

void MaintenanceViewModel::runNextInPipeline(QList<MaintenanceTaskItem> tasks, int index)
{
    // Cancellation is checked only between tasks: the task already running finishes, and the batch
    // ends before the next one starts.
    if (index >= tasks.size() || m_cancelRequested) {
        m_batchRunning = false;
        m_currentBatchTaskTitle.clear();
        emit batchChanged();
        touch();
        return;
    }
    const MaintenanceTaskItem item = tasks.at(index);
    m_currentBatchTaskTitle = item.title;
    emit batchChanged();
    // The list is copied into the callback, so the next task starts only after the previous one
    // has stored its result.
    run(item.id, item.title, [this, tasks, index](const TaskResult &, bool) {
        ++m_batchCompleted;
        emit batchChanged();
        runNextInPipeline(tasks, index + 1);
    });
}

void MaintenanceViewModel::cancelPipeline()
{
    if (m_cancelRequested)
        return;
    // Only raises the flag; nothing running is stopped. A second call changes nothing.
    m_cancelRequested = true;
    emit batchChanged();
}

// Log sheet

void MaintenanceViewModel::inspectResult(const QString &id)
{
    // A copy of the stored result: later runs do not change the open sheet. An id with no result
    // leaves it empty, and the signal still fires.
    m_inspected = result(id);
    emit inspectedResultChanged();
}

void MaintenanceViewModel::dismissResult()
{
    if (!m_inspected)
        return;
    m_inspected.reset();
    emit inspectedResultChanged();
}

QVariantMap MaintenanceViewModel::inspectedResultValue() const
{
    if (!m_inspected)
        return {};
    QVariantList lines;
    for (const QString &line : m_inspected->detailedLogs) {
        // The tone is passed to QML as one of three strings: "success", "problem" or "plain".
        const auto tone = MaintenancePresentation::logTone(line);
        lines << QVariantMap{{QStringLiteral("text"), line},
                             {QStringLiteral("tone"), tone == MaintenancePresentation::LogTone::success ? QStringLiteral("success")
                                                      : tone == MaintenancePresentation::LogTone::problem ? QStringLiteral("problem")
                                                                                                          : QStringLiteral("plain")}};
    }
    return {{QStringLiteral("title"), m_inspected->title},
            {QStringLiteral("summary"), m_inspected->summary},
            {QStringLiteral("deltaMetric"), m_inspected->deltaMetric.value_or(QString())},
            {QStringLiteral("isSuccess"), m_inspected->isSuccess},
            {QStringLiteral("lines"), lines}};
}

QString MaintenanceViewModel::inspectedLogText() const
{
    // Without an inspected result there is nothing to copy, so the text is empty.
    return m_inspected ? MaintenancePresentation::logText(*m_inspected) : QString();
}
