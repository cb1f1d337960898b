#pragma once

#include "core/models/DuplicateGroup.h"
#include "core/models/ScanProgress.h"
#include "viewmodels/duplicates/DuplicateGroupListModel.h"
#include "viewmodels/duplicates/DuplicateMarks.h"
#include "viewmodels/duplicates/DuplicateMoves.h"
#include "viewmodels/duplicates/DuplicatePresentation.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class DirectoryCrawler;
class DuplicateDetector;

// The state of the Duplicates screen: the groups of identical files that the last scan found
// in the user's Downloads, Documents, Desktop and Pictures, the stage of a running scan, the
// copies marked to go to the Trash and the keep rule that marks them, and the search text, kind
// and folder filters and sort order through which the screen lists the groups, with what follows
// from them (the listed groups, the wasted bytes, the marked total, the wasted bytes by kind).
//
// A scan walks the folders, keeps the files larger than 1024 bytes and runs the duplicate
// detector over them; the screen follows its stages. The moves to the Trash run off the main
// thread and never take a group's last copy, nor a copy that changed after the scan compared it.
// Nothing of this screen is recorded as reclaimed; the moves are handed to the reclaim recorder,
// so that the Trash's figure is measured again.
//
// Main thread only. Scans follow the shared OperationTracker rules: the latest started wins and
// a superseded scan is cancelled, walk and detection alike; destroying the model cancels a
// running scan. A move to the Trash runs to its end and leaves nothing selected; what it could
// not move stays listed, unmarked, its row saying why until a rescan, and is shown through
// `cleanupReport`.
class DuplicatesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isMoving READ isMoving NOTIFY isMovingChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    // The folders a scan walks: the user's standard folders that resolve; fixtures set their own.
    Q_PROPERTY(QStringList scanDirectories READ scanDirectories WRITE setScanDirectories NOTIFY scanDirectoriesChanged)
    Q_PROPERTY(Stage currentStage READ currentStage NOTIFY currentStageChanged)
    Q_PROPERTY(QString scanningTitle READ scanningTitle NOTIFY currentStageChanged)
    // A fraction while a scan runs and has reached a stage; undefined otherwise.
    Q_PROPERTY(QVariant stageProgress READ stageProgress NOTIFY stageProgressChanged)
    // The stage's status line, empty before the first stage.
    Q_PROPERTY(QString stageDescription READ stageDescription NOTIFY currentStageChanged)

    Q_PROPERTY(KeepStrategy keepStrategy READ keepStrategy WRITE setKeepStrategy NOTIFY keepStrategyChanged)
    Q_PROPERTY(QString keepStrategyTitle READ keepStrategyTitle NOTIFY keepStrategyChanged)
    Q_PROPERTY(QStringList keepStrategyTitles READ keepStrategyTitles CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(KindFilter kindFilter READ kindFilter WRITE setKindFilter NOTIFY kindFilterChanged)
    Q_PROPERTY(QString kindFilterTitle READ kindFilterTitle NOTIFY kindFilterChanged)
    Q_PROPERTY(QString kindFilterColor READ kindFilterColor NOTIFY kindFilterChanged)
    Q_PROPERTY(LocationFilter locationFilter READ locationFilter WRITE setLocationFilter NOTIFY locationFilterChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)

    Q_PROPERTY(DuplicateGroupListModel *groups READ groups CONSTANT)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY groupsChanged)
    Q_PROPERTY(qint64 totalWastedSpace READ totalWastedSpace NOTIFY groupsChanged)
    // [{id, kind (a KindFilter), title, colorName, wastedBytes, groupCount, percentText, help}].
    Q_PROPERTY(QVariantList kindSlices READ kindSliceValues NOTIFY groupsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // What the marked copies free once the Trash is emptied: copies whose files keep a name
    // elsewhere count nothing, and are `selectedSharedSize` instead.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedSharedSize READ selectedSharedSize NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionChanged)
    Q_PROPERTY(QString trashTitle READ trashTitle NOTIFY selectionChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    // Where moves to the Trash are handed, so that the figures they change are measured again
    // (App.state.reclaimRecorder); nothing is recorded for them.
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)

public:
    // ScanProgress::Stage, with a value for "no stage yet".
    enum class Stage { NoStage, Enumerating, GroupingBySize, PartialHashing, FullHashing, CloneDetection, Analyzing };
    Q_ENUM(Stage)
    // DuplicateKeepStrategy in menu order.
    enum class KeepStrategy { KeepNewest, KeepOldest, KeepFirst, Manual };
    Q_ENUM(KeepStrategy)
    // Every kind, or one of FileItem::Kind in its order.
    enum class KindFilter { AllKinds, DiskImages, Archives, Videos, Audio, Documents, Images, Applications, Folders, Other };
    Q_ENUM(KindFilter)
    enum class LocationFilter { AllFolders, DownloadsFolder, DocumentsFolder, DesktopFolder, PicturesFolder };
    Q_ENUM(LocationFilter)
    enum class SortOrder { WastedSpaceDesc, WastedSpaceAsc, FileCountDesc, NameAZ };
    Q_ENUM(SortOrder)

    static std::optional<FileItem::Kind> kind(KindFilter filter);
    static KindFilter kindFilterFor(std::optional<FileItem::Kind> kind);
    static DuplicateKeepStrategy strategy(KeepStrategy strategy) { return DuplicateKeepStrategy(int(strategy)); }
    static KeepStrategy keepStrategyFor(DuplicateKeepStrategy strategy) { return KeepStrategy(int(strategy)); }

    // What the model asks of its engines; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<ScanProgress>(const QStringList &roots)> walk;
        std::function<QFuture<ScanProgress>(const QList<FileItem> &files)> detect;
        // The groups of the last detection that completed.
        std::function<QList<DuplicateGroup>()> finalResults;
        std::function<QFuture<DuplicateMoves::Outcome>(const QList<DuplicateMoves::GroupMove> &moves)> moveToTrash;
    };

    explicit DuplicatesViewModel(QObject *parent = nullptr);
    ~DuplicatesViewModel() override;

    // The user's Downloads, Documents, Desktop and Pictures, those that resolve to a folder of
    // their own (one that resolves to the home folder itself counts as unresolved).
    static QStringList standardScanDirectories();

    // Replaces the engines' operations (the model's own engines are then never made).
    void setOperations(Operations operations);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isMoving() const { return m_tracker->isCleaning(); }
    bool hasScanned() const { return m_hasScanned; }
    QStringList scanDirectories() const { return m_scanDirectories; }
    void setScanDirectories(const QStringList &directories);

    std::optional<ScanProgress::Stage> currentStageValue() const { return m_currentStage; }
    Stage currentStage() const { return m_currentStage ? Stage(int(*m_currentStage) + 1) : Stage::NoStage; }
    std::optional<double> stageProgressValue() const;
    std::optional<QString> stageDescriptionValue() const;
    QVariant stageProgress() const;
    QString stageDescription() const { return stageDescriptionValue().value_or(QString()); }
    QString scanningTitle() const { return DuplicatePresentation::scanningTitle(m_currentStage); }

    DuplicateKeepStrategy keepStrategyValue() const { return m_marks.strategy(); }
    KeepStrategy keepStrategy() const { return keepStrategyFor(m_marks.strategy()); }
    void setKeepStrategy(KeepStrategy strategy);
    QString keepStrategyTitle() const { return DuplicateKeepStrategies::rawValue(m_marks.strategy()); }
    static QStringList keepStrategyTitles();

    QString searchText() const { return m_filters.searchText; }
    void setSearchText(const QString &text);
    std::optional<FileItem::Kind> kindFilterValue() const { return m_filters.kind; }
    void setKindFilterValue(std::optional<FileItem::Kind> kind);
    KindFilter kindFilter() const { return kindFilterFor(m_filters.kind); }
    void setKindFilter(KindFilter filter) { setKindFilterValue(kind(filter)); }
    QString kindFilterTitle() const;
    QString kindFilterColor() const;
    DuplicatePresentation::LocationFilter locationFilterValue() const { return m_filters.location; }
    LocationFilter locationFilter() const { return LocationFilter(int(m_filters.location)); }
    void setLocationFilter(LocationFilter filter);
    DuplicatePresentation::SortOrder sortOrderValue() const { return m_sortOrder; }
    SortOrder sortOrder() const { return SortOrder(int(m_sortOrder)); }
    void setSortOrder(SortOrder order);
    QString sortOrderTitle() const { return DuplicatePresentation::sortOrderRawValue(m_sortOrder); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);
    static QStringList sortOrderTitles();

    const QList<DuplicateGroup> &duplicateGroups() const { return m_groups; }
    QList<DuplicateGroup> filteredGroups() const;
    DuplicateGroupListModel *groups() const { return m_rows; }
    int groupCount() const { return int(m_groups.size()); }
    int filteredCount() const { return m_rows->count(); }
    qint64 totalWastedSpace() const { return DuplicatePresentation::totalWastedSpace(m_groups); }
    QList<DuplicatePresentation::KindSlice> kindSlices() const { return DuplicatePresentation::kindSlices(m_groups); }
    QVariantList kindSliceValues() const;
    const QSet<QUuid> &selectedIDs() const { return m_marks.ids(); }
    int selectedCount() const { return m_marks.count(); }
    qint64 selectedSize() const { return selectedFreeing().bytes; }
    qint64 selectedSharedSize() const { return selectedFreeing().shared; }
    QString selectionSummary() const;
    QString trashTitle() const;
    ScreenContent::State contentState() const { return m_contentState; }
    QString filteredEmptyDescription() const { return DuplicatePresentation::filteredEmptyDescription(m_filters.searchText); }
    CleanupReport *cleanupReport() const { return m_report; }
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);
    // Whether this is the copy its group keeps (marking it is refused).
    bool isKeptCopy(const QUuid &fileId) const;

    // Starts a scan (cancelling a running one): the groups, the marks and the stage are cleared,
    // and the groups found are marked by the keep rule. Does nothing while a move runs.
    Q_INVOKABLE void findDuplicates();
    // Marks every copy but the kept one in every group, by the keep rule.
    Q_INVOKABLE void applyKeepStrategy();
    // The strategy menu: sets the keep rule and applies it, also when it did not change.
    Q_INVOKABLE void selectStrategy(KeepStrategy strategy);
    Q_INVOKABLE void applyStrategyToGroup(const QString &groupId, KeepStrategy strategy);
    void applyStrategyToGroup(const QUuid &groupId, DuplicateKeepStrategy strategy);
    // Marks or unmarks one copy; marking the copy its group keeps is refused (markRefused).
    Q_INVOKABLE void toggleSelection(const QString &fileId);
    DuplicateMarks::Toggle toggleSelection(const QUuid &fileId);
    Q_INVOKABLE void clearGroupSelection(const QString &groupId);
    Q_INVOKABLE void deselectAll();
    // Moves the marked copies to the Trash (also those the filters hide); trashFinished(bytes)
    // follows. Does nothing while a scan or another move runs.
    Q_INVOKABLE void trashSelectedDuplicates();

    // The kind bar: filter to the kind, or show all when it is the filter already.
    Q_INVOKABLE void toggleKindFilter(KindFilter filter);
    // "Clear Filters": the search text and the kind filter; the sort order and folder stay.
    Q_INVOKABLE void clearFilters();

