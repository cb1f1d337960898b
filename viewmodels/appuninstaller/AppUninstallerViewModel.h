#pragma once

#include "core/engines/AppUninstaller.h"
#include "core/models/InstalledApp.h"
#include "core/services/RemovalResult.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/appuninstaller/AppUninstallerListModel.h"
#include "viewmodels/appuninstaller/AppUninstallerRules.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/ExclusionListWatch.h"
#include "viewmodels/shared/MeasureAgain.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class AppUninstallerViewModel;

// Hands a view model the operations it runs instead of its own engine's (tests and rendering
// fixtures); set as the model's `operationsSource` before it first scans.
class AppUninstallerOperationsSource
{
public:
    virtual ~AppUninstallerOperationsSource() = default;
    virtual void installOperations(AppUninstallerViewModel *model) = 0;
};

// The state of the App Uninstaller screen: the applications and orphaned leftovers of the last
// scan, the tab, search text and sort order with the cards they list, the footprint figures,
// the applications ticked for the batch, the expanded cards and the paths chosen in each, the
// running applications, and the scan and the four removals (one application, every orphan's
// leftovers, the ticked applications, the chosen paths of one application), run on an
// uninstaller engine of its own. It never touches the application state: each removal's future
// goes to the reclaim recorder the screen gives it, which records the bytes the engine reports
// freed, also after the screen has closed.
//
// Main thread only. Scans and removals follow the shared OperationTracker rules: the latest scan
// wins; a removal counts as uninstalling until the rescan that follows it has ended, and another
// removal asked for meanwhile does nothing. After every scan the ticked applications, the
// expanded cards and the path choices keep only what is still listed (every scan gives new ids).
// A removal that failed for a whole application raises the alert with the failure texts; the
// locations it could not remove are listed by `cleanupReport` (after the alert is dismissed).
// A location that another program removed after the scan frees nothing: the report (or the
// alert's outcome) says how many were already gone, and names each one left because it was
// swapped for a link since, and each item kept inside a location with its reason, apart from
// what could not be removed. A location is listed without what an
// exclusion inside it keeps; when the exclusions inside a listed location change
// (ExclusionListWatch, and after each scan), it is measured again off the main thread
// (MeasureAgain) and listed at its new size.
class AppUninstallerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Supplies held or confined operations before the first scan (an AppUninstallerOperationsSource).
    Q_PROPERTY(QObject *operationsSource READ operationsSource WRITE setOperationsSource NOTIFY operationsSourceChanged)
    // Where removals are handed so that their freed bytes are recorded (App.state.reclaimRecorder).
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isUninstalling READ isUninstalling NOTIFY isUninstallingChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY showErrorAlertChanged)
    // The alert's text: the message, or a general one when there is none.
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY errorMessageChanged)
    // Under the alert's text: what became of the rest of the removal (what was moved to the Trash
    // or deleted, and every location still on disk that the text does not name). One alert says it
    // all; no failure sheet follows it.
    Q_PROPERTY(QString alertOutcome READ alertOutcome NOTIFY errorMessageChanged)

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(AppTab selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    // [{tab, title, symbol}] in chip order.
    Q_PROPERTY(QVariantList tabs READ tabValues CONSTANT)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)

    Q_PROPERTY(AppUninstallerListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int appCount READ appCount NOTIFY appsChanged)
    Q_PROPERTY(int installedAppCount READ installedAppCount NOTIFY appsChanged)
    Q_PROPERTY(int orphanCount READ orphanCount NOTIFY appsChanged)
    Q_PROPERTY(int orphanPathCount READ orphanPathCount NOTIFY appsChanged)
    Q_PROPERTY(qint64 orphanTotal READ orphanTotal NOTIFY appsChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY appsChanged)
    Q_PROPERTY(qint64 maxSize READ maxSize NOTIFY appsChanged)
    // [{id, name, size, proportion, percent, colorName}]
    Q_PROPERTY(QVariantList footprintSlices READ footprintSliceValues NOTIFY appsChanged)
    Q_PROPERTY(QString footprintSummary READ footprintSummary NOTIFY appsChanged)
    Q_PROPERTY(QString orphanSummary READ orphanSummary NOTIFY appsChanged)
    // Said beside the orphans when the last scan left some out because what is installed could
    // not be read; empty otherwise.
    Q_PROPERTY(QString orphanNote READ orphanNote NOTIFY appsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectionChanged)
    Q_PROPERTY(QString batchUninstallTitle READ batchUninstallTitle NOTIFY selectionChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    // What the list says under its header while it shows no card: FilteredEmpty or Empty, the
    // state the screen would be in without the header it keeps on show (the note on leftovers
    // the scan could not judge); List while there are cards, or while the header's orphans
    // banner is what there is to show.
    Q_PROPERTY(ScreenContent::State listEmptyState READ listEmptyState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY filteredEmptyDescriptionChanged)

public:
    using Tab = AppUninstallerRules::Tab;
    using Order = AppUninstallerRules::SortOrder;

    // The tab chips, in their order.
    enum class AppTab { AllApps, Leftovers, Large, Unused };
    Q_ENUM(AppTab)
    // The sort menu, in its order.
    enum class SortOrder { TotalSizeDescending, TotalSizeAscending, LeftoverSizeDescending, LastUsed, NameAZ };
    Q_ENUM(SortOrder)
    // The path list's presets.
    enum class PathPreset { SafeCachesOnly, AllDataKeepApp, Nothing };
    Q_ENUM(PathPreset)
    using ContentState = ScreenContent::State;

    // What the model asks of its engine; tests and rendering fixtures put their own in.
    struct Operations {
        std::function<QFuture<ApplicationScan>()> scan;
        std::function<QFuture<AppRemovalResult>(const InstalledApp &app, bool includeBundle)> uninstall;
        std::function<QFuture<AppRemovalResult>(const QList<InstalledApp::AssociatedPath> &paths)> removeLeftovers;
        // Which of the given bundle identifiers have a running application (off the main thread).
        std::function<QFuture<QSet<QString>>(const QStringList &bundleIDs)> running;
        // Measures listed locations again (AppUninstaller::measureAgain); empty: never.
        MeasureAgain<InstalledApp::AssociatedPath>::Measure measureAgain{};
    };
    // The operations of `engine`, finding running applications with `findRunning` (empty: the
    // system's own).
    static Operations engineOperations(std::shared_ptr<AppUninstaller> engine,
                                       std::function<QList<RunningApplication>(const QString &bundleID)> findRunning = {});

    explicit AppUninstallerViewModel(QObject *parent = nullptr);
    ~AppUninstallerViewModel() override;

    // Replaces the engine's operations (the model's own engine is then never made); `keepAlive`
    // lives as long as the model uses them.
    void setOperations(Operations operations, std::shared_ptr<void> keepAlive = {});
    QObject *operationsSource() const { return m_operationsSource; }
    void setOperationsSource(QObject *source);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isUninstalling() const { return m_tracker->isCleaning(); }
    CleanupReport *cleanupReport() const { return m_report; }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    QString alertMessage() const;
    QString alertOutcome() const { return m_alertOutcome; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    AppTab selectedTab() const { return AppTab(int(m_tab)); }
    void setSelectedTab(AppTab tab) { setTab(Tab(int(tab))); }
    QVariantList tabValues() const;
    Order order() const { return m_order; }
    void setOrder(Order order);
    SortOrder sortOrder() const { return SortOrder(int(m_order)); }
    void setSortOrder(SortOrder order) { setOrder(Order(int(order))); }
    QString sortOrderTitle() const { return AppUninstallerRules::sortOrderTitle(m_order); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);
    static QStringList sortOrderTitles();

    const QList<InstalledApp> &apps() const { return m_apps; }
    const QList<InstalledApp> &orphanedApps() const { return m_orphans; }
    const QSet<QUuid> &selectedAppIDs() const { return m_selection.ids(); }
    // The tab's records, searched and sorted; bundles are asked of the file system anew.
    QList<InstalledApp> filteredApps() const;
    AppUninstallerListModel *rows() const { return m_rows; }
    int appCount() const { return int(m_apps.size()); }
    int installedAppCount() const;
    int orphanCount() const { return int(m_orphans.size()); }
    int orphanPathCount() const;
    qint64 orphanTotal() const;
    qint64 totalBytes() const;
    qint64 maxSize() const;
    QList<AppUninstallerRules::FootprintSlice> footprintSlices() const;
    QVariantList footprintSliceValues() const;
    QString footprintSummary() const;
    QString orphanSummary() const;
    QString orphanNote() const;
    int filteredCount() const { return m_rows->count(); }
    int selectedCount() const { return m_selection.count(); }
    qint64 selectedSize() const;
    QString batchUninstallTitle() const;
    ContentState contentState() const { return m_contentState; }
    ContentState listEmptyState() const { return m_listEmptyState; }
    QString filteredEmptyDescription() const;
    const QSet<QUuid> &expandedAppIDs() const { return m_expanded; }
    // The paths chosen in the application's list (its default choice until it is touched).
    QSet<QUuid> pathChoice(const QUuid &appID) const;
    std::optional<InstalledApp> appByID(const QUuid &id) const;
    bool isRunning(const QUuid &appID) const { return m_running.contains(appID); }

    // Starts a scan; the latest started wins.
    Q_INVOKABLE void scanApps();
    // Removes the application with its bundle (its leftovers only when the bundle is gone).
    Q_INVOKABLE void uninstallApp(const QString &id);
    void uninstallApp(const QUuid &id);
    // Removes the leftovers of every orphaned application.
    Q_INVOKABLE void cleanLeftovers();
    // Removes every ticked application still listed, with its bundle where it exists.
    Q_INVOKABLE void uninstallSelected();
    // Removes the paths chosen in the application's list.
    Q_INVOKABLE void removeSelectedPaths(const QString &appID);
    void removeSelectedPaths(const QUuid &appID);

    Q_INVOKABLE void selectAllOrphans();
    Q_INVOKABLE void selectAllFiltered();
    Q_INVOKABLE void deselectAll();
    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // "Clear Filters": the search off and the All Apps tab; sort and selection stay.
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void toggleExpansion(const QString &id);
    Q_INVOKABLE void togglePath(const QString &appID, const QString &pathID);
    Q_INVOKABLE void applyPathPreset(const QString &appID, PathPreset preset);

    // Whether removals are permanent now ("moveToTrash" off), for the sheets' wording.
    Q_INVOKABLE bool removalIsPermanent() const;
    // The batch confirmation's subtitle, in the words of the chosen mode (the Trash or for good).
    Q_INVOKABLE QString batchUninstallSubtitle() const;
    // What the confirmation sheets show, taken when they open so that a rescan cannot change
    // them: {title, subtitle, fileCount, totalSize, confirmTitle, symbol, colorName}, or an
    // empty map when the id names no listed application (or there is nothing to remove).
    Q_INVOKABLE QVariantMap uninstallSheet(const QString &id) const;
    Q_INVOKABLE QVariantMap leftoversSheet() const;
    Q_INVOKABLE QVariantMap selectedPathsSheet(const QString &appID) const;

signals:
    void operationsSourceChanged();
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isUninstallingChanged();
    void errorMessageChanged();
    void showErrorAlertChanged();
    void searchTextChanged();
    void selectedTabChanged();
    void sortOrderChanged();
    void appsChanged();
    void filteredChanged();
    void selectionChanged();
    void contentStateChanged();
    void filteredEmptyDescriptionChanged();
    // A removal ended (after its rescan) with the bytes the engine reported freed.
    void removalEnded(qint64 bytesFreed);

private:
    // "moved to the Trash." or "permanently deleted. This cannot be undone.", as the sheets say it.
    QString removalFate() const;
    // What a removal in the chosen mode does with what it takes, for the texts after it.
    CleanupReport::Disposal removalDisposal() const;
    // The alert's second part for a removal that left `left` behind; `named` are the failures'
    // descriptions its lines give.
    QString alertOutcomeOf(const RemovalResult &left, const QStringList &named) const;
    struct Step {
        InstalledApp app;
        bool includeBundle = true;
    };
    // How a removal words the alert for the applications that failed.
    enum class AlertStyle { single, selected, leftovers, paths };

    Operations &operations();
    void runRemoval(QList<Step> steps, AlertStyle style);
    void runPathRemoval(const InstalledApp &app, const QList<InstalledApp::AssociatedPath> &paths);
    void finishRemoval(const QList<std::optional<AppRemovalResult>> &results, const QList<Step> &steps, AlertStyle style,
                       OperationTracker::CleanupHold hold);
    void rescanHolding(OperationTracker::CleanupHold hold, qint64 bytes);
    void raiseAlert(const QString &message, const QString &outcome = {});
    void applyScan(std::optional<ApplicationScan> found);
    void updateRunning();
    void selectionUpdated(bool changed);
    void refreshRows();
    // Measures again the locations whose exclusions inside have changed since they were measured.
    void measureExcludedAgain();
    void applyMeasured(const QList<InstalledApp::AssociatedPath> &measured);
    void updateContentState();
    void releaseIcons();
    std::optional<InstalledApp> listedApp(const QString &id) const;

    std::shared_ptr<AppUninstaller> m_engine;
    std::shared_ptr<void> m_keepAlive;
    std::optional<Operations> m_operations;
    QPointer<QObject> m_operationsSource;
    QPointer<ReclaimRecorder> m_recorder;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    ExclusionListWatch *m_exclusions = nullptr;
    MeasureAgain<InstalledApp::AssociatedPath> m_measureAgain;

    QList<InstalledApp> m_apps;
    QList<InstalledApp> m_orphans;
    bool m_flatpakDataWithheld = false;
    SelectionSet<QUuid> m_selection;
    QSet<QUuid> m_expanded;
    QHash<QUuid, QSet<QUuid>> m_choices;
    QSet<QUuid> m_running;
    quint64 m_runningGeneration = 0;
    QStringList m_heldIcons;
    QString m_searchText;
    Tab m_tab = Tab::all;
    Order m_order = Order::totalSizeDesc;
    QString m_errorMessage;
    bool m_showErrorAlert = false;
    // What the last removal left behind, shown once its alert is dismissed.
    QString m_alertOutcome;

    ContentState m_contentState = ContentState::Empty;
    ContentState m_listEmptyState = ContentState::List;
    AppUninstallerListModel *m_rows = nullptr;
};
