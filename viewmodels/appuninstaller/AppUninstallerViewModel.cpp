/*
 * Drives the App Uninstaller screen. It runs scans through a set of operations, keeps the scanned
 * records and the orphans among them, and feeds the list model the filtered, sorted rows with the
 * selection, expanded cards, path choices and running set it keeps. The operations come from
 * setOperations, from an operations source, or from an AppUninstaller engine built on first use. A
 * removal starts one future per record, collects them through the OperationTracker and the reclaim
 * recorder, and finishRemoval turns the results into an alert or a report before a rescan replaces
 * the list. Each scan result drops state keyed by old ids, holds the new icons, asks which
 * applications run under a generation counter and measures the locations again.
 */
#include "viewmodels/appuninstaller/AppUninstallerViewModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FileRemover.h"
#include "core/services/FutureResult.h"
#include "core/services/Preferences.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using namespace AppUninstallerRules;

namespace {

using Results = QList<std::optional<AppRemovalResult>>;

// Accessors handed to the selection helper: idOf keys records and totalOf gives what selectedSize
// sums.
const QUuid &idOf(const InstalledApp &app) { return app.id; }
qint64 totalOf(const InstalledApp &app) { return app.totalSize(); }
// The key an icon is held under. It is the same braceless id string the list model puts in its
// icon URL.
QString iconKey(const InstalledApp &app) { return app.id.toString(QUuid::WithoutBraces); }

// Every removal's results once all of them have finished, absent where one gave none.
QFuture<Results> collect(QList<QFuture<AppRemovalResult>> futures)
{
    // whenAll waits for every future. FutureResult::take turns one that ended without a value into
    // an absent entry at its own index, so the results line up with the steps that started them.
    return QtFuture::whenAll(futures.begin(), futures.end()).then([](const QList<QFuture<AppRemovalResult>> &done) {
        Results results;
        for (const QFuture<AppRemovalResult> &future : done)
            results.append(FutureResult::take(future));
        return results;
    });
}

// What the removals freed and could not remove, for the reclaim recorder and the report.
RemovalResult removalOf(const Results &results)
{
    RemovalResult removal;
    // A file whose names lay in the leftovers of several applications moved to the Trash counts
    // once all of them went.
    SharedFileTally moved;
    for (const std::optional<AppRemovalResult> &result : results) {
        if (!result)
            continue;
        // Each present result adds its own freed bytes plus what the tally returns for its shared
        // moves. Its failures, gone locations and linked locations are recorded by path string.
        removal.bytesFreed += result->bytesFreed + moved.add(result->sharedMoved);
        for (const PathRemovalFailure &failure : result->failures)
            removal.addFailure(failure.path.path(), failure.error);
        for (const InstalledApp::AssociatedPath &path : result->gone)
            removal.addGone(path.path());
        for (const InstalledApp::AssociatedPath &path : result->linked)
            removal.addLinked(path.path());
    }
    return removal;
}

QString noResultText() { return QStringLiteral("The removal ended without a result."); }

} // namespace

AppUninstallerViewModel::Operations
AppUninstallerViewModel::engineOperations(std::shared_ptr<AppUninstaller> engine,
                                          std::function<QList<RunningApplication>(const QString &bundleID)> findRunning)
{
    // Without a finder, the system's running-application lookup is used.
    if (!findRunning)
        findRunning = AppUninstaller::systemRunningApps().find;
    // The lambdas capture a raw pointer, so the engine has to live as long as these Operations;
    // operations() keeps it in m_engine for that.
    AppUninstaller *uninstaller = engine.get();
    return Operations{
        [uninstaller] { return uninstaller->scan(); },
        [uninstaller](const InstalledApp &app, bool includeBundle) { return uninstaller->uninstall(app, includeBundle); },
        [uninstaller](const QList<InstalledApp::AssociatedPath> &paths) { return uninstaller->removeLeftovers(paths); },
        [findRunning](const QStringList &bundleIDs) {
            // The running query runs on the global thread pool and returns the bundle ids for
            // which the finder found at least one running application.
            return QtConcurrent::run([findRunning, bundleIDs] {
                QSet<QString> running;
                for (const QString &bundleID : bundleIDs) {
                    if (!findRunning(bundleID).isEmpty())
                        running.insert(bundleID);
                }
                return running;
            });
        },
        [uninstaller](const QList<InstalledApp::AssociatedPath> &paths) { return uninstaller->measureAgain(paths); },
    };
}

AppUninstallerViewModel::AppUninstallerViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_exclusions(new ExclusionListWatch(this))
    , m_rows(new AppUninstallerListModel(this))
{
    // Any change to the exclusion list measures every listed location again.
    connect(m_exclusions, &ExclusionListWatch::changed, this, &AppUninstallerViewModel::measureExcludedAgain);
    // The content state depends on isScanning, so a scan starting or ending recomputes it as well.
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &AppUninstallerViewModel::isUninstallingChanged);
}

