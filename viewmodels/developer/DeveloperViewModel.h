#pragma once

#include "core/models/DeveloperTarget.h"
#include "core/services/RemovalResult.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/developer/DeveloperFiltering.h"
#include "viewmodels/developer/DeveloperTargetListModel.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>

class DeveloperCleanEngine;

// The state of the Developer screen: the developer-junk targets of the last scan, the
// selection, the search text, the category and age filters and the sort order, with what
// follows from them (the listed rows by section, the category bar, the selected total, the bar
// scale), the developer tools found running, and the scans and clean-ups, run on a developer
// clean engine of its own. It never touches the application state: each clean-up's future goes
// to the reclaim recorder the screen gives it, which records what the engine freed (only above
// zero) also after the screen has closed.
//
// Main thread only. Scans and clean-ups follow the shared OperationTracker rules (the latest
// scan wins and a superseded one is cancelled; clean-ups are counted). Every scan replaces the
// selection with the automatic one over the targets it listed, so no id of an earlier scan stays
// selected. A target the engine could not remove keeps its row and is shown through
// `cleanupReport`. The running-tools check runs off the main thread; the latest check wins.
class DeveloperViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The home folder whose developer folders are scanned: the user's own unless set before the
    // first scan.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY homePathChanged)
    // Where clean-ups are handed so that their freed bytes are recorded (App.state.reclaimRecorder).
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(qint64 lastCleanedBytes READ lastCleanedBytes NOTIFY lastCleanedBytesChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(CategoryFilter categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY categoryFilterChanged)
    Q_PROPERTY(AgeFilter ageFilter READ ageFilter WRITE setAgeFilter NOTIFY ageFilterChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    // The sort order by its menu title (what the sort menu picks).
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)
    // The age chips: [{filter (an AgeFilter), title, symbol}].
    Q_PROPERTY(QVariantList ageChips READ ageChips CONSTANT)

    Q_PROPERTY(DeveloperTargetListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int targetCount READ targetCount NOTIFY targetsChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY targetsChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY targetsChanged)
    // The category bar: [{id (the title), category (a CategoryFilter), size, count, proportion,
    // percent, colorName}].
    Q_PROPERTY(QVariantList categorySlices READ categorySliceValues NOTIFY targetsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    // The sections of the list in category order: [{category, title, symbol, colorName, size, count}].
    Q_PROPERTY(QVariantList sections READ sectionValues NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Summed over the rows as they are now: it follows a row's size as well as the selection.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectedSizeChanged)
    Q_PROPERTY(bool hasViewFilters READ hasViewFilters NOTIFY viewFiltersChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY categoryFilterChanged)
    Q_PROPERTY(QString batchCleanTitle READ batchCleanTitle NOTIFY selectionChanged)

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
    using ContentState = ScreenContent::State;

    static std::optional<DeveloperCategory> category(CategoryFilter filter);
    static CategoryFilter categoryFilterFor(std::optional<DeveloperCategory> category);

    // What the model asks of its engine; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<QList<DeveloperTarget>>()> scan;
        std::function<QFuture<RemovalResult>(const QList<DeveloperTarget> &)> clean;
        std::function<QFuture<QStringList>()> runningTools;
        std::function<void()> quitXcode;
    };

    explicit DeveloperViewModel(QObject *parent = nullptr);
    ~DeveloperViewModel() override;

    static QStringList sortOrderTitles();
    static QVariantList ageChips();

    QString homePath() const;
    void setHomePath(const QString &path);
    // Replaces the engine's operations (the model's own engine is then never made).
    void setOperations(Operations operations);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);
    // How long "Quit Xcode" waits before it looks again (0.6 seconds unless a test shortens it).
    void setToolRecheckDelay(std::chrono::milliseconds delay) { m_recheck.setInterval(delay); }
    // The moment ages are measured from (now unless a test fixes it).
    void setNow(const QDateTime &now);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isCleaning() const { return m_tracker->isCleaning(); }
    qint64 lastCleanedBytes() const { return m_lastCleanedBytes; }
    CleanupReport *cleanupReport() const { return m_report; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    std::optional<DeveloperCategory> categoryValue() const { return m_category; }
    void setCategoryValue(std::optional<DeveloperCategory> category);
    CategoryFilter categoryFilter() const { return categoryFilterFor(m_category); }
    void setCategoryFilter(CategoryFilter filter) { setCategoryValue(category(filter)); }
    AgeFilter ageFilter() const { return static_cast<AgeFilter>(m_ageFilter); }
    void setAgeFilter(AgeFilter filter);
    SortOrder sortOrder() const { return static_cast<SortOrder>(m_sortOrder); }
    void setSortOrder(SortOrder order);
    QString sortOrderTitle() const { return DeveloperFiltering::rawValue(m_sortOrder); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);

    const QList<DeveloperTarget> &targets() const { return m_targets; }
    const QSet<QUuid> &selectedIDs() const { return m_selection.ids(); }
    // The targets that pass the search and the filters, sorted stably by the sort order.
    QList<DeveloperTarget> filteredTargets() const;
    qint64 selectedSize() const;
    int selectedCount() const { return m_selection.count(); }
    // The largest scanned size, 1 with no targets.
    qint64 maxSize() const;
    qint64 totalSize() const;
    int targetCount() const { return int(m_targets.size()); }
    QList<DeveloperFiltering::CategorySlice> categorySlices() const;
    int filteredCount() const { return m_rows->count(); }
    DeveloperTargetListModel *rows() const { return m_rows; }
    bool hasViewFilters() const { return m_category || m_ageFilter != DeveloperFiltering::AgeFilter::all; }
    ContentState contentState() const { return m_contentState; }
    QString filteredEmptyDescription() const;
    QString hintText() const;
    QString batchCleanTitle() const;
    QVariantList categorySliceValues() const;
    QVariantList sectionValues() const;

    QStringList activeBuildTools() const { return m_activeBuildTools; }
    QString buildToolTitle() const;
    QString buildToolMessage() const;
    bool offersQuitXcode() const;

    // Looks for running developer tools, then scans; the result replaces the targets and the
    // selection becomes the automatic one.
    Q_INVOKABLE void scanTargets();
    // Deletes every selected target (also those the filters hide), then scans again;
    // selectedCleaned(bytes) follows when the rescan has ended.
    Q_INVOKABLE void cleanSelected();
    // Deletes one target and drops its row when the engine freed bytes and reported no failure
    // for it, or when its folder is gone; targetCleaned(bytes) follows.
    Q_INVOKABLE void cleanTarget(const QString &id);

    // "Select Stale (> 2w)": the old targets and every package-manager and IDE cache.
    Q_INVOKABLE void autoSelectTargets();
    Q_INVOKABLE void selectAllFiltered();
    Q_INVOKABLE void deselectAll();
    // Only a listed target's id is toggled.
    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // A section's buttons: the listed targets of one category.
    Q_INVOKABLE void selectSection(CategoryFilter category);
    Q_INVOKABLE void deselectSection(CategoryFilter category);

    // The bar and legend: filter to the category, or show all when it is the filter already.
    Q_INVOKABLE void toggleCategoryFilter(CategoryFilter category);
    // "Reset View": category and age filters off; the search stays.
    Q_INVOKABLE void resetView();
    // "Clear Filters": the search and both filters off.
    Q_INVOKABLE void clearFilters();

    // Looks for running developer tools now.
    Q_INVOKABLE void recheckBuildTools();
    // Looks again once the recheck delay has passed.
    Q_INVOKABLE void refreshActiveBuildTools();
    // "Quit Xcode": asks every running Xcode to quit, then looks again after the delay.
    Q_INVOKABLE void quitXcode();

    // One target for the screen's sheets: {id, displayName, path, size, symbol, colorName,
    // title, subtitle}, or an empty map when the id names none.
    Q_INVOKABLE QVariantMap target(const QString &id) const;
    std::optional<DeveloperTarget> targetByID(const QUuid &id) const;

signals:
    void homePathChanged();
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isCleaningChanged();
    void lastCleanedBytesChanged();
    void searchTextChanged();
    void categoryFilterChanged();
    void ageFilterChanged();
    void sortOrderChanged();
    void targetsChanged();
    void filteredChanged();
    void selectionChanged();
    void selectedSizeChanged();
    void viewFiltersChanged();
    void contentStateChanged();
    void activeBuildToolsChanged();
    // A batch clean-up ended (after its rescan) with the bytes the engine freed.
    void selectedCleaned(qint64 bytes);
    // A single target's clean-up ended with the bytes the engine freed.
    void targetCleaned(qint64 bytes);
    // A clean-up whose engine gave no result; nothing changed.
    void cleanupFailed();

private:
    Operations &operations();
    // A scan; after a clean-up it takes over the clean-up's hold.
    void startScan(OperationTracker::CleanupHold hold = {}, std::function<void()> ended = {});
    void finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold);
    void finishCleanTarget(const DeveloperTarget &target, const std::optional<RemovalResult> &result);
    void applyScan(std::optional<QList<DeveloperTarget>> found);
    void setActiveBuildTools(const QStringList &tools);
    void setLastCleanedBytes(qint64 bytes);
    void setTargets(QList<DeveloperTarget> targets);
    void selectionUpdated(bool changed);
    void setFilterState(const std::function<void()> &change);
    void refreshRows();
    void updateContentState();
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }

    QString m_homePath;
    std::shared_ptr<DeveloperCleanEngine> m_engine;
    std::optional<Operations> m_operations;
    QPointer<ReclaimRecorder> m_recorder;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    QTimer m_recheck;
    quint64 m_toolsGeneration = 0;
    QDateTime m_now;

    QList<DeveloperTarget> m_targets;
    SelectionSet<QUuid> m_selection;
    QString m_searchText;
    std::optional<DeveloperCategory> m_category;
    DeveloperFiltering::AgeFilter m_ageFilter = DeveloperFiltering::AgeFilter::all;
    DeveloperFiltering::SortOrder m_sortOrder = DeveloperFiltering::SortOrder::sizeDesc;
    QStringList m_activeBuildTools;
    qint64 m_lastCleanedBytes = 0;

    ContentState m_contentState = ContentState::Empty;
    DeveloperTargetListModel *m_rows = nullptr;
};
