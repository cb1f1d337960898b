#pragma once

#include "core/models/DeveloperTarget.h"
#include "core/services/RemovalResult.h"
#include "viewmodels/developer/DeveloperFiltering.h"
#include "viewmodels/developer/DeveloperTargetListModel.h"
#include "viewmodels/shared/CleanableListViewModel.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

class DeveloperCleanEngine;

// The state of the Developer screen: the developer-junk targets of the last scan with the
// shared selection, search, sort and clean-ups of CleanableListViewModel, the category and age
// filters, and what follows from them (the listed rows by section, the category bar), the
// developer tools found running, run on a developer clean engine of its own. It never touches
// the application state: each clean-up's future goes to the reclaim recorder the screen gives
// it, which records what the engine freed (only above zero). A scan selects what
// autoSelectTargets does.
//
// Main thread only; scans and clean-ups as CleanableListViewModel describes. The running-tools
// check runs off the main thread; the latest check wins.
class DeveloperViewModel : public CleanableListViewModel
{
    Q_OBJECT
    QML_ELEMENT

    // The age chips: [{filter (an AgeFilter), title, symbol}].
    Q_PROPERTY(QVariantList ageChips READ ageChips CONSTANT)
    Q_PROPERTY(CategoryFilter categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY categoryFilterChanged)
    Q_PROPERTY(AgeFilter ageFilter READ ageFilter WRITE setAgeFilter NOTIFY ageFilterChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)

    Q_PROPERTY(DeveloperTargetListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int targetCount READ targetCount NOTIFY targetsChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY targetsChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY targetsChanged)
    // The category bar: [{id (the title), category (a CategoryFilter), size, count, proportion,
    // percent, colorName}].
    Q_PROPERTY(QVariantList categorySlices READ categorySliceValues NOTIFY targetsChanged)
    // The sections of the list in category order: [{category, title, symbol, colorName, size, count}].
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY filteredChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY categoryFilterChanged)

    // The developer tools found running: "Xcode" first when it runs, then the build tools.
    Q_PROPERTY(QStringList activeBuildTools READ activeBuildTools NOTIFY activeBuildToolsChanged)
    Q_PROPERTY(QString buildToolTitle READ buildToolTitle NOTIFY activeBuildToolsChanged)
    Q_PROPERTY(QString buildToolMessage READ buildToolMessage NOTIFY activeBuildToolsChanged)
    Q_PROPERTY(bool offersQuitXcode READ offersQuitXcode NOTIFY activeBuildToolsChanged)