AppUninstallerViewModel::~AppUninstallerViewModel()
{
    releaseIcons();
    // A removal runs to its end without holding up the window: the engine is let go on a
    // worker, where its destructor waits for the queued work. The reclaim recorder still holds
    // the removal's future and records what it freed.
    if (m_tracker->pendingFutures() > 0 && (m_engine || m_keepAlive)) {
        // Both pointers are moved into the task, so the view model's members no longer own them,
        // and the last reference is dropped on the worker. This happens only while work is pending
        // and there is something to let go.
        QThreadPool::globalInstance()->start(
            [engine = std::move(m_engine), keepAlive = std::move(m_keepAlive)]() mutable {
                engine.reset();
                keepAlive.reset();
            });
    }
}

// Injected operations replace any held ones. keepAlive is held alongside them and released with
// the view model.
void AppUninstallerViewModel::setOperations(Operations operations, std::shared_ptr<void> keepAlive)
{
    m_operations = std::move(operations);
    m_keepAlive = std::move(keepAlive);
}

void AppUninstallerViewModel::setOperationsSource(QObject *source)
{
    // A source that is not an AppUninstallerOperationsSource is still stored and signalled, but
    // installs nothing.
    if (source == m_operationsSource)
        return;
    m_operationsSource = source;
    if (auto *supplier = dynamic_cast<AppUninstallerOperationsSource *>(source))
        supplier->installOperations(this);
    emit operationsSourceChanged();
}

void AppUninstallerViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

AppUninstallerViewModel::Operations &AppUninstallerViewModel::operations()
{
    // If nothing was installed, builds a default engine the first time any operation is needed;
    // every later call returns the same operations.
    if (!m_operations) {
        m_engine = std::make_shared<AppUninstaller>();
        m_operations = engineOperations(m_engine);
    }
    return *m_operations;
}

// ---- The alert

void AppUninstallerViewModel::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void AppUninstallerViewModel::setShowErrorAlert(bool show)
{
    if (show == m_showErrorAlert)
        return;
    m_showErrorAlert = show;
    emit showErrorAlertChanged();
}

QString AppUninstallerViewModel::alertMessage() const
{
    // An empty message falls back to a generic text.
    return m_errorMessage.isEmpty() ? QStringLiteral("An unexpected error occurred.") : m_errorMessage;
}

// Builds the alert's second part. It starts with the freed bytes and where they went, then the
// locations left behind in four groups, each with a CleanupReport heading and one "name: message"
// line per location, and ends with the shared reasons. `named` holds the descriptions the alert
// already shows, so failures carrying one of them are not repeated.
QString AppUninstallerViewModel::alertOutcomeOf(const RemovalResult &left, const QStringList &named) const
{
    const bool permanent = removalIsPermanent();
    QStringList outcome;
    if (left.bytesFreed > 0)
        outcome << QStringLiteral("The rest (%1) was %2.").arg(formatBytes(left.bytesFreed), CleanupReport::disposalText(removalDisposal()));
    else
        outcome << QStringLiteral("Nothing else was removed.");
    // Locations left behind whose reason the alert's lines do not already give, those kept
    // because they are excluded and those left as links apart; those another program removed
    // first are not left behind, only counted.
    QStringList unnamed;
    QStringList kept;
    QStringList mountPoints;
    QStringList linked;
    for (const RemovalFailure &failure : left.failures) {
        const CleanupReport::Left what = CleanupReport::leftOf(failure);
        if (named.contains(failure.message) || what == CleanupReport::Left::gone)
            continue;
        (what == CleanupReport::Left::linked           ? linked
         : what == CleanupReport::Left::keptExcluded   ? kept
         : what == CleanupReport::Left::keptMountPoint ? mountPoints
                                                       : unnamed)
            << FileNames::displayName(failure.path) + QStringLiteral(": ")
                   + FileNames::displayName(CleanupReport::itemMessage(failure.path, failure.message));
    }
    if (!unnamed.isEmpty())
        outcome << CleanupReport::stillOnDisk(int(unnamed.size()), !permanent) + u'\n' + unnamed.join(u'\n');
    if (!kept.isEmpty())
        outcome << CleanupReport::keptExcluded(int(kept.size())) + u'\n' + kept.join(u'\n');
    if (!mountPoints.isEmpty())
        outcome << CleanupReport::keptMountPoints(int(mountPoints.size())) + u'\n' + mountPoints.join(u'\n');
    // Added only when CleanupReport gives a text for the number of locations already gone.
    if (const QString gone = CleanupReport::alreadyGone(left.goneCount()); !gone.isEmpty())
        outcome << gone;
    if (!linked.isEmpty())
        outcome << CleanupReport::leftAsLinks(int(linked.size())) + u'\n' + linked.join(u'\n');
    // What every location left while the excluded folders are not known shares, said once.
    outcome << CleanupReport::sharedReasons(left);
    return outcome.join(u'\n');
}

