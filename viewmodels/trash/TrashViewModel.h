#pragma once

#include "core/models/FileItem.h"
#include "core/models/TrashOffer.h"
#include "core/platform/Volumes.h"
#include "core/services/RemovalResult.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"
#include "viewmodels/trash/TrashFilters.h"
#include "viewmodels/trash/TrashItemListModel.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class TrashManager;

// The state of the Trash screen: the entries of the user's Trash and of the mounted volumes'
// Trash folders from the last listing, the selection, the search text, the kind, age and volume
// filters and the sort order, with what follows from them (the listed rows, the composition bar
// by kind, the volumes that hold entries, the selected total), and the listing and the three
// permanent deletions (the whole list, the selection, one entry), run on a Trash manager of its
// own. It never touches the application state: each deletion's future goes to the reclaim
// recorder the screen gives it, which records what the manager freed, also after the screen
// has closed.
//
// Main thread only. Listings follow the shared OperationTracker rules (the latest started wins;
// the model is loading until it ends); deletions are counted. A deletion removes exactly the
// entries it was given (emptying the Trash gives it the entries the confirmation counted, never
// ones that arrived since); every entry that could not be deleted stays listed, unselected, and
// `cleanupReport` says how many and why, and how many another program had deleted first (those
// leave the list and free nothing). A deletion that kept anything lists the Trash again and
// counts until that listing has ended, so that a kept row shows its entry as it is now.
// Destroying the model lets a running deletion finish.
class TrashViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Where deletions are handed so that their freed bytes are recorded (App.state.reclaimRecorder).
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(qint64 lastFreedBytes READ lastFreedBytes NOTIFY lastFreedBytesChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(TrashFilters::KindFilter kindFilter READ kindFilter WRITE setKindFilter NOTIFY kindFilterChanged)
    Q_PROPERTY(TrashFilters::AgeFilter ageFilter READ ageFilter WRITE setAgeFilter NOTIFY ageFilterChanged)
    // A volume's name; empty for every volume.
    Q_PROPERTY(QString volumeFilter READ volumeFilter WRITE setVolumeFilter NOTIFY volumeFilterChanged)
    Q_PROPERTY(TrashFilters::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    // The sort order by its menu title (what the sort menu picks).
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)
    // The age chips in order: [{filter, title, symbol}].
    Q_PROPERTY(QVariantList ageFilterChips READ ageFilterChips CONSTANT)

    Q_PROPERTY(TrashItemListModel *rows READ rows CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY itemsChanged)
    // The composition bar: [{id, kind (a KindFilter), title, colorName, bytes, itemCount,
    // proportion, detail, help}], largest first.
    Q_PROPERTY(QVariantList kindSlices READ kindSliceValues NOTIFY itemsChanged)
    // The volume chips: [{name, symbol}], sorted; shown only from two volumes on.
    Q_PROPERTY(QVariantList availableVolumes READ availableVolumeValues NOTIFY itemsChanged)
    Q_PROPERTY(bool showsVolumeChips READ showsVolumeChips NOTIFY itemsChanged)
    // The kind filter's title and colour, also while no listed entry has that kind.
    Q_PROPERTY(QString kindFilterTitle READ kindFilterTitle NOTIFY kindFilterChanged)
    Q_PROPERTY(QString kindFilterColorName READ kindFilterColorName NOTIFY kindFilterChanged)

    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectionChanged)
    // Loading, the list (also while the filters hide every entry), or the empty Trash.
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    // The list holds entries but the search and filters hide all of them.
    Q_PROPERTY(bool isFilteredEmpty READ isFilteredEmpty NOTIFY filteredChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)

    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionChanged)
    Q_PROPERTY(QString emptyTrashSubtitle READ emptyTrashSubtitle NOTIFY itemsChanged)
    Q_PROPERTY(QString deleteSelectedSubtitle READ deleteSelectedSubtitle NOTIFY selectionChanged)
    // What the confirmations promise: what deleting every listed entry, or the selected ones, frees
    // (TrashFilters::freedTogether), and apart from it what they hold of files that keep a name
    // elsewhere, which stays on disk. Each sheet's subtitle names the same total as its box; the
    // list and the selection summary show the listed sizes.
    Q_PROPERTY(qint64 emptyTrashBytes READ emptyTrashBytes NOTIFY itemsChanged)
    Q_PROPERTY(qint64 emptyTrashSharedBytes READ emptyTrashSharedBytes NOTIFY itemsChanged)
    Q_PROPERTY(qint64 deleteSelectedBytes READ deleteSelectedBytes NOTIFY selectionChanged)
    Q_PROPERTY(qint64 deleteSelectedSharedBytes READ deleteSelectedSharedBytes NOTIFY selectionChanged)