public:
    // The distribution card and the sections: every category, or one of DeveloperCategory.
    // Rows and sections name their category with these values too.
    enum class CategoryFilter { AllCategories, DerivedData, XcodeSystem, PackageManagers, IdeCaches };
    Q_ENUM(CategoryFilter)
    // In the order of the age chips (DeveloperFiltering::AgeFilter).
    enum class AgeFilter { AllAges, Stale, Inactive, Active };
    Q_ENUM(AgeFilter)
    // In the order of the sort menu (DeveloperFiltering::SortOrder).
    enum class SortOrder { SizeDescending, SizeAscending, DateOldest, DateNewest, NameAZ };
    Q_ENUM(SortOrder)

    static std::optional<DeveloperCategory> category(CategoryFilter filter);
    static CategoryFilter categoryFilterFor(std::optional<DeveloperCategory> category);

    // What the model asks of its engine; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<QList<DeveloperTarget>>()> scan;
        std::function<QFuture<RemovalResult>(const QList<DeveloperTarget> &)> clean;
        std::function<QFuture<QStringList>()> runningTools;
        std::function<void()> quitXcode;
        // Measures targets again when the exclusions inside them have changed; empty: never.
        std::function<QFuture<QList<DeveloperTarget>>(const QList<DeveloperTarget> &)> measureAgain{};
    };

    explicit DeveloperViewModel(QObject *parent = nullptr);

    static QStringList sortOrderTitles();
    SortOrder sortOrder() const { return static_cast<SortOrder>(sortOrderIndex()); }
    void setSortOrder(SortOrder order) { setSortOrderIndex(int(order)); }
    static QVariantList ageChips();

    // Replaces the engine's operations (the model's own engine is then never made).
    void setOperations(Operations operations) { m_operations = std::move(operations); }
    // How long "Quit Xcode" waits before it looks again (0.6 seconds unless a test shortens it).
    void setToolRecheckDelay(std::chrono::milliseconds delay) { m_recheck.setInterval(delay); }
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);

    std::optional<DeveloperCategory> categoryValue() const { return m_category; }
    void setCategoryValue(std::optional<DeveloperCategory> category);
    CategoryFilter categoryFilter() const { return categoryFilterFor(m_category); }
    void setCategoryFilter(CategoryFilter filter) { setCategoryValue(category(filter)); }
    AgeFilter ageFilter() const { return static_cast<AgeFilter>(m_ageFilter); }
    void setAgeFilter(AgeFilter filter);

    const QList<DeveloperTarget> &targets() const { return m_targets.rows(); }
    std::optional<DeveloperTarget> targetByID(const QUuid &id) const { return m_targets.byID(id); }
    // The targets that pass the search and the filters, sorted stably by the sort order.
    QList<DeveloperTarget> filteredTargets() const;
    int targetCount() const { return int(targets().size()); }
    QList<DeveloperFiltering::CategorySlice> categorySlices() const;
    DeveloperTargetListModel *rows() const { return m_targets.model(); }
    bool hasViewFilters() const override { return m_category || m_ageFilter != DeveloperFiltering::AgeFilter::all; }
    QVariantList categorySliceValues() const;
    QVariantList sectionValues() const;

    QStringList activeBuildTools() const { return m_activeBuildTools; }
    QString buildToolTitle() const;
    QString buildToolMessage() const;
    bool offersQuitXcode() const;

    // Looks for running developer tools, then scans; the result replaces the targets and the
    // selection becomes the automatic one.
    Q_INVOKABLE void scanTargets() { scan(); }
    // Deletes one target and drops its row when the engine freed bytes and reported no failure
    // for it, or when its folder is gone; targetCleaned(bytes) follows.
    Q_INVOKABLE void cleanTarget(const QString &id);

    // "Select Stale (> 2w)": the old targets and every package-manager and IDE cache.
    Q_INVOKABLE void autoSelectTargets() { replaceSelection(automaticSelection()); }
    // A section's buttons: the listed targets of one category.
    Q_INVOKABLE void selectSection(CategoryFilter category);
    Q_INVOKABLE void deselectSection(CategoryFilter category);

    // The bar and legend: filter to the category, or show all when it is the filter already.
    Q_INVOKABLE void toggleCategoryFilter(CategoryFilter category);
    // Category and age filters off; the search stays.
    void resetView() override;

    // Looks for running developer tools now.
    Q_INVOKABLE void recheckBuildTools();
    // Looks again once the recheck delay has passed.
    Q_INVOKABLE void refreshActiveBuildTools();
    // "Quit Xcode": asks every running Xcode to quit, then looks again after the delay.
    Q_INVOKABLE void quitXcode();

    // One target for the screen's sheets: {id, displayName, path, size, symbol, colorName,
    // title, subtitle}, or an empty map when the id names none.
    Q_INVOKABLE QVariantMap target(const QString &id) const;

signals:
    void categoryFilterChanged();
    void ageFilterChanged();
    void targetsChanged();
    void activeBuildToolsChanged();
    // A single target's clean-up ended with the bytes the engine freed.
    void targetCleaned(qint64 bytes);

private:
    Operations operations();
    void scanStarting() override { recheckBuildTools(); }
    void setActiveBuildTools(const QStringList &tools);
    void showRows() override;
    QSet<QUuid> automaticSelection() const override;
    QString barFilterTitle() const override;
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

    std::optional<Operations> m_operations;
    QTimer m_recheck;
    quint64 m_toolsGeneration = 0;
    QDateTime m_now;

    std::optional<DeveloperCategory> m_category;
    DeveloperFiltering::AgeFilter m_ageFilter = DeveloperFiltering::AgeFilter::all;
    QStringList m_activeBuildTools;
    CleanableTargets<DeveloperTarget, DeveloperTargetListModel> m_targets;
};