void AppUninstallerViewModel::raiseAlert(const QString &message, const QString &outcome)
{
    // The outcome has no signal of its own, so a change to it emits errorMessageChanged;
    // setErrorMessage emits again only if the message itself changed.
    if (outcome != m_alertOutcome) {
        m_alertOutcome = outcome;
        emit errorMessageChanged();
    }
    setErrorMessage(message);
    if (!m_showErrorAlert) {
        m_showErrorAlert = true;
        emit showErrorAlertChanged();
    }
}

// ---- Search, tabs and sort

void AppUninstallerViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Both the search field and the empty-list text depend on the search, and the rows are
    // filtered again.
    emit searchTextChanged();
    emit filteredEmptyDescriptionChanged();
    refreshRows();
}

void AppUninstallerViewModel::setTab(Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit selectedTabChanged();
    emit filteredEmptyDescriptionChanged();
    refreshRows();
}

QVariantList AppUninstallerViewModel::tabValues() const
{
    QVariantList values;
    for (const Tab tab : allTabs()) {
        // The QML tab value is built from the rules' enum by its number, so the two enums must
        // keep the same order.
        values.append(QVariantMap{{QStringLiteral("tab"), QVariant::fromValue(AppTab(int(tab)))},
                                  {QStringLiteral("title"), tabTitle(tab)},
                                  {QStringLiteral("symbol"), tabSymbol(tab)}});
    }
    return values;
}

void AppUninstallerViewModel::setOrder(Order order)
{
    if (order == m_order)
        return;
    m_order = order;
    emit sortOrderChanged();
    refreshRows();
}

void AppUninstallerViewModel::setSortOrderTitle(const QString &title)
{
    // A title that names no order is ignored.
    if (const std::optional<Order> order = sortOrderFromTitle(title))
        setOrder(*order);
}

QStringList AppUninstallerViewModel::sortOrderTitles()
{
    QStringList titles;
    for (const Order order : allSortOrders())
        titles.append(AppUninstallerRules::sortOrderTitle(order));
    return titles;
}

void AppUninstallerViewModel::clearFilters()
{
    // Each setter refreshes only when its value changes, so this refreshes zero, one or two times.
    setSearchText(QString());
    setTab(Tab::all);
}

// ---- Derived values

QList<InstalledApp> AppUninstallerViewModel::filteredApps() const
{
    QList<InstalledApp> listed;
    // The Leftovers tab shows the orphans as the last scan split them, without asking the file
    // system again. The other tabs ask each record for its bundle now.
    if (m_tab == Tab::leftovers) {
        // The orphans as the last scan found them.
        listed = m_orphans;
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        for (const InstalledApp &app : m_apps) {
            if (isOnTab(app, m_tab, app.bundleExists(), now))
                listed.append(app);
        }
    }
    // The search filter runs before the stable sort, so it narrows every tab alike.
    listed.removeIf([this](const InstalledApp &app) { return !matchesSearch(app, m_searchText); });
    sortApps(listed, m_order);
    return listed;
}

int AppUninstallerViewModel::installedAppCount() const
{
    return int(std::count_if(m_apps.cbegin(), m_apps.cend(), [](const InstalledApp &app) { return app.bundleExists(); }));
}

int AppUninstallerViewModel::orphanPathCount() const
{
    int count = 0;
    for (const InstalledApp &app : m_orphans)
        count += int(app.associatedPaths.size());
    return count;
}

qint64 AppUninstallerViewModel::orphanTotal() const
{
    qint64 total = 0;
    for (const InstalledApp &app : m_orphans)
        total += app.leftoverSize();
    return total;
}

qint64 AppUninstallerViewModel::totalBytes() const
{
    qint64 total = 0;
    for (const InstalledApp &app : m_apps)
        total += app.totalSize();
    return total;
}

qint64 AppUninstallerViewModel::maxSize() const
{
    // An empty list gives 1. A non-empty list of zero-byte records gives 0, which the list model
    // divides as 1.
    if (m_apps.isEmpty())
        return 1;
    qint64 largest = 0;
    for (const InstalledApp &app : m_apps)
        largest = std::max(largest, app.totalSize());
    return largest;
}

QList<FootprintSlice> AppUninstallerViewModel::footprintSlices() const
{
    QList<bool> present;
    // One flag per record in m_apps order, as footprintSlices expects.
    present.reserve(m_apps.size());
    for (const InstalledApp &app : m_apps)
        present.append(app.bundleExists());
    return AppUninstallerRules::footprintSlices(m_apps, present);
}

QVariantList AppUninstallerViewModel::footprintSliceValues() const
{
    QVariantList values;
    for (const FootprintSlice &slice : footprintSlices()) {
        values.append(QVariantMap{
            {QStringLiteral("id"), slice.name},
            {QStringLiteral("name"), slice.name},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(slice.size)},
            {QStringLiteral("proportion"), slice.proportion},
            {QStringLiteral("percent"), qint64(slice.proportion * 100)},
            {QStringLiteral("colorName"), slice.colorName},
        });
    }
    return values;
}

