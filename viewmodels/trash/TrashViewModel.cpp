/*
 * Drives the Trash screen: it lists the Trash through replaceable operations, keeps every listed
 * entry, and feeds the filtered, sorted rows and the selection to TrashItemListModel. Every filter
 * or sort setter, and every new list, runs refreshRows, which reapplies TrashFilters::apply at a
 * single moment and then recomputes the content state. Listing and deleting run through
 * OperationTracker. A deletion's result prunes entries by path, trims the selection, may start a
 * fresh listing, and finally emits one of three completion signals.
 */
#include "viewmodels/trash/TrashViewModel.h"

#include "core/engines/TrashManager.h"
#include "core/services/ByteFormatter.h"

#include <QSet>
#include <QThreadPool>

TrashViewModel::TrashViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_rows(new TrashItemListModel(this))
{
    // Loading follows the tracker's scan, so the content state is worked out again whenever a scan
    // starts or ends.
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isLoadingChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &TrashViewModel::isCleaningChanged);
}

TrashViewModel::~TrashViewModel()
{
    // A deletion runs to its end without holding up the window: the manager is let go on a
    // worker, where its destructor waits for it. The reclaim recorder still holds the
    // deletion's future and records what it freed.
    if (m_manager && m_tracker->pendingFutures() > 0)
        QThreadPool::globalInstance()->start([manager = std::move(m_manager)]() mutable { manager.reset(); });
}

void TrashViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void TrashViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

TrashViewModel::Operations TrashViewModel::operationsOn(TrashManager *manager,
                                                       std::function<std::shared_ptr<const Volumes::VolumeNames>()> volumeNames)
{
    // Listing and deleting call the manager that is passed in, which must outlive these
    // operations. The clock is left empty, so now() falls back to the current time.
    return {[manager] { return manager->listTrashOffers(); },
            [manager](const QList<FileItem> &items) { return manager->deleteItems(items); }, std::move(volumeNames), {}};
}

TrashViewModel::Operations &TrashViewModel::operations()
{
    // Lazy: if no operations have been set, a TrashManager is made and owned here. Calling
    // setOperations before the first use keeps that manager from being made.
    if (!m_operations) {
        m_manager = std::make_shared<TrashManager>();
        m_operations = operationsOn(m_manager.get());
    }
    return *m_operations;
}

QDateTime TrashViewModel::now()
{
    const Operations &ops = operations();
    // An injected clock is used when one is set; otherwise the local current time is used.
    return ops.now ? ops.now() : QDateTime::currentDateTime();
}

QVariantList TrashViewModel::ageFilterChips()
{
    QVariantList chips;
    for (const TrashFilters::AgeFilter filter : TrashFilters::ageFilters()) {
        // One map per chip, in ageFilters order, holding the enum value together with its title
        // and symbol.
        chips.append(QVariantMap{
            {QStringLiteral("filter"), QVariant::fromValue(filter)},
            {QStringLiteral("title"), TrashFilters::rawValue(filter)},
            {QStringLiteral("symbol"), TrashFilters::ageFilterSymbol(filter)},
        });
    }
    return chips;
}

// ---- Filters and sort

void TrashViewModel::setSearchText(const QString &text)
{
    // Each filter setter ignores an unchanged value. Any real change reruns the whole filter and
    // sort over m_entries.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    refreshRows();
}

void TrashViewModel::setKindFilterValue(std::optional<FileItem::Kind> kind)
{
    if (kind == m_kindFilter)
        return;
    m_kindFilter = kind;
    emit kindFilterChanged();
    refreshRows();
}

void TrashViewModel::setAgeFilter(TrashFilters::AgeFilter filter)
{
    if (filter == m_ageFilter)
        return;
    m_ageFilter = filter;
    emit ageFilterChanged();
    refreshRows();
}

void TrashViewModel::setVolumeFilter(const QString &volume)
{
    if (volume == m_volumeFilter)
        return;
    m_volumeFilter = volume;
    emit volumeFilterChanged();
    refreshRows();
}

void TrashViewModel::setSortOrder(TrashFilters::SortOrder order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged();
    refreshRows();
}

void TrashViewModel::setSortOrderTitle(const QString &title)
{
    // A title that names no sort order is ignored.
    if (const std::optional<TrashFilters::SortOrder> order = TrashFilters::sortOrderFromRawValue(title))
        setSortOrder(*order);
}