signals:
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isMovingChanged();
    void hasScannedChanged();
    void scanDirectoriesChanged();
    void currentStageChanged();
    void stageProgressChanged();
    void keepStrategyChanged();
    void searchTextChanged();
    void kindFilterChanged();
    void locationFilterChanged();
    void sortOrderChanged();
    void groupsChanged();
    void filteredChanged();
    void selectionChanged();
    void contentStateChanged();
    // A move to the Trash ended with the bytes it moved.
    void trashFinished(qint64 bytes);
    // Marking a copy was refused: its group keeps it.
    void markRefused(const QString &fileId);

private:
    struct ScanRun;

    Operations &operations();
    QVariantList fileRows(const DuplicateGroup &group) const;
    DuplicatePresentation::Freeing selectedFreeing() const;
    const DuplicateGroup *groupOfFile(const QUuid &fileId) const;
    const DuplicateGroup *groupByID(const QUuid &groupId) const;
    void setCurrentStage(std::optional<ScanProgress::Stage> stage);
    void setHasScanned(bool scanned);
    void setGroups(QList<DuplicateGroup> groups);
    void marksChanged(const QSet<QUuid> &groups);
    void allMarksChanged();
    void applyMoves(const DuplicateMoves::Outcome &outcome);
    void refreshRows();
    void updateContentState();
    void cancelScan();

    std::shared_ptr<DirectoryCrawler> m_crawler;
    std::shared_ptr<DuplicateDetector> m_detector;
    std::optional<Operations> m_operations;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    QPointer<ReclaimRecorder> m_recorder;
    std::shared_ptr<ScanRun> m_scan;

    bool m_hasScanned = false;
    QStringList m_scanDirectories;
    std::optional<ScanProgress::Stage> m_currentStage;
    QList<DuplicateGroup> m_groups;
    QHash<QUuid, qsizetype> m_groupOfFile;
    DuplicateMarks m_marks;
    DuplicatePresentation::Filters m_filters;
    DuplicatePresentation::SortOrder m_sortOrder = DuplicatePresentation::SortOrder::wastedSpaceDesc;

    ScreenContent::State m_contentState = ScreenContent::State::Empty;
    DuplicateGroupListModel *m_rows = nullptr;
    // What the latest move said of each copy it left where it is, until a rescan.
    QHash<QUuid, QString> m_leftBehind;
};