QString AppUninstallerViewModel::footprintSummary() const
{
    return formatBytes(totalBytes()) + QStringLiteral(" total footprint across %1 applications & %2 leftovers")
                                           .arg(installedAppCount())
                                           .arg(orphanCount());
}

QString AppUninstallerViewModel::orphanSummary() const
{
    return QStringLiteral("%1 uninstalled app(s) left behind %2 in remnant support and container files.")
        .arg(orphanCount())
        .arg(formatBytes(orphanTotal()));
}

QString AppUninstallerViewModel::orphanNote() const
{
    // The note appears only when the last scan reported Flatpak data withheld.
    if (!m_flatpakDataWithheld)
        return {};
    return QStringLiteral("Data of Flatpak applications is not listed: a Flatpak installation could not be read, "
                          "so which applications are still installed is unknown.");
}

// Sums the totals of the selected ids among the scanned records.
qint64 AppUninstallerViewModel::selectedSize() const { return m_selection.sum(m_apps, idOf, totalOf); }

QString AppUninstallerViewModel::batchUninstallTitle() const
{
    return QStringLiteral("Uninstall %1 Application(s)?").arg(m_selection.count());
}

QString AppUninstallerViewModel::filteredEmptyDescription() const
{
    if (!m_searchText.isEmpty())
        return QStringLiteral("No items match '%1'. Check your spelling or reset active filters.").arg(m_searchText);
    return QStringLiteral("No items match the ") + tabTitle(m_tab) + QStringLiteral(" tab") + QStringLiteral(".");
}

void AppUninstallerViewModel::updateContentState()
{
    // The base state comes from whether a scan runs, how many rows are shown and how many records
    // exist; the cases below override it.
    ContentState state = ScreenContent::stateFor(isScanning(), m_rows->count(), m_apps.size());
    // Leftovers alone, with no installed application: the All Apps tab lists nothing, but the
    // list's header (the footprint, the banner that cleans the leftovers and the tabs that list
    // them) is the only way to them, so it stays on show; "no items match" would be a dead end.
    if (state == ContentState::FilteredEmpty && m_tab == Tab::all && m_searchText.isEmpty() && !m_orphans.isEmpty())
        state = ContentState::List;
    // Leftovers left out unseen: the banner that says so stays on show where orphans are shown.
    const bool orphanTab = m_tab == Tab::all || m_tab == Tab::leftovers;
    ContentState listEmpty = ContentState::List;
    if ((state == ContentState::FilteredEmpty || state == ContentState::Empty) && orphanTab && m_searchText.isEmpty()
        && m_flatpakDataWithheld) {
        // Under that banner the list still says what its own state would: nothing matches the
        // tab, or nothing was found.
        listEmpty = state;
        state = ContentState::List;
    }
    // Emits only when the state or the list's own empty state changed.
    if (state == m_contentState && listEmpty == m_listEmptyState)
        return;
    m_contentState = state;
    m_listEmptyState = listEmpty;
    emit contentStateChanged();
}

QSet<QUuid> AppUninstallerViewModel::pathChoice(const QUuid &appID) const
{
    const std::optional<InstalledApp> app = appByID(appID);
    // An id that names no record gives an empty choice.
    return app ? m_rows->choiceOf(*app) : QSet<QUuid>();
}

std::optional<InstalledApp> AppUninstallerViewModel::appByID(const QUuid &id) const
{
    for (const InstalledApp &app : m_apps) {
        if (app.id == id)
            return app;
    }
    return std::nullopt;
}

std::optional<InstalledApp> AppUninstallerViewModel::listedApp(const QString &id) const
{
    const QUuid uuid = QUuid::fromString(id);
    // A string that does not parse gives a null uuid and no record. The lookup covers m_apps,
    // which holds the orphans too, since they are copied from it.
    return uuid.isNull() ? std::nullopt : appByID(uuid);
}

// ---- List, selection and choices

void AppUninstallerViewModel::refreshRows()
{
    QList<AppUninstallerRow> rows;
    for (const InstalledApp &app : filteredApps())
        rows.append({app, app.bundleExists()});
    m_rows->setRows(rows);
    // Emitted on every refresh, even when the rows came out the same.
    emit filteredChanged();
    updateContentState();
}

void AppUninstallerViewModel::measureExcludedAgain()
{
    // Before any scan there is nothing to measure.
    if (m_apps.isEmpty())
        return;
    QList<InstalledApp::AssociatedPath> locations;
    for (const InstalledApp &app : std::as_const(m_apps))
        locations.append(app.associatedPaths);
    // Every location of every record, orphans included, is measured again by the operation; the
    // results come back through applyMeasured.
    m_measureAgain.run(this, locations, operations().measureAgain,
                       [this](const QList<InstalledApp::AssociatedPath> &measured) { applyMeasured(measured); });
}

