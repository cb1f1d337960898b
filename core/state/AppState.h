#pragma once

#include "core/models/CleanCategory.h"
#include "core/platform/Volumes.h"
#include "core/services/PermissionMonitor.h"
#include "core/services/UpdateChecker.h"
#include "core/services/VolumeInfo.h"
#include "core/state/FullScanEngines.h"
#include "core/state/ReclaimRecorder.h"
#include "core/state/ScanStats.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <optional>

class QTimer;

// The one application-wide state: the sidebar selection, the long-lived services (file access,
// volumes, updates), the reclaimable bytes per category and in total, the lifetime total of
// reclaimed bytes (kept in the preferences), and the four-stage full scan.
//
// Main thread only. The scan runs its stages one after another on the engines' own threads
// and takes each stage's figures back on the main thread. Every scan carries a generation: a
// stage that returns after a newer scan has started writes nothing. Cancelling marks the scan;
// a stage already running still records its figures (the engines do not stop mid-way), and
// nothing after it starts.
class AppState : public QObject
{
    Q_OBJECT
    // A CleanCategory value in declaration order, or -1 for no selection.
    Q_PROPERTY(int selectedCategory READ selectedCategoryIndex WRITE setSelectedCategoryIndex NOTIFY selectedCategoryChanged)
    Q_PROPERTY(PermissionMonitor *permissions READ permissions CONSTANT)
    Q_PROPERTY(VolumeInfo *volumeInfo READ volumeInfo CONSTANT)
    Q_PROPERTY(UpdateChecker *updateChecker READ updateChecker CONSTANT)
    // Where screens hand their clean-ups, so that what they free is recorded even after they close.
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder CONSTANT)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(qint64 totalReclaimableBytes READ totalReclaimableBytes NOTIFY totalReclaimableBytesChanged)
    // Category title -> bytes, only for categories measured so far.
    Q_PROPERTY(QVariantMap categoryBytes READ categoryBytesValue NOTIFY categoryBytesChanged)
    Q_PROPERTY(bool hasCompletedInitialScan READ hasCompletedInitialScan NOTIFY hasCompletedInitialScanChanged)
    Q_PROPERTY(ScanStats scanStats READ scanStats NOTIFY scanStatsChanged)
    Q_PROPERTY(qint64 lifetimeBytesReclaimed READ lifetimeBytesReclaimed NOTIFY lifetimeBytesReclaimedChanged)

public:
    static QString lifetimeBytesKey() { return QStringLiteral("historicalLifetimeBytesReclaimed"); }
    static constexpr int tickerIntervalMs = 100;

    // One row of the full scan.
    struct Stage {
        CleanCategory category;
        QString name;
        QString pathLabel;
        double progressAtStart;
        double progressAtEnd;
    };
    static const QList<Stage> &stages();

    explicit AppState(FullScanEngines engines = FullScanEngines::standard(),
                      Volumes::Source volumes = Volumes::Source::system(),
                      PermissionMonitor::Probe probe = PermissionMonitor::Probe::system(), QObject *parent = nullptr);
    ~AppState() override;

    std::optional<CleanCategory> selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(std::optional<CleanCategory> category);
    int selectedCategoryIndex() const;
    void setSelectedCategoryIndex(int index);

    PermissionMonitor *permissions() const { return m_permissions; }
    VolumeInfo *volumeInfo() const { return m_volumeInfo; }
    UpdateChecker *updateChecker() const { return m_updateChecker; }
    ReclaimRecorder *reclaimRecorder() const { return m_reclaimRecorder; }

    bool isScanning() const { return m_isScanning; }
    qint64 totalReclaimableBytes() const { return m_totalReclaimableBytes; }
    const QHash<CleanCategory, qint64> &categoryBytes() const { return m_categoryBytes; }
    QVariantMap categoryBytesValue() const;
    // What the latest full scan found for `category` that it counted under another category,
    // whose stage found the same folders first (an application's caches are the Caches stage's):
    // its `categoryBytes` figure leaves these bytes out. Empty until the category's stage ends.
    QHash<CleanCategory, qint64> bytesCountedElsewhere(CleanCategory category) const
    {
        return m_countedElsewhere.value(category);
    }
    // Of the App Uninstaller's figure and what it leaves to others, the part that removed
    // applications left behind, as the orphans' banner sums it; unknown until the stage ends,
    // and again once a clean-up took bytes from the figure.
    std::optional<qint64> orphanLeftoverBytes() const { return m_orphanLeftoverBytes; }
    bool hasCompletedInitialScan() const { return m_hasCompletedInitialScan; }
    const ScanStats &scanStats() const { return m_scanStats; }

    // Read from the preferences on every call: 0 when absent or not a number.
    qint64 lifetimeBytesReclaimed() const;

    // Starts the full scan; does nothing while one runs.
    Q_INVOKABLE void startScan();
    Q_INVOKABLE void cancelScan();
    // The exclusion list has changed: the figures of the four stages, whose walks leave what it
    // names out, are measured again by their stages as a new scan would measure them (a category
    // not measured yet stays so). While a scan runs, that happens once it has ended; a scan
    // started meanwhile owns the figures, and only the latest measurement counts.
    void followExclusionChange();
    // A clean-up or a move to the Trash handed to the reclaim recorder has ended: what it took
    // may be what another stage lists (an application's cache folder, the Trash that the moves
    // fill, the files a Trash entry shared with a package store), so the four figures are
    // measured again as after an exclusion change. Smart Clean measures its three itself.
    void followRemoval(CleanCategory category);

    // The first three stages measured again outside a full scan (Smart Clean's analysis and its
    // rescans, an exclusion change): each counted as the scan counts it, against the stages
    // before it, so that a folder that rows of two stages list, or a file whose names lie in rows
    // of two stages, counts where the scan counts it. A stage without totals keeps its figure and
    // counts nothing for the stages after it. Once all three are given, the applications' stage
    // is measured again and counted after them.
    struct MeasuredStages {
        std::optional<ScanStageTotals> caches;
        std::optional<ScanStageTotals> developer;
        std::optional<ScanStageTotals> trash;
    };
    void takeMeasuredStages(const MeasuredStages &measured);

    void updateCategoryBytes(CleanCategory category, qint64 bytes);
    Q_INVOKABLE void updateCategoryBytes(int category, qint64 bytes);
    // Records bytes a clean-up freed: the lifetime total grows, the category's figure falls
    // (never below 0) and the volume figures are read again. Nothing for a count of 0 or less.
    // What the clean-up took from other stages' figures is measured once it has ended
    // (followRemoval).
    void recordReclaimed(CleanCategory category, qint64 bytes);
    // Adds `bytes` to the stored lifetime total as it is stored at this moment (another instance
    // may have added to it), stopping at the limit of the type. False when it could not be stored.
    static bool addToLifetimeTotal(qint64 bytes);
    Q_INVOKABLE void recordReclaimed(int category, qint64 bytes);