void TrashViewModel::toggleKindFilter(TrashFilters::KindFilter kind)
{
    // Choosing the kind that is already active clears the kind filter.
    setKindFilter(kindFilter() == kind ? TrashFilters::KindFilter::AllKinds : kind);
}

void TrashViewModel::resetFilters()
{
    // Each setter refreshes on its own, so this can run up to four refreshes. The sort order is
    // kept.
    setSearchText(QString());
    setKindFilterValue(std::nullopt);
    setAgeFilter(TrashFilters::AgeFilter::AllItems);
    setVolumeFilter(QString());
}

// ---- Derived values

qint64 TrashViewModel::selectedSize() const
{
    // Sums over all entries, not only the visible rows, so a selected entry hidden by a filter
    // still counts.
    return m_selection.sum(m_entries, [](const Entry &entry) { return entry.item.id; },
                           [](const Entry &entry) { return entry.item.size; });
}

QList<TrashViewModel::Entry> TrashViewModel::selectedEntries() const
{
    QList<Entry> chosen;
    // Keeps listing order and includes selected entries that the filters hide.
    for (const Entry &entry : m_entries) {
        if (m_selection.contains(entry.item.id))
            chosen.append(entry);
    }
    return chosen;
}

QString TrashViewModel::selectionSummary() const
{
    return QStringLiteral("Selected: %1 items (%2)").arg(selectedCount()).arg(formatBytes(selectedSize()));
}

QVariantList TrashViewModel::kindSliceValues() const
{
    // For example, a 3 MB slice out of 12 MB listed gives a proportion of 0.25. The "kind" value
    // is the slice's KindFilter, obtained through kindFilterFor.
    const qint64 total = totalSize();
    QVariantList values;
    for (const TrashFilters::KindSlice &slice : kindSlices()) {
        values.append(QVariantMap{
            {QStringLiteral("id"), slice.title},
            {QStringLiteral("kind"), QVariant::fromValue(TrashFilters::kindFilterFor(slice.kind))},
            {QStringLiteral("title"), slice.title},
            {QStringLiteral("colorName"), slice.colorName},
            {QStringLiteral("bytes"), QVariant::fromValue<qint64>(slice.bytes)},
            {QStringLiteral("itemCount"), slice.itemCount},
            {QStringLiteral("proportion"), double(slice.bytes) / double(TrashFilters::divisor(total))},
            {QStringLiteral("detail"), TrashFilters::sliceDetail(slice, total)},
            {QStringLiteral("help"), TrashFilters::sliceHelp(slice)},
        });
    }
    return values;
}

QVariantList TrashViewModel::availableVolumeValues() const
{
    QSet<QString> roots;
    // A volume that holds any root-volume entry gets the internal-drive symbol; every other volume
    // gets the external one.
    for (const Entry &entry : m_entries) {
        if (entry.onRootVolume)
            roots.insert(entry.volumeName);
    }
    QVariantList values;
    for (const QString &name : availableVolumes()) {
        values.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("symbol"), roots.contains(name) ? QStringLiteral("internaldrive") : QStringLiteral("externaldrive")},
        });
    }
    return values;
}

QString TrashViewModel::kindFilterTitle() const { return m_kindFilter ? FileKinds::title(*m_kindFilter) : QString(); }

QString TrashViewModel::kindFilterColorName() const
{
    return m_kindFilter ? FileKinds::colorName(*m_kindFilter) : QString();
}

std::optional<TrashViewModel::Entry> TrashViewModel::entryByID(const QUuid &id) const
{
    for (const Entry &entry : m_entries) {
        if (entry.item.id == id)
            return entry;
    }
    return std::nullopt;
}

QVariantMap TrashViewModel::item(const QString &id) const
{
    // An unparsable id becomes a null uuid, which matches no entry, so the result is an empty map.
    const std::optional<Entry> found = entryByID(QUuid::fromString(id));
    if (!found)
        return {};
    return {
        {QStringLiteral("id"), found->item.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("name"), found->item.displayName()},
        {QStringLiteral("title"), TrashFilters::deleteItemTitle(found->item.displayName())},
        {QStringLiteral("size"), QVariant::fromValue<qint64>(found->item.size)},
        {QStringLiteral("path"), found->item.path()},
        {QStringLiteral("freed"), QVariant::fromValue<qint64>(TrashFilters::freedTogether({*found}).total())},
        {QStringLiteral("sharedSize"), QVariant::fromValue<qint64>(TrashFilters::freedTogether({*found}).sharedBytes())},
    };
}