void AppUninstallerViewModel::applyMeasured(const QList<InstalledApp::AssociatedPath> &measured)
{
    // Measurements are indexed by path id so each listed location finds its own.
    QHash<QUuid, InstalledApp::AssociatedPath> byID;
    for (const InstalledApp::AssociatedPath &path : measured)
        byID.insert(path.id, path);
    // Locations of a list a scan has replaced since match nothing.
    bool changed = false;
    // The orphans are copies of records in m_apps, so both lists are updated.
    for (QList<InstalledApp> *apps : {&m_apps, &m_orphans}) {
        for (InstalledApp &app : *apps) {
            for (InstalledApp::AssociatedPath &path : app.associatedPaths) {
                const auto found = byID.constFind(path.id);
                if (found == byID.cend())
                    continue;
                // Only a size change counts as a change; excludedInside is copied either way.
                changed |= found->size != path.size;
                path.size = found->size;
                path.excludedInside = found->excludedInside;
            }
        }
    }
    if (!changed)
        return;
    // Sizes moved, so the largest total, the rows and the selected size all depend on the new
    // figures.
    m_rows->setMaxSize(maxSize());
    emit appsChanged();
    refreshRows();
    emit selectionChanged();
}

void AppUninstallerViewModel::selectionUpdated(bool changed)
{
    if (!changed)
        return;
    // Hands over the whole set; the model notifies only the rows whose membership flipped.
    m_rows->setSelection(m_selection.ids());
    emit selectionChanged();
}

void AppUninstallerViewModel::selectAllOrphans() { selectionUpdated(m_selection.insertAll(m_orphans, idOf)); }

void AppUninstallerViewModel::selectAllFiltered()
{
    // Adds the rows now listed, skipping system applications.
    selectionUpdated(m_selection.insertWhere(
        m_rows->rows(), [](const AppUninstallerRow &row) { return row.app.id; },
        [](const AppUninstallerRow &row) { return !row.app.isSystemApp; }));
}

void AppUninstallerViewModel::deselectAll() { selectionUpdated(m_selection.clear()); }

void AppUninstallerViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void AppUninstallerViewModel::toggleSelection(const QUuid &id)
{
    // An id string that does not parse is ignored.
    if (id.isNull())
        return;
    selectionUpdated(m_selection.toggle(id));
}

void AppUninstallerViewModel::toggleExpansion(const QString &id)
{
    const std::optional<InstalledApp> app = listedApp(id);
    if (!app)
        return;
    // remove returns false when the id is absent, in which case it is added, so each call flips
    // the card.
    if (!m_expanded.remove(app->id))
        m_expanded.insert(app->id);
    m_rows->setExpanded(m_expanded);
}

void AppUninstallerViewModel::togglePath(const QString &appID, const QString &pathID)
{
    const std::optional<InstalledApp> app = listedApp(appID);
    const QUuid path = QUuid::fromString(pathID);
    if (!app || path.isNull())
        return;
    // Starts from the current choice, the default if none is stored. Example: a default of {a, b}
    // with a toggled stores {b}.
    QSet<QUuid> choice = m_rows->choiceOf(*app);
    if (!choice.remove(path))
        choice.insert(path);
    m_choices.insert(app->id, choice);
    m_rows->setChoices(m_choices);
}

void AppUninstallerViewModel::applyPathPreset(const QString &appID, PathPreset preset)
{
    const std::optional<InstalledApp> app = listedApp(appID);
    if (!app)
        return;
    // Maps the QML preset onto the rules' preset; any other value chooses nothing.
    const auto rule = preset == PathPreset::SafeCachesOnly   ? AppUninstallerRules::PathPreset::safeCachesOnly
                      : preset == PathPreset::AllDataKeepApp ? AppUninstallerRules::PathPreset::allDataKeepApp
                                                             : AppUninstallerRules::PathPreset::nothing;
    m_choices.insert(app->id, presetChoice(*app, rule));
    m_rows->setChoices(m_choices);
}

// ---- Sheets

bool AppUninstallerViewModel::removalIsPermanent() const
{
    // The preference defaults to true (move to the Trash), so removals are permanent only when it
    // is turned off.
    return !Preferences::shared().boolValue(FileRemover::moveToTrashPreferenceKey(), true);
}

CleanupReport::Disposal AppUninstallerViewModel::removalDisposal() const
{
    return removalIsPermanent() ? CleanupReport::Disposal::deletedPermanently : CleanupReport::Disposal::movedToTrash;
}

QString AppUninstallerViewModel::removalFate() const
{
    return removalIsPermanent() ? QStringLiteral("permanently deleted. This cannot be undone.")
                                : QStringLiteral("moved to the Trash.");
}

