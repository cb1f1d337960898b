#pragma once

#include "core/models/CacheCategory.h"
#include "core/services/RemovalResult.h"
#include "viewmodels/caches/CacheCategoryListModel.h"
#include "viewmodels/shared/CleanableListViewModel.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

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

// The state of the Caches & Junk screen: the cache records of the last scan with the shared
// selection, search, sort and clean-ups of CleanableListViewModel, the safety and group
// filters, and what follows from them (the listed rows by section, the group slices), run on a
// cache engine of its own. It never touches the application state: each clean-up's future goes
// to the reclaim recorder the screen gives it. A scan selects every safe record.
//
// Main thread only; scans and clean-ups as CleanableListViewModel describes.
class CachesViewModel : public CleanableListViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SafetyFilter safetyFilter READ safetyFilter WRITE setSafetyFilter NOTIFY safetyFilterChanged)
    Q_PROPERTY(GroupFilter groupFilter READ groupFilter WRITE setGroupFilter NOTIFY groupFilterChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)

    Q_PROPERTY(CacheCategoryListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int categoryCount READ categoryCount NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY categoriesChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY categoriesChanged)
    Q_PROPERTY(QVariantList groupSlices READ groupSliceValues NOTIFY categoriesChanged)
    // The sections of the list in group order: [{group (a GroupFilter), title, symbol, colorName, size, count}].
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY filteredChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY groupFilterChanged)

public:
    // In the order of the sort menu.
    enum class SortOrder { SizeDescending, SizeAscending, NameAZ, NameZA };
    Q_ENUM(SortOrder)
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
        // Measures rows again when the exclusions inside them have changed; empty: never.
        std::function<QFuture<QList<CacheCategory>>(const QList<CacheCategory> &)> measureAgain{};
    };

    explicit CachesViewModel(QObject *parent = nullptr);

    static QString sortOrderRawValue(SortOrder order);
    static QStringList sortOrderTitles();
    SortOrder sortOrder() const { return static_cast<SortOrder>(sortOrderIndex()); }
    void setSortOrder(SortOrder order) { setSortOrderIndex(int(order)); }

    // Replaces the engine's operations (the model's own engine is then never made).
    void setOperations(Operations operations) { m_operations = std::move(operations); }

    std::optional<CacheCategory::SafetyLevel> safetyLevelFilter() const { return m_safetyFilter; }
    void setSafetyLevelFilter(std::optional<CacheCategory::SafetyLevel> level);
    std::optional<CacheCategory::Group> groupFilterValue() const { return m_groupFilter; }
    void setGroupFilterValue(std::optional<CacheCategory::Group> group);
    SafetyFilter safetyFilter() const { return safetyFilterFor(m_safetyFilter); }
    void setSafetyFilter(SafetyFilter filter) { setSafetyLevelFilter(safetyLevel(filter)); }
    GroupFilter groupFilter() const { return groupFilterFor(m_groupFilter); }
    void setGroupFilter(GroupFilter filter) { setGroupFilterValue(group(filter)); }

    const QList<CacheCategory> &categories() const { return m_targets.rows(); }
    // A record of the list by id.
    std::optional<CacheCategory> categoryByID(const QUuid &id) const { return m_targets.byID(id); }
    // The records that pass the search and the filters, sorted stably by the sort order.
    QList<CacheCategory> filteredCategories() const;
    int categoryCount() const { return int(categories().size()); }
    QList<CacheGroupSlice> groupSlices() const;
    CacheCategoryListModel *rows() const { return m_targets.model(); }
    bool hasViewFilters() const override { return m_safetyFilter || m_groupFilter; }

    QVariantList groupSliceValues() const;
    QVariantList sectionValues() const;

    // Starts a scan; its result replaces the records and selects every safe one.
    Q_INVOKABLE void scanCaches() { scan(); }
    // Empties one folder and, when all of it went, drops its row without a rescan;
    // categoryCleaned(bytes) follows.
    Q_INVOKABLE void cleanCache(const QString &id);

    Q_INVOKABLE void selectAllSafe();
    // A section's buttons: the listed records of one group.
    Q_INVOKABLE void selectGroup(GroupFilter group);
    Q_INVOKABLE void deselectGroup(GroupFilter group);

    // The group bar and legend: filter to the group, or show all when it is the filter already.
    Q_INVOKABLE void toggleGroupFilter(GroupFilter group);
    // The safety chips: the level, or all when it is the filter already (AllLevels always all).
    Q_INVOKABLE void toggleSafetyFilter(SafetyFilter level);
    // Both filters off; the search stays.
    void resetView() override;

    // One record for the screen's sheets: {id, displayName, path, size, group, colorName}, or
    // an empty map when the id names none.
    Q_INVOKABLE QVariantMap category(const QString &id) const;
    Q_INVOKABLE QString singleCleanTitle(const QString &id) const;
    Q_INVOKABLE QString singleCleanSubtitle(const QString &id) const;

signals:
    // A single-folder clean-up ended with the bytes the engine freed.
    void categoryCleaned(qint64 bytes);
    void safetyFilterChanged();
    void groupFilterChanged();
    void categoriesChanged();

private:
    Operations operations();
    QSet<QUuid> automaticSelection() const override;
    QString barFilterTitle() const override;
    void showRows() override;

    std::optional<Operations> m_operations;
    std::optional<CacheCategory::SafetyLevel> m_safetyFilter;
    std::optional<CacheCategory::Group> m_groupFilter;
    CleanableTargets<CacheCategory, CacheCategoryListModel> m_targets;
};
