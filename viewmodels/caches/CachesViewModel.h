#pragma once

#include "core/models/CacheCategory.h"
#include "core/services/RemovalResult.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/caches/CacheCategoryListModel.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QFuture>
#include <QPointer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class CacheEngine;

// One segment of the group bar: a group's share of all scanned cache bytes.
struct CacheGroupSlice {
    QString id; // the group's title
    CacheCategory::Group group = CacheCategory::Group::userCache;
    qint64 size = 0;
    int count = 0;
    double proportion = 0;
    QString colorName;
};

// The state of the Caches & Junk screen: the records of the last cache scan, the selection,
// the search text, the safety and group filters and the sort order, with what follows from
// them (the listed rows by section, the selected total, the bar's scale, the group slices),
// and the scans and clean-ups, run on a cache engine of its own. It never touches the
// application state: each clean-up's future goes to the reclaim recorder the screen gives it,
// which records what was freed also after the screen has closed.
//
// Main thread only. Scans and clean-ups follow the shared OperationTracker rules (the latest
// scan wins and a superseded one is cancelled; clean-ups are counted). What a clean-up could
// not remove stays listed and is shown through `cleanupReport`. Destroying the model lets a
// running clean-up finish off the main thread; a scan stops.
class CachesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The home folder whose caches are scanned: the user's own unless set before the first scan.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY homePathChanged)
    // Where clean-ups are handed so that their freed bytes are recorded (App.state.reclaimRecorder).
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(qint64 lastCleanedBytes READ lastCleanedBytes NOTIFY lastCleanedBytesChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(SafetyFilter safetyFilter READ safetyFilter WRITE setSafetyFilter NOTIFY safetyFilterChanged)
    Q_PROPERTY(GroupFilter groupFilter READ groupFilter WRITE setGroupFilter NOTIFY groupFilterChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    // The sort order by its menu title (what the sort menu picks).
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)

    Q_PROPERTY(CacheCategoryListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY categoriesChanged)
    Q_PROPERTY(QVariantList groupSlices READ groupSliceValues NOTIFY categoriesChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    // The sections of the list in group order: [{group (a GroupFilter), title, symbol, colorName, size, count}].
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Summed over the rows as they are now: it follows a row's size as well as the selection.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectedSizeChanged)
    Q_PROPERTY(bool hasViewFilters READ hasViewFilters NOTIFY viewFiltersChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY groupFilterChanged)
    Q_PROPERTY(QString batchCleanTitle READ batchCleanTitle NOTIFY selectionChanged)

public:
    // In the order of the sort menu.
    enum class SortOrder { SizeDescending, SizeAscending, NameAZ, NameZA };
    Q_ENUM(SortOrder)
    // What the screen shows (ScreenContent::stateFor).
    using ContentState = ScreenContent::State;
    // The safety chips: every level, or one of CacheCategory::SafetyLevel.
    enum class SafetyFilter { AllLevels, Safe, Caution, Dangerous };
    Q_ENUM(SafetyFilter)
    // The group bar and the sections: every group, or one of CacheCategory::Group. Rows and
    // sections name their group with these values too.
    enum class GroupFilter { AllGroups, UserCache, SandboxCache, BrowserCache, Logs, BrokenPrefs };
    Q_ENUM(GroupFilter)

    static std::optional<CacheCategory::SafetyLevel> safetyLevel(SafetyFilter filter);
    static SafetyFilter safetyFilterFor(std::optional<CacheCategory::SafetyLevel> level);
    static std::optional<CacheCategory::Group> group(GroupFilter filter);
    static GroupFilter groupFilterFor(std::optional<CacheCategory::Group> group);

    // What the model asks of its engine; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<QList<CacheCategory>>()> scan;
        std::function<QFuture<RemovalResult>(const QList<CacheCategory> &)> clean;
    };

    explicit CachesViewModel(QObject *parent = nullptr);
    ~CachesViewModel() override;

    static QString sortOrderRawValue(SortOrder order);
    static QStringList sortOrderTitles();

    QString homePath() const;
    void setHomePath(const QString &path);
    // Replaces the engine's operations (the model's own engine is then never made).
    void setOperations(Operations operations);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isCleaning() const { return m_tracker->isCleaning(); }
    qint64 lastCleanedBytes() const { return m_lastCleanedBytes; }
    CleanupReport *cleanupReport() const { return m_report; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    std::optional<CacheCategory::SafetyLevel> safetyLevelFilter() const { return m_safetyFilter; }
    void setSafetyLevelFilter(std::optional<CacheCategory::SafetyLevel> level);
    std::optional<CacheCategory::Group> groupFilterValue() const { return m_groupFilter; }
    void setGroupFilterValue(std::optional<CacheCategory::Group> group);
    SafetyFilter safetyFilter() const { return safetyFilterFor(m_safetyFilter); }
    void setSafetyFilter(SafetyFilter filter) { setSafetyLevelFilter(safetyLevel(filter)); }
    GroupFilter groupFilter() const { return groupFilterFor(m_groupFilter); }
    void setGroupFilter(GroupFilter filter) { setGroupFilterValue(group(filter)); }
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    QString sortOrderTitle() const { return sortOrderRawValue(m_sortOrder); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);

    const QList<CacheCategory> &categories() const { return m_categories; }
    const QSet<QUuid> &selectedIDs() const { return m_selection.ids(); }
    // The records that pass the search and the filters, sorted stably by the sort order.
    QList<CacheCategory> filteredCategories() const;
    qint64 selectedSize() const;
    int selectedCount() const { return m_selection.count(); }
    // The largest scanned size, 1 with no records.
    qint64 maxSize() const;
    qint64 totalSize() const;
    int categoryCount() const { return int(m_categories.size()); }
    QList<CacheGroupSlice> groupSlices() const;
    int filteredCount() const { return m_rows->count(); }
    CacheCategoryListModel *rows() const { return m_rows; }
    bool hasViewFilters() const { return m_safetyFilter || m_groupFilter; }
    ContentState contentState() const { return m_contentState; }
    QString filteredEmptyDescription() const;

    QVariantList groupSliceValues() const;
    QVariantList sectionValues() const;

    // Starts a scan; its result replaces the records and selects every safe one.
    Q_INVOKABLE void scanCaches();
    // Empties every selected folder (also those the filters hide), then scans again;
    // selectedCleaned(bytes) follows when the rescan has ended.
    Q_INVOKABLE void cleanSelected();
    // Empties one folder and, when all of it went, drops its row without a rescan;
    // categoryCleaned(bytes) follows.
    Q_INVOKABLE void cleanCache(const QString &id);

    Q_INVOKABLE void selectAllSafe();
    Q_INVOKABLE void selectAllFiltered();
    Q_INVOKABLE void deselectAll();
    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // A section's buttons: the listed records of one group.
    Q_INVOKABLE void selectGroup(GroupFilter group);
    Q_INVOKABLE void deselectGroup(GroupFilter group);

    // The group bar and legend: filter to the group, or show all when it is the filter already.
    Q_INVOKABLE void toggleGroupFilter(GroupFilter group);
    // The safety chips: the level, or all when it is the filter already (AllLevels always all).
    Q_INVOKABLE void toggleSafetyFilter(SafetyFilter level);
    // "Reset View": both filters off; the search stays.
    Q_INVOKABLE void resetView();
    // "Clear Filters": the search and both filters off.
    Q_INVOKABLE void clearFilters();

    // One record for the screen's sheets: {id, displayName, path, size, group, colorName}, or
    // an empty map when the id names none.
    Q_INVOKABLE QVariantMap category(const QString &id) const;
    QString batchCleanTitle() const;
    Q_INVOKABLE QString singleCleanTitle(const QString &id) const;
    Q_INVOKABLE QString singleCleanSubtitle(const QString &id) const;
    // The group bar's hint line while no segment is hovered.
    QString hintText() const;

    // A record of the list by id.
    std::optional<CacheCategory> categoryByID(const QUuid &id) const;

signals:
    void homePathChanged();
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isCleaningChanged();
    void lastCleanedBytesChanged();
    void searchTextChanged();
    void safetyFilterChanged();
    void groupFilterChanged();
    void sortOrderChanged();
    void categoriesChanged();
    void filteredChanged();
    void selectionChanged();
    void selectedSizeChanged();
    void viewFiltersChanged();
    void contentStateChanged();
    // A batch clean-up ended (after its rescan) with the bytes the engine freed.
    void selectedCleaned(qint64 bytes);
    // A single-folder clean-up ended with the bytes the engine freed.
    void categoryCleaned(qint64 bytes);
    // A clean-up whose engine gave no result; nothing changed.
    void cleanupFailed();

private:
    Operations &operations();
    void applyScan(std::optional<QList<CacheCategory>> found);
    void finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold);
    void finishCleanCache(const CacheCategory &target, const std::optional<RemovalResult> &result);
    void setLastCleanedBytes(qint64 bytes);
    void setCategories(QList<CacheCategory> categories);
    void selectionUpdated(bool changed);
    void refreshRows();
    void updateContentState();

    QString m_homePath;
    std::shared_ptr<CacheEngine> m_engine;
    std::optional<Operations> m_operations;
    QPointer<ReclaimRecorder> m_recorder;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;

    QList<CacheCategory> m_categories;
    SelectionSet<QUuid> m_selection;
    QString m_searchText;
    std::optional<CacheCategory::SafetyLevel> m_safetyFilter;
    std::optional<CacheCategory::Group> m_groupFilter;
    SortOrder m_sortOrder = SortOrder::SizeDescending;
    qint64 m_lastCleanedBytes = 0;

    ContentState m_contentState = ContentState::Empty;
    CacheCategoryListModel *m_rows = nullptr;
};
