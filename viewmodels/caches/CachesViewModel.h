#pragma once

#include "core/models/CacheCategory.h"
#include "viewmodels/caches/CacheCategoryListModel.h"

#include <QFuture>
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
// application state: it reports what a clean-up freed and the screen records it.
//
// Main thread only. Engine results come back on the main thread. Every scan carries a
// generation: the latest scan started is the one whose result stays, and the model counts as
// scanning until it ends. Clean-ups are counted, so the model is cleaning while any runs.
// Destroying the model lets a running clean-up finish off the main thread; a scan stops.
class CachesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The home folder whose caches are scanned: the user's own unless set before the first scan.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY homePathChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(qint64 lastCleanedBytes READ lastCleanedBytes NOTIFY lastCleanedBytesChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // A CacheCategory::SafetyLevel or Group in declaration order, -1 for none.
    Q_PROPERTY(int safetyFilter READ safetyFilter WRITE setSafetyFilter NOTIFY safetyFilterChanged)
    Q_PROPERTY(int groupFilter READ groupFilter WRITE setGroupFilter NOTIFY groupFilterChanged)
    // A SortOrder.
    Q_PROPERTY(int sortOrder READ sortOrderValue WRITE setSortOrderValue NOTIFY sortOrderChanged)
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)

    Q_PROPERTY(CacheCategoryListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY categoriesChanged)
    Q_PROPERTY(QVariantList groupSlices READ groupSliceValues NOTIFY categoriesChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    // The sections of the list in group order: [{group, title, symbol, colorName, size, count}].
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectionChanged)
    Q_PROPERTY(bool hasViewFilters READ hasViewFilters NOTIFY viewFiltersChanged)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY groupFilterChanged)
    Q_PROPERTY(QString batchCleanTitle READ batchCleanTitle NOTIFY selectionChanged)

public:
    enum class SortOrder { sizeDescending, sizeAscending, nameAZ, nameZA };
    Q_ENUM(SortOrder)
    // What the screen shows, by the first test that holds.
    enum class ContentState { Scanning, FilteredEmpty, List, Clean };
    Q_ENUM(ContentState)

    // What the model asks of its engine; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<QList<CacheCategory>>()> scan;
        std::function<QFuture<qint64>(const QList<CacheCategory> &)> clean;
    };

    explicit CachesViewModel(QObject *parent = nullptr);
    ~CachesViewModel() override;

    static QString sortOrderRawValue(SortOrder order);
    static QStringList sortOrderTitles();

    QString homePath() const;
    void setHomePath(const QString &path);
    // Replaces the engine's operations (the model's own engine is then never made).
    void setOperations(Operations operations);

    bool isScanning() const { return m_isScanning; }
    bool isCleaning() const { return m_runningCleanups > 0; }
    qint64 lastCleanedBytes() const { return m_lastCleanedBytes; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    std::optional<CacheCategory::SafetyLevel> safetyLevelFilter() const { return m_safetyFilter; }
    void setSafetyLevelFilter(std::optional<CacheCategory::SafetyLevel> level);
    std::optional<CacheCategory::Group> groupFilterValue() const { return m_groupFilter; }
    void setGroupFilterValue(std::optional<CacheCategory::Group> group);
    int safetyFilter() const;
    void setSafetyFilter(int level);
    int groupFilter() const;
    void setGroupFilter(int group);
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    int sortOrderValue() const { return int(m_sortOrder); }
    void setSortOrderValue(int order);
    QString sortOrderTitle() const { return sortOrderRawValue(m_sortOrder); }

    const QList<CacheCategory> &categories() const { return m_categories; }
    const QSet<QUuid> &selectedIDs() const { return m_selectedIDs; }
    // The records that pass the search and the filters, sorted stably by the sort order.
    QList<CacheCategory> filteredCategories() const;
    qint64 selectedSize() const;
    int selectedCount() const { return int(m_selectedIDs.size()); }
    // The largest scanned size, 1 with no records.
    qint64 maxSize() const;
    qint64 totalSize() const;
    int categoryCount() const { return int(m_categories.size()); }
    QList<CacheGroupSlice> groupSlices() const;
    int filteredCount() const { return m_rows->count(); }
    CacheCategoryListModel *rows() const { return m_rows; }
    bool hasViewFilters() const { return m_safetyFilter || m_groupFilter; }
    ContentState contentState() const;
    QString filteredEmptyDescription() const;

    QVariantList groupSliceValues() const;
    QVariantList sectionValues() const;

    // Starts a scan; its result replaces the records and selects every safe one.
    Q_INVOKABLE void scanCaches();
    // Empties every selected folder (also those the filters hide), then scans again;
    // selectedCleaned(bytes) follows when the rescan has ended.
    Q_INVOKABLE void cleanSelected();
    // Empties one folder and drops its row without a rescan; categoryCleaned(bytes) follows.
    Q_INVOKABLE void cleanCache(const QString &id);

    Q_INVOKABLE void selectAllSafe();
    Q_INVOKABLE void selectAllFiltered();
    Q_INVOKABLE void deselectAll();
    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // A section's buttons: the listed records of one group.
    Q_INVOKABLE void selectGroup(int group);
    Q_INVOKABLE void deselectGroup(int group);

    // The group bar and legend: filter to the group, or show all when it is the filter already.
    Q_INVOKABLE void toggleGroupFilter(int group);
    // The safety chips: the level, or none when it is the filter already (-1 always none).
    Q_INVOKABLE void toggleSafetyFilter(int level);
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
    void viewFiltersChanged();
    void contentStateChanged();
    // A batch clean-up succeeded (after its rescan) with the bytes the engine freed.
    void selectedCleaned(qint64 bytes);
    // A single-folder clean-up succeeded with the bytes the engine freed.
    void categoryCleaned(qint64 bytes);
    // A clean-up whose engine gave no result; nothing changed.
    void cleanupFailed();

private:
    Operations &operations();
    void startScan(std::function<void()> whenEnded);
    void finishScan(quint64 generation, const QFuture<QList<CacheCategory>> &result);
    void setScanning(bool scanning);
    void beginCleanup();
    void endCleanup();
    void setCategories(QList<CacheCategory> categories);
    void setSelection(QSet<QUuid> selection);
    void refreshRows();
    void updateContentState();
    template <typename T, typename Done>
    void whenFinished(const QFuture<T> &future, Done done);

    QString m_homePath;
    std::shared_ptr<CacheEngine> m_engine;
    std::optional<Operations> m_operations;
    int m_pendingJobs = 0;

    QList<CacheCategory> m_categories;
    QSet<QUuid> m_selectedIDs;
    QString m_searchText;
    std::optional<CacheCategory::SafetyLevel> m_safetyFilter;
    std::optional<CacheCategory::Group> m_groupFilter;
    SortOrder m_sortOrder = SortOrder::sizeDescending;
    qint64 m_lastCleanedBytes = 0;

    bool m_isScanning = false;
    quint64 m_scanGeneration = 0; // of the latest scan started
    int m_runningCleanups = 0;
    ContentState m_contentState = ContentState::Clean;
    CacheCategoryListModel *m_rows = nullptr;
};