public:
    using Entry = TrashFilters::Entry;
    using ContentState = ScreenContent::State;

    // What the model asks of the system; tests and rendering fixtures put their own in. Empty
    // functions mean the model's own Trash manager, the system's volume names and the clock.
    struct Operations {
        std::function<QFuture<QList<TrashOffer>>()> list;
        std::function<QFuture<RemovalResult>(const QList<FileItem> &)> remove;
        std::function<std::shared_ptr<const Volumes::VolumeNames>()> volumeNames;
        std::function<QDateTime()> now;
    };

    // Listing and deleting on `manager` (which outlives them), with `volumeNames` naming the
    // volumes (empty: the system's).
    static Operations operationsOn(TrashManager *manager,
                                   std::function<std::shared_ptr<const Volumes::VolumeNames>()> volumeNames = {});

    explicit TrashViewModel(QObject *parent = nullptr);
    ~TrashViewModel() override;

    // Replaces the operations (the model's own manager is then never made).
    void setOperations(Operations operations);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);

    bool isLoading() const { return m_tracker->isScanning(); }
    bool isCleaning() const { return m_tracker->isCleaning(); }
    qint64 lastFreedBytes() const { return m_lastFreedBytes; }
    CleanupReport *cleanupReport() const { return m_report; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    TrashFilters::KindFilter kindFilter() const { return TrashFilters::kindFilterFor(m_kindFilter); }
    void setKindFilter(TrashFilters::KindFilter filter) { setKindFilterValue(TrashFilters::kind(filter)); }
    std::optional<FileItem::Kind> kindFilterValue() const { return m_kindFilter; }
    void setKindFilterValue(std::optional<FileItem::Kind> kind);
    TrashFilters::AgeFilter ageFilter() const { return m_ageFilter; }
    void setAgeFilter(TrashFilters::AgeFilter filter);
    QString volumeFilter() const { return m_volumeFilter; }
    void setVolumeFilter(const QString &volume);
    TrashFilters::SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(TrashFilters::SortOrder order);
    QString sortOrderTitle() const { return TrashFilters::rawValue(m_sortOrder); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);
    static QStringList sortOrderTitles() { return TrashFilters::sortOrderTitles(); }
    static QVariantList ageFilterChips();

    // The listed entries, in listing order, less what was deleted since.
    const QList<Entry> &trashItems() const { return m_entries; }
    const QSet<QUuid> &selectedIDs() const { return m_selection.ids(); }
    // The entries that pass the search and the filters, in the sort order, as the rows show them.
    const QList<Entry> &filteredItems() const { return m_rows->rows(); }
    TrashItemListModel *rows() const { return m_rows; }
    int itemCount() const { return int(m_entries.size()); }
    qint64 totalSize() const { return TrashFilters::totalSize(m_entries); }
    QList<TrashFilters::KindSlice> kindSlices() const { return TrashFilters::kindSlices(m_entries); }
    QStringList availableVolumes() const { return TrashFilters::availableVolumes(m_entries); }
    QVariantList kindSliceValues() const;
    QVariantList availableVolumeValues() const;
    bool showsVolumeChips() const { return availableVolumes().size() >= 2; }
    QString kindFilterTitle() const;
    QString kindFilterColorName() const;

    int filteredCount() const { return m_rows->count(); }
    int selectedCount() const { return m_selection.count(); }
    // Over every listed entry whose id is selected, also those the filters hide.
    qint64 selectedSize() const;
    ContentState contentState() const { return m_contentState; }
    bool isFilteredEmpty() const { return !m_entries.isEmpty() && m_rows->count() == 0; }
    QString filteredEmptyDescription() const { return TrashFilters::filteredEmptyDescription(m_searchText); }
    QString selectionSummary() const;
    QString emptyTrashSubtitle() const { return TrashFilters::emptyTrashSubtitle(itemCount(), emptyTrashBytes()); }
    QString deleteSelectedSubtitle() const { return TrashFilters::deleteSelectedSubtitle(selectedCount(), deleteSelectedBytes()); }
    qint64 emptyTrashBytes() const { return TrashFilters::freedTogether(m_entries).total(); }
    qint64 emptyTrashSharedBytes() const { return TrashFilters::freedTogether(m_entries).sharedBytes(); }
    qint64 deleteSelectedBytes() const { return TrashFilters::freedTogether(selectedEntries()).total(); }
    qint64 deleteSelectedSharedBytes() const { return TrashFilters::freedTogether(selectedEntries()).sharedBytes(); }

    // Lists the Trash folders again; the selection keeps only ids still listed.
    Q_INVOKABLE void loadTrash();
    // Deletes every listed entry for good (what the confirmation counted); trashEmptied(bytes)
    // follows. Does nothing while a deletion runs.
    Q_INVOKABLE void emptyTrash();
    // Deletes every selected entry for good, also those the filters hide; selectedDeleted(bytes)
    // follows. Does nothing while a deletion runs.
    Q_INVOKABLE void deleteSelected();
    // Deletes one entry for good; itemDeleted(bytes) follows with what the manager freed.
    Q_INVOKABLE void deleteItem(const QString &id);

    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // Adds what the search and the filters show; earlier picks stay.
    Q_INVOKABLE void selectAllFiltered();
    // Empties the whole selection, hidden entries included.
    Q_INVOKABLE void deselectAll();

    // A slice or kind chip: filter to the kind, or show every kind when it is the filter already.
    Q_INVOKABLE void toggleKindFilter(TrashFilters::KindFilter kind);
    // "Clear Filters": the search, the kind, the age and the volume filters off.
    Q_INVOKABLE void resetFilters();

    // One entry for the single-entry sheet: {id, name, title, size, path, freed, sharedSize} (what
    // deleting it frees, and what it holds of files that keep a name elsewhere), or an empty map.
    Q_INVOKABLE QVariantMap item(const QString &id) const;
    std::optional<Entry> entryByID(const QUuid &id) const;

signals:
    void reclaimRecorderChanged();
    void isLoadingChanged();
    void isCleaningChanged();
    void lastFreedBytesChanged();
    void searchTextChanged();
    void kindFilterChanged();
    void ageFilterChanged();
    void volumeFilterChanged();
    void sortOrderChanged();
    void itemsChanged();
    void filteredChanged();
    void selectionChanged();
    void contentStateChanged();
    // A deletion ended with the bytes the manager freed (0 when nothing went).
    void trashEmptied(qint64 bytes);
    void selectedDeleted(qint64 bytes);
    void itemDeleted(qint64 bytes);
    // A deletion whose manager gave no result; nothing changed.
    void cleanupFailed();

private:
    enum class Deletion { all, selected, single };

    Operations &operations();
    QDateTime now();
    void applyListing(std::optional<QList<TrashOffer>> listing);
    // The listed entries whose id is selected, in listing order, also those the filters hide.
    QList<Entry> selectedEntries() const;
    void startDeletion(const QList<FileItem> &items, Deletion deletion);
    void finishDeletion(const QList<FileItem> &items, Deletion deletion, const RemovalResult &result,
                        OperationTracker::CleanupHold hold);
    void setEntries(QList<Entry> entries);
    void setLastFreedBytes(qint64 bytes);
    void selectionUpdated(bool changed);
    void refreshRows();
    void updateContentState();

    std::shared_ptr<TrashManager> m_manager;
    std::optional<Operations> m_operations;
    QPointer<ReclaimRecorder> m_recorder;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;

    QList<Entry> m_entries;
    SelectionSet<QUuid> m_selection;
    QString m_searchText;
    std::optional<FileItem::Kind> m_kindFilter;
    TrashFilters::AgeFilter m_ageFilter = TrashFilters::AgeFilter::AllItems;
    QString m_volumeFilter;
    TrashFilters::SortOrder m_sortOrder = TrashFilters::SortOrder::LargestFirst;
    qint64 m_lastFreedBytes = 0;

    ContentState m_contentState = ContentState::Empty;
    TrashItemListModel *m_rows = nullptr;
};