QString AppUninstallerViewModel::batchUninstallSubtitle() const
{
    return QStringLiteral("All core application binaries and associated data folders (Application Support, sandboxed "
                          "containers, caches, and preferences) will be ")
           + (removalIsPermanent() ? QStringLiteral("permanently deleted.") : QStringLiteral("moved to the Trash."));
}

QVariantMap AppUninstallerViewModel::uninstallSheet(const QString &id) const
{
    const std::optional<InstalledApp> app = listedApp(id);
    if (!app)
        return {};
    const qint64 total = app->totalSize();
    const int count = int(app->associatedPaths.size());
    // The sheet's title, text, symbol and colour depend on whether the bundle exists now.
    const bool present = app->bundleExists();
    QVariantMap sheet{
        {QStringLiteral("id"), id},
        {QStringLiteral("fileCount"), count},
        {QStringLiteral("totalSize"), QVariant::fromValue<qint64>(total)},
    };
    if (present) {
        sheet.insert(QStringLiteral("title"), QStringLiteral("Uninstall %1?").arg(FileNames::displayName(app->name)));
        sheet.insert(QStringLiteral("subtitle"),
                     QStringLiteral("This will terminate %1 if running, delete the application bundle, and remove all %2 "
                                    "associated support, cache, and container folders (%3).")
                         .arg(FileNames::displayName(app->name))
                         .arg(count)
                         .arg(formatBytes(total)));
        sheet.insert(QStringLiteral("confirmTitle"), QStringLiteral("Uninstall App"));
        sheet.insert(QStringLiteral("symbol"), QStringLiteral("trash.fill"));
        sheet.insert(QStringLiteral("colorName"), QStringLiteral("red"));
    } else {
        sheet.insert(QStringLiteral("title"), QStringLiteral("Clean Leftovers for %1?").arg(FileNames::displayName(app->name)));
        sheet.insert(QStringLiteral("subtitle"),
                     QStringLiteral("This will delete all leftover support files, caches, and containers for %1 (%2).")
                         .arg(FileNames::displayName(app->name))
                         .arg(formatBytes(total)));
        sheet.insert(QStringLiteral("confirmTitle"), QStringLiteral("Clean Leftovers"));
        sheet.insert(QStringLiteral("symbol"), QStringLiteral("trash.slash.fill"));
        sheet.insert(QStringLiteral("colorName"), QStringLiteral("orange"));
    }
    return sheet;
}

QVariantMap AppUninstallerViewModel::leftoversSheet() const
{
    // With no orphans the sheet is empty.
    if (m_orphans.isEmpty())
        return {};
    const QString fate = removalFate();
    return {
        {QStringLiteral("title"), QStringLiteral("Clean All Leftovers?")},
        {QStringLiteral("subtitle"),
         QStringLiteral("The support, cache, and container files that %1 uninstalled app(s) left behind will be %2")
             .arg(orphanCount())
             .arg(fate)},
        {QStringLiteral("fileCount"), orphanPathCount()},
        {QStringLiteral("totalSize"), QVariant::fromValue<qint64>(orphanTotal())},
        {QStringLiteral("confirmTitle"), QStringLiteral("Clean All Leftovers")},
        {QStringLiteral("symbol"), QStringLiteral("sparkles")},
        {QStringLiteral("colorName"), QStringLiteral("orange")},
    };
}

QVariantMap AppUninstallerViewModel::selectedPathsSheet(const QString &appID) const
{
    const std::optional<InstalledApp> app = listedApp(appID);
    if (!app)
        return {};
    const QSet<QUuid> choice = m_rows->choiceOf(*app);
    const QList<InstalledApp::AssociatedPath> paths = chosenPaths(*app, choice);
    // With nothing chosen the sheet is empty.
    if (paths.isEmpty())
        return {};
    const QString fate = removalFate();
    return {
        {QStringLiteral("id"), appID},
        {QStringLiteral("title"), QStringLiteral("Delete Selected Data of %1?").arg(FileNames::displayName(app->name))},
        {QStringLiteral("subtitle"), QStringLiteral("The %1 chosen location(s) will be %2").arg(paths.size()).arg(fate)},
        {QStringLiteral("fileCount"), int(paths.size())},
        {QStringLiteral("totalSize"), QVariant::fromValue<qint64>(chosenSize(*app, choice))},
        {QStringLiteral("confirmTitle"), QStringLiteral("Delete Selected Data")},
        {QStringLiteral("symbol"), QStringLiteral("sparkles")},
        {QStringLiteral("colorName"), QStringLiteral("orange")},
    };
}

// ---- Scans

void AppUninstallerViewModel::scanApps()
{
    // The tracker runs the scan and hands its result, or none, to applyScan.
    m_tracker->scan(operations().scan(), [this](std::optional<ApplicationScan> found) { applyScan(std::move(found)); });
}

void AppUninstallerViewModel::releaseIcons()
{
    // Releases every icon key this view model holds.
    for (const QString &key : std::as_const(m_heldIcons))
        IconImageProvider::releaseIcon(key);
    m_heldIcons.clear();
}