// ---- List and selection

void TrashViewModel::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    emit itemsChanged();
    refreshRows();
}

void TrashViewModel::refreshRows()
{
    // now is read once, so the age filter and the rows' age badges measure from the same moment.
    const TrashFilters::Criteria criteria{m_searchText, m_kindFilter, m_ageFilter, m_volumeFilter, m_sortOrder};
    const QDateTime at = now();
    m_rows->setRows(TrashFilters::apply(m_entries, criteria, at), at);
    emit filteredChanged();
    updateContentState();
}

void TrashViewModel::updateContentState()
{
    ContentState state = ScreenContent::stateFor(isLoading(), m_rows->count(), m_entries.size());
    // The filtered-empty message sits inside the list, under the card and the chips that set
    // the filters, so the list stays.
    if (state == ContentState::FilteredEmpty)
        state = ContentState::List;
    // Signals only when the state actually changes.
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

void TrashViewModel::selectionUpdated(bool changed)
{
    // The selection operations report whether anything changed; when nothing did, no one is
    // notified.
    if (!changed)
        return;
    m_rows->setSelection(m_selection.ids());
    emit selectionChanged();
}

void TrashViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void TrashViewModel::toggleSelection(const QUuid &id)
{
    // A null id, such as one parsed from an unreadable string, is ignored.
    if (id.isNull())
        return;
    selectionUpdated(m_selection.toggle(id));
}

void TrashViewModel::selectAllFiltered()
{
    // Adds the rows that currently pass the filters, not the hidden entries.
    selectionUpdated(m_selection.insertAll(m_rows->rows(), [](const Entry &entry) { return entry.item.id; }));
}

void TrashViewModel::deselectAll() { selectionUpdated(m_selection.clear()); }

void TrashViewModel::setLastFreedBytes(qint64 bytes)
{
    if (bytes == m_lastFreedBytes)
        return;
    m_lastFreedBytes = bytes;
    emit lastFreedBytesChanged();
}

// ---- Listing and deleting

void TrashViewModel::loadTrash()
{
    // The tracker runs the listing and hands its result to applyListing.
    m_tracker->scan(operations().list(), [this](std::optional<QList<TrashOffer>> listing) { applyListing(std::move(listing)); });
}

void TrashViewModel::applyListing(std::optional<QList<TrashOffer>> listing)
{
    // A listing that gave nothing (cancelled, failed) leaves the list as it was.
    if (!listing)
        return;
    const Operations &ops = operations();
    // Volume names come from the injected source when one is set, and from the system otherwise.
    const std::shared_ptr<const Volumes::VolumeNames> volumes = ops.volumeNames ? ops.volumeNames()
                                                                                : Volumes::VolumeNames::system();
    QList<Entry> entries;
    entries.reserve(listing->size());
    for (TrashOffer &offer : *listing) {
        // The volume name is left empty here and filled in on the next line from the moved item.
        Entry entry{std::move(offer.item), {}, false, offer.size, std::move(offer.sharedFiles)};
        entry.volumeName = entry.item.volumeName(*volumes);
        entry.onRootVolume = entry.volumeName == volumes->rootName();
        entries.append(std::move(entry));
    }
    // Every listing gives its entries new ids, so nothing stays selected that is not listed.
    const bool selectionChanged = m_selection.keepListed(entries, [](const Entry &entry) { return entry.item.id; });
    // The row model's selection is narrowed before the new rows arrive, and selectionChanged is
    // emitted only after the entries are in place.
    m_rows->setSelection(m_selection.ids());
    setEntries(std::move(entries));
    if (selectionChanged)
        emit this->selectionChanged();
}

void TrashViewModel::emptyTrash()
{
    // Ignored while a cleanup is running. Emptying takes every entry, whatever the filters show.
    if (isCleaning())
        return;
    QList<FileItem> items;
    items.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        items.append(entry.item);
    startDeletion(items, Deletion::all);
}

void TrashViewModel::deleteSelected()
{
    if (isCleaning())
        return;
    QList<FileItem> items;
    // Takes every selected entry, including those the filters hide.
    for (const Entry &entry : selectedEntries())
        items.append(entry.item);
    startDeletion(items, Deletion::selected);
}

void TrashViewModel::deleteItem(const QString &id)
{
    const std::optional<Entry> entry = entryByID(QUuid::fromString(id));
    if (!entry)
        return;
    startDeletion({entry->item}, Deletion::single);
}

void TrashViewModel::startDeletion(const QList<FileItem> &items, Deletion deletion)
{
    // The deletion stops counting as soon as its result is stored, before anyone hears of its end.
    m_tracker->cleanRecorded(m_recorder, CleanCategory::trash, operations().remove(items),
                             [this, items, deletion](std::optional<RemovalResult> result, OperationTracker::CleanupHold hold) {
                                 // Without a result, the hold is released before cleanupFailed is
                                 // emitted, and the list stays as it was.
                                 if (!result) {
                                     hold.reset();
                                     emit cleanupFailed();
                                     return;
                                 }
                                 finishDeletion(items, deletion, *result, std::move(hold));
                             });
}

void TrashViewModel::finishDeletion(const QList<FileItem> &items, Deletion deletion, const RemovalResult &result,
                                    OperationTracker::CleanupHold hold)
{
    m_report->report(result);
    // What is gone leaves the list, also what another program deleted first; an entry that
    // could not be deleted is still on disk and stays. Entries are matched by location: a
    // listing that ended meanwhile gave them new ids.
    QSet<QByteArray> gone;
    for (const FileItem &item : items) {
        // A mount point kept inside an entry is named itself: the entry that holds it stays.
        if (!result.leftAtOrInside(item.path()))
            gone.insert(item.pathBytes());
    }
    QList<Entry> kept;
    kept.reserve(m_entries.size());
    bool resized = false;
    // Each entry is copied, so its size can be changed without touching m_entries while the loop
    // walks it.
    for (Entry entry : std::as_const(m_entries)) {
        if (gone.contains(entry.item.pathBytes()))
            continue;
        // An entry that lost part of its contents shows what is left of it.
        const auto left = result.remainingSizes.constFind(entry.item.path());
        if (left != result.remainingSizes.cend() && *left != entry.item.size) {
            // Both the size and the allocated size take the remaining byte count.
            entry.item.size = *left;
            entry.item.allocatedSize = *left;
            resized = true;
        }
        kept.append(std::move(entry));
    }
    bool selectionChanged = false;
    // A single deletion deselects only its own item, and only if that item was selected. A bulk
    // deletion clears the whole selection.
    if (deletion == Deletion::single) {
        if (m_selection.contains(items.first().id))
            selectionChanged = m_selection.toggle(items.first().id);
    } else {
        selectionChanged = m_selection.clear();
    }
    // As in applyListing, the rows get the new selection before the entries change.
    m_rows->setSelection(m_selection.ids());
    // Entries are replaced only when something left or shrank, which avoids a refresh otherwise.
    if (resized || kept.size() != m_entries.size())
        setEntries(std::move(kept));
    if (selectionChanged)
        emit this->selectionChanged();
    // Only bulk deletions update lastFreedBytes; a single item's freed bytes are reported only
    // through itemDeleted.
    if (deletion != Deletion::single)
        setLastFreedBytes(result.bytesFreed);

    // bytesFreed is captured by value, so the announcement can still run later, after the rescan
    // ends.
    const auto announce = [this, deletion, bytes = result.bytesFreed] {
        switch (deletion) {
        case Deletion::all:
            emit trashEmptied(bytes);
            break;
        case Deletion::selected:
            emit selectedDeleted(bytes);
            break;
        case Deletion::single: emit itemDeleted(bytes); break;
        }
    };
    // An entry that stayed may not be what its row shows (another program's file under a
    // listed name, kept as changed since it was listed): the Trash is listed again, and the
    // deletion counts until that listing has ended.
    if (result.failures.size() > result.goneCount()) {
        m_tracker->rescan(std::move(hold), operations().list(),
                          [this](std::optional<QList<TrashOffer>> listing) { applyListing(std::move(listing)); }, announce);
        return;
    }
    // With nothing to recheck, the hold is released first, so the deletion no longer counts by the
    // time listeners hear that it ended.
    hold.reset();
    announce();
}