signals:
    void selectedCategoryChanged();
    void isScanningChanged();
    void totalReclaimableBytesChanged();
    void categoryBytesChanged();
    void hasCompletedInitialScanChanged();
    void scanStatsChanged();
    void lifetimeBytesReclaimedChanged();

private:
    void setIsScanning(bool value);
    void setHasCompletedInitialScan(bool value);
    void runStage(quint64 generation, int index);
    void finishStage(quint64 generation, int index, ScanStageTotals totals);
    // A stage's figure as counted after the stages before it.
    struct StageCount {
        qint64 bytes = 0;
        QHash<CleanCategory, qint64> elsewhere; // what it found that an earlier stage counted, by its category
    };
    // Adds a stage's folders to `counted` and returns its count.
    static StageCount countStage(DistinctBytes &counted, CleanCategory category, const ScanStageTotals &totals);
    // Sets a measured stage's figure and what it left to others.
    void setStageFigure(CleanCategory category, const StageCount &count);
    // The figures measured so far are measured again by their stages, as a new scan would
    // measure them; once the running scan has ended, when one runs.
    void measureStagesAgain();
    // Writes the first three stages' figures (takeMeasuredStages) and keeps what they counted.
    void takeStages(const MeasuredStages &measured);
    // The applications' figure measured again and counted after the first three stages as they
    // were last taken; nothing while a scan runs or before the stage was first measured.
    void measureApplicationsAgain();
    // The applications stage's figures of what the engine found.
    static ScanStageTotals applicationTotals(const QList<ApplicationFootprint> &apps);
    void finishScan();
    void tick();
    void stopTicker();
    template <typename T, typename Done>
    void whenFinished(const QFuture<T> &future, Done done);

    FullScanEngines m_engines;
    std::optional<CleanCategory> m_selectedCategory;
    PermissionMonitor *m_permissions = nullptr;
    VolumeInfo *m_volumeInfo = nullptr;
    UpdateChecker *m_updateChecker = nullptr;
    ReclaimRecorder *m_reclaimRecorder = nullptr;
    bool m_isScanning = false;
    qint64 m_totalReclaimableBytes = 0;
    QHash<CleanCategory, qint64> m_categoryBytes;
    QHash<CleanCategory, QHash<CleanCategory, qint64>> m_countedElsewhere;
    std::optional<qint64> m_orphanLeftoverBytes;
    bool m_hasCompletedInitialScan = false;
    ScanStats m_scanStats;

    quint64 m_generation = 0;   // of the latest scan started
    DistinctBytes m_counted;    // what the stages of the latest scan counted, so that no byte counts twice
    bool m_cancelled = false;   // the latest scan was cancelled
    quint64 m_measuredAgain = 0;        // of the latest measurement outside a scan
    quint64 m_applicationsMeasured = 0; // of the latest measurement of the applications outside a scan
    DistinctBytes m_firstStagesCounted; // what the first three stages counted as they were last taken
    bool m_measureAgainAfterScan = false; // once the running scan ends
    QElapsedTimer m_clock;      // monotonic, from the latest scan's start
    QTimer *m_ticker = nullptr;
    QFuture<void> m_runningStage; // the latest stage's work, stopped when the state goes
};