void AppUninstallerViewModel::applyScan(std::optional<ApplicationScan> found)
{
    // A scan that gave nothing (cancelled, failed) leaves the list as it was.
    if (!found)
        return;
    // The previous list's icons are released before the new ones are held.
    releaseIcons();
    m_apps = std::move(found->apps);
    m_flatpakDataWithheld = found->flatpakDataWithheld;
    m_orphans.clear();
    for (const InstalledApp &app : std::as_const(m_apps)) {
        // The orphans are the records whose bundle is gone at this moment.
        if (!app.bundleExists())
            m_orphans.append(app);
        if (!app.icon.isNull()) {
            IconImageProvider::holdIcon(iconKey(app), app.icon);
            m_heldIcons.append(iconKey(app));
        }
    }
    // Every scan gives new ids: what was ticked, expanded or chosen before names nothing now.
    const bool selectionChanged = m_selection.keepListed(m_apps, idOf);
    QSet<QUuid> listed;
    for (const InstalledApp &app : std::as_const(m_apps))
        listed.insert(app.id);
    // Cards expanded under ids the new scan no longer lists are dropped.
    m_expanded.intersect(listed);
    // Choices for applications the scan no longer lists are dropped.
    m_choices.removeIf([&listed](QHash<QUuid, QSet<QUuid>>::iterator entry) { return !listed.contains(entry.key()); });
    // The running set starts empty and is filled again by updateRunning.
    m_running.clear();
    // Every set reaches the model before refreshRows, so the new rows read current state.
    m_rows->setSelection(m_selection.ids());
    m_rows->setExpanded(m_expanded);
    m_rows->setChoices(m_choices);
    m_rows->setRunning(m_running);
    m_rows->setMaxSize(maxSize());
    emit appsChanged();
    refreshRows();
    if (selectionChanged)
        emit this->selectionChanged();
    updateRunning();
    // The list may have changed while the scan measured.
    measureExcludedAgain();
}

void AppUninstallerViewModel::updateRunning()
{
    // Each call bumps the generation, and a reply from an earlier call is dropped when it arrives.
    const quint64 generation = ++m_runningGeneration;
    // Only applications that are there can run; an orphan's "identifier" is a folder's name.
    QSet<QUuid> orphans;
    for (const InstalledApp &app : std::as_const(m_orphans))
        orphans.insert(app.id);
    QStringList bundleIDs;
    for (const InstalledApp &app : std::as_const(m_apps)) {
        if (!app.bundleID.isEmpty() && !orphans.contains(app.id))
            bundleIDs.append(app.bundleID);
    }
    if (bundleIDs.isEmpty() || !operations().running)
        return;
    // The orphan set of this call is captured so the reply is matched against it.
    FutureResult::whenFinished(this, operations().running(bundleIDs), [this, generation, orphans](std::optional<QSet<QString>> running) {
        // A missing reply or one from an older call is ignored.
        if (!running || generation != m_runningGeneration)
            return;
        m_running.clear();
        for (const InstalledApp &app : std::as_const(m_apps)) {
            if (running->contains(app.bundleID) && !orphans.contains(app.id))
                m_running.insert(app.id);
        }
        m_rows->setRunning(m_running);
    });
}

// ---- Removals

void AppUninstallerViewModel::uninstallApp(const QString &id)
{
    if (const std::optional<InstalledApp> app = listedApp(id))
        runRemoval({{*app, true}}, AlertStyle::single);
}

void AppUninstallerViewModel::uninstallApp(const QUuid &id) { uninstallApp(id.toString(QUuid::WithoutBraces)); }

void AppUninstallerViewModel::cleanLeftovers()
{
    QList<Step> steps;
    for (const InstalledApp &app : std::as_const(m_orphans))
        steps.append({app, false});
    runRemoval(steps, AlertStyle::leftovers);
}

void AppUninstallerViewModel::uninstallSelected()
{
    QList<Step> steps;
    for (const InstalledApp &app : std::as_const(m_apps)) {
        if (m_selection.contains(app.id))
            steps.append({app, app.bundleExists()});
    }
    runRemoval(steps, AlertStyle::selected);
}

void AppUninstallerViewModel::removeSelectedPaths(const QString &appID)
{
    if (const std::optional<InstalledApp> app = listedApp(appID))
        runPathRemoval(*app, chosenPaths(*app, m_rows->choiceOf(*app)));
}

void AppUninstallerViewModel::removeSelectedPaths(const QUuid &appID) { removeSelectedPaths(appID.toString(QUuid::WithoutBraces)); }

void AppUninstallerViewModel::runRemoval(QList<Step> steps, AlertStyle style)
{
    // One removal at a time: a second press while one runs does nothing.
    if (isUninstalling())
        return;
    if (steps.isEmpty()) {
        // With nothing to remove, a cleanup hold is still taken and the list rescanned, reporting
        // zero bytes.
        rescanHolding(m_tracker->holdCleanup(), 0);
        return;
    }
    QList<QFuture<AppRemovalResult>> futures;
    for (const Step &step : std::as_const(steps))
        futures.append(operations().uninstall(step.app, step.includeBundle));
    m_tracker->cleanRecorded(m_recorder, CleanCategory::appUninstaller, collect(std::move(futures)), removalOf,
                             [this, steps, style](std::optional<Results> results, OperationTracker::CleanupHold hold) {
                                 // Without results, each step gets an absent entry and so reports
                                 // that it ended without a result.
                                 finishRemoval(results.value_or(Results(steps.size())), steps, style, std::move(hold));
                             });
}

void AppUninstallerViewModel::runPathRemoval(const InstalledApp &app, const QList<InstalledApp::AssociatedPath> &paths)
{
    if (isUninstalling())
        return;
    // Taking the future itself: one that ends without a result gives an absent one.
    QFuture<Results> all = operations().removeLeftovers(paths).then([](QFuture<AppRemovalResult> done) {
        return Results{FutureResult::take(done)};
    });
    const QUuid appID = app.id;
    m_tracker->cleanRecorded(m_recorder, CleanCategory::appUninstaller, all, removalOf,
                             [this, app, appID](std::optional<Results> results, OperationTracker::CleanupHold hold) {
                                 // The list starts again from its default choice, whatever happened.
                                 if (m_choices.remove(appID))
                                     m_rows->setChoices(m_choices);
                                 // A path removal is finished as one step without the bundle, with
                                 // one absent entry when there are no results.
                                 finishRemoval(results.value_or(Results(1)), {{app, false}}, AlertStyle::paths, std::move(hold));
                             });
}

void AppUninstallerViewModel::finishRemoval(const Results &results, const QList<Step> &steps, AlertStyle style,
                                            OperationTracker::CleanupHold hold)
{
    // Starts from the combined outcome; the loop adds failures for steps that gave no result.
    RemovalResult left = removalOf(results);
    QStringList lines;
    QStringList described;
    QString firstDescription;
    bool selectionChanged = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const InstalledApp &app = steps.at(i).app;
        // value(i) gives an absent result past the end of the list.
        const std::optional<AppRemovalResult> result = results.value(i);
        QString description;
        if (!result) {
            description = noResultText();
            described << description;
            // A step without a result is recorded as a failure at its bundle path.
            left.addFailure(app.bundlePath(), description);
        } else if (result->failed()) {
            description = result->errorDescription();
            described << description;
            // The reason the excluded folders are not known is long and the same for every
            // application: the outcome says it once.
            if (const std::optional<FileRemoverError> refusal = result->error ? result->error->refusal() : std::nullopt)
                description = CleanupReport::itemMessage(refusal->path(), description);
        } else if (style != AlertStyle::paths) {
            // A step that succeeded leaves the selection, except in a path removal, where the
            // application itself stays.
            selectionChanged |= m_selection.remove(app.id);
        }
        // A step that succeeded has no description and adds no line.
        if (description.isEmpty())
            continue;
        if (firstDescription.isEmpty())
            firstDescription = description;
        lines.append(FileNames::displayName(app.name) + QStringLiteral(": ") + description);
    }
    // One notification covers every step that left the selection.
    selectionUpdated(selectionChanged);

    QString alert;
    if (!lines.isEmpty()) {
        // A single removal or a path removal quotes only the first description. Selected
        // applications and leftovers list every "name: reason" line under a heading.
        switch (style) {
        case AlertStyle::single:
            alert = QStringLiteral("Failed to uninstall ") + FileNames::displayName(steps.first().app.name) + QStringLiteral(": ") + firstDescription;
            break;
        case AlertStyle::paths: alert = QStringLiteral("Failed to remove selected paths: ") + firstDescription; break;
        case AlertStyle::selected: alert = QStringLiteral("Could not uninstall some applications:\n") + lines.join(u'\n'); break;
        case AlertStyle::leftovers: alert = QStringLiteral("Could not clean some leftovers:\n") + lines.join(u'\n'); break;
        }
    }
    // The report appears only when there is no alert.
    if (!alert.isEmpty()) {
        raiseAlert(alert, alertOutcomeOf(left, described));
    } else {
        // What did go went where the chosen mode sends it: nothing of it is freed yet in the Trash.
        m_report->setDisposal(removalDisposal());
        m_report->report(left);
    }
    // The list is rescanned in every case, carrying the freed bytes on to removalEnded.
    rescanHolding(std::move(hold), left.bytesFreed);
}

void AppUninstallerViewModel::rescanHolding(OperationTracker::CleanupHold hold, qint64 bytes)
{
    // The removal counts until its rescan has ended.
    m_tracker->rescan(std::move(hold), operations().scan(),
                      [this](std::optional<ApplicationScan> found) { applyScan(std::move(found)); },
                      [this, bytes] { emit removalEnded(bytes); });
}
