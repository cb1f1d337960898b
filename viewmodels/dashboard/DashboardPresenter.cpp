/*
 * Turns AppState into the dashboard's QML properties. setAppState connects the state's signals,
 * and those of its permission monitor and volume info, to three update methods. Each update
 * recomputes one group of properties through DashboardPresentation or StorageBar and caches the
 * lists it builds. A list's own signal fires only when its contents differ, while the group's
 * signal always fires. Getters that are not cached read the state live and fall back to zeros,
 * empty texts or -1 when no state is set.
 */
#include "viewmodels/dashboard/DashboardPresenter.h"

#include "core/platform/Paths.h"
#include "core/services/ByteFormatter.h"
#include "core/services/ViewMath.h"

#include <QUrl>

namespace {

// QML receives categories as their enum's int values, in the same order as the given list.
QList<int> indices(const QList<CleanCategory> &categories)
{
    QList<int> result;
    result.reserve(categories.size());
    for (const CleanCategory category : categories)
        result.append(static_cast<int>(category));
    return result;
}

QString stateName(CategoryScanStatus::State state)
{
    // A throwaway status is built only to reuse its stateName(); the byte count plays no part.
    return CategoryScanStatus{state, 0}.stateName();
}

} // namespace

DashboardPresenter::DashboardPresenter(QObject *parent)
    : QObject(parent)
    , m_homePath(Paths::homePath())
{
}

void DashboardPresenter::setAppState(AppState *state)
{
    if (m_state == state)
        return;
    // The old state's connections are cut first, so its later signals cannot update a presenter
    // that now shows another state.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_state = state;
    // The three updates run after the switch so that every cached list matches the new state, or
    // the empty fallbacks when the state is null.
    connectState();
    emit appStateChanged();
    updateSections();
    updateScan();
    updateStorage();
}

void DashboardPresenter::setHomePath(const QString &path)
{
    if (m_homePath == path)
        return;
    m_homePath = path;
    updateStorage();
}

void DashboardPresenter::connectState()
{
    // A null state gets no connections, and the getters use their fallbacks.
    if (!m_state)
        return;
    AppState *state = m_state;
    // Each lambda is connected with this as its context, so Qt drops the connection when the
    // presenter is destroyed.
    const auto sections = [this] { updateSections(); };
    const auto scan = [this] { updateScan(); };
    const auto storage = [this] { updateStorage(); };
    // Some signals feed more than one group. isScanningChanged drives both sections and scan, and
    // hasCompletedInitialScanChanged and categoryBytesChanged drive both sections and storage.
    m_connections = {
        connect(state, &AppState::isScanningChanged, this, sections),
        connect(state, &AppState::hasCompletedInitialScanChanged, this, sections),
        connect(state, &AppState::categoryBytesChanged, this, sections),
        connect(state, &AppState::totalReclaimableBytesChanged, this, sections),
        connect(state, &AppState::lifetimeBytesReclaimedChanged, this, sections),
        connect(state->permissions(), &PermissionMonitor::hasFullDiskAccessChanged, this, sections),
        connect(state, &AppState::scanStatsChanged, this, scan),
        connect(state, &AppState::isScanningChanged, this, scan),
        connect(state, &AppState::hasCompletedInitialScanChanged, this, storage),
        connect(state, &AppState::categoryBytesChanged, this, storage),
        connect(state->volumeInfo(), &VolumeInfo::capacityChanged, this, storage),
        connect(state->volumeInfo(), &VolumeInfo::capacityUnknownChanged, this, storage),
        connect(state->volumeInfo(), &VolumeInfo::currentVolumeURLChanged, this, storage),
        connect(state->volumeInfo(), &VolumeInfo::currentVolumeNameChanged, this, storage),
        connect(state->volumeInfo(), &VolumeInfo::availableDisksChanged, this, storage),
    };
}

void DashboardPresenter::updateSections()
{
    // Without a state: the bytes are empty and access is false, so actionRecommended is empty,
    // permissionNeeded holds the Trash, and greatShape holds the other scanned categories.
    const DashboardPresentation::CategoryBytes bytes = m_state ? m_state->categoryBytes()
                                                               : DashboardPresentation::CategoryBytes{};
    const bool access = m_state && m_state->permissions()->hasFullDiskAccess();
    const QList<int> action = indices(DashboardPresentation::actionRecommended(bytes));
    const QList<int> permission = indices(DashboardPresentation::permissionNeeded(bytes, access));
    const QList<int> clean = indices(DashboardPresentation::greatShape(bytes, access));
    // The lists are assigned before any signal is emitted. This way hero(), which reads
    // m_permissionNeeded, sees the new list when QML reacts to sectionsChanged.
    if (action != m_actionRecommended || permission != m_permissionNeeded || clean != m_greatShape) {
        m_actionRecommended = action;
        m_permissionNeeded = permission;
        m_greatShape = clean;
        emit sectionListsChanged();
    }
    // This is emitted even when no list changed, because the hero, the totals and the lifetime
    // sentence can change without them.
    emit sectionsChanged();
}

void DashboardPresenter::updateScan()
{
    QVariantList cards;
    const DashboardPresentation::CategoryStatuses statuses = m_state ? m_state->scanStats().categoryStatuses
                                                                     : DashboardPresentation::CategoryStatuses{};
    for (const CleanCategory category : DashboardPresentation::scannedCategories()) {
        // A category with no status reads as pending. The bytes are shown only once it is
        // completed, so a running category's card shows 0.
        const CategoryScanStatus status = statuses.value(category, CategoryScanStatus::pending());
        const bool completed = status.state == CategoryScanStatus::State::completed;
        cards.append(QVariantMap{
            {QStringLiteral("category"), static_cast<int>(category)},
            {QStringLiteral("title"), CleanCategories::title(category)},
            {QStringLiteral("symbol"), CleanCategories::systemImage(category)},
            {QStringLiteral("state"), stateName(status.state)},
            {QStringLiteral("bytes"), completed ? status.bytes : 0},
            {QStringLiteral("bytesText"), formatBytes(completed ? status.bytes : 0)},
            {QStringLiteral("statusLine"), DashboardPresentation::scanStatusLine(status)},
        });
    }
    // The cards are announced only when they differ, so that the views keep their delegates;
    // scanChanged still fires for the ticking figures.
    if (cards != m_scanningCards) {
        m_scanningCards = cards;
        emit scanningCardsChanged();
    }
    emit scanChanged();
}

void DashboardPresenter::updateStorage()
{
    // The divisor is computed once and shared by every segment's help and share texts.
    const double by = StorageBar::divisor(capacity());
    QVariantList list;
    for (const StorageBarSegment &segment : segmentList()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), segment.id},
            {QStringLiteral("title"), segment.title},
            {QStringLiteral("category"), segment.category ? static_cast<int>(*segment.category) : -1},
            {QStringLiteral("bytes"), segment.bytes},
            {QStringLiteral("colorName"), segment.colorName},
            {QStringLiteral("helpText"), StorageBar::segmentHelpText(segment, by)},
            {QStringLiteral("shareText"), StorageBar::shareOfDiskText(segment, by)},
        });
    }
    if (list != m_segments) {
        m_segments = list;
        emit segmentsChanged();
    }
    emit storageChanged();
}

DashboardPresentation::Hero DashboardPresenter::hero() const
{
    // Without a state, Ready is returned whatever the flags would say.
    if (!m_state)
        return DashboardPresentation::Hero::Ready;
    return DashboardPresentation::heroFor(m_state->isScanning(), m_state->hasCompletedInitialScan(),
                                          m_state->totalReclaimableBytes(), !m_permissionNeeded.isEmpty());
}

DashboardPresentation::CategoryArea DashboardPresenter::categoryArea() const
{
    if (!m_state)
        return DashboardPresentation::CategoryArea::NoScanResults;
    return DashboardPresentation::categoryAreaFor(m_state->isScanning(), m_state->hasCompletedInitialScan());
}

QList<int> DashboardPresenter::tools() const { return indices(DashboardPresentation::tools()); }

QString DashboardPresenter::lifetimeSentence() const
{
    return DashboardPresentation::lifetimeSentence(m_state ? m_state->lifetimeBytesReclaimed() : 0);
}

QString DashboardPresenter::percentText() const
{
    const double progress = m_state ? m_state->scanStats().progress : 0;
    return QString::number(Percent::wholePercent(progress)) + u'%';
}

QString DashboardPresenter::stageLine() const
{
    if (!m_state)
        return DashboardPresentation::stageLine(0, 0, {});
    const ScanStats &stats = m_state->scanStats();
    return DashboardPresentation::stageLine(stats.currentStageIndex, stats.totalStages, stats.currentStageName);
}

QString DashboardPresenter::itemsText() const
{
    return QString::number(m_state ? m_state->scanStats().filesScanned : 0);
}

QString DashboardPresenter::foundText() const { return formatBytes(m_state ? m_state->scanStats().bytesAnalyzed : 0); }

QString DashboardPresenter::elapsedText() const
{
    return DashboardPresentation::formatElapsed(m_state ? m_state->scanStats().elapsedTime : 0);
}

QString DashboardPresenter::currentPath() const { return m_state ? m_state->scanStats().currentPath : QString(); }

double DashboardPresenter::ringFraction() const
{
    return DashboardPresentation::ringFraction(m_state ? m_state->scanStats().progress : 0);
}

double DashboardPresenter::barFraction() const
{
    return DashboardPresentation::barFraction(m_state ? m_state->scanStats().progress : 0);
}

int DashboardPresenter::scanCategory() const
{
    if (!m_state)
        return -1;
    const auto category = DashboardPresentation::currentScanCategory(m_state->scanStats().categoryStatuses);
    return category ? static_cast<int>(*category) : -1;
}

QString DashboardPresenter::scanSymbol() const
{
    const int category = scanCategory();
    // When no category is being scanned, a generic magnifying-glass symbol is used.
    if (category < 0)
        return QStringLiteral("magnifyingglass");
    // The int is the enum's value, used here as an index into allCases().
    return CleanCategories::systemImage(CleanCategories::allCases().at(category));
}

QList<StorageBarSegment> DashboardPresenter::segmentList() const
{
    if (!m_state)
        return {};
    // Without a state the bar has no segments. Otherwise the segments come from the capacity,
    // whether the scan's figures split the volume, and the category bytes.
    return StorageBar::segments(capacity(), splitsByScan(), m_state->categoryBytes());
}

bool DashboardPresenter::splitsByScan() const
{
    if (!m_state)
        return false;
    const VolumeInfo *volumes = m_state->volumeInfo();
    // The current volume is passed as its URL's local path and compared with the disks and the
    // home path.
    return StorageBar::splitsByScan(m_state->hasCompletedInitialScan(), volumes->currentVolumeURL().path(),
                                    volumes->availableDisks(), m_homePath);
}

std::optional<VolumeCapacity> DashboardPresenter::capacity() const
{
    return m_state ? m_state->volumeInfo()->currentCapacity() : std::nullopt;
}

// This is false without a state, so the card then never claims the capacity is unknown.
bool DashboardPresenter::capacityUnknown() const { return m_state && m_state->volumeInfo()->capacityUnknown(); }

QString DashboardPresenter::capacitySubtitle() const { return StorageBar::capacitySubtitle(capacity(), capacityUnknown()); }

int DashboardPresenter::freePercent() const { return Percent::wholePercent(StorageBar::freeShare(capacity())); }

bool DashboardPresenter::isLowStorage() const
{
    // An unknown capacity is never reported as low storage, whatever freeShare yields.
    return !capacityUnknown() && StorageBar::isLowStorage(StorageBar::freeShare(capacity()));
}

QString DashboardPresenter::healthText() const { return StorageBar::healthText(capacity(), capacityUnknown()); }

QString DashboardPresenter::readoutHint() const { return StorageBar::readoutHint(capacityUnknown()); }

QString DashboardPresenter::volumeName() const { return m_state ? m_state->volumeInfo()->currentVolumeName() : QString(); }

QVariantList DashboardPresenter::disks() const
{
    QVariantList list;
    if (!m_state)
        return list;
    // isCurrent is an exact comparison of each disk's path string with the current volume URL's
    // path.
    const QString current = m_state->volumeInfo()->currentVolumeURL().path();
    for (const MountedDisk &disk : m_state->volumeInfo()->availableDisks()) {
        list.append(QVariantMap{{QStringLiteral("name"), disk.name},
                                {QStringLiteral("path"), disk.path()},
                                {QStringLiteral("isInternal"), disk.isInternal},
                                {QStringLiteral("isCurrent"), disk.path() == current}});
    }
    return list;
}

double DashboardPresenter::cardShare(qint64 reclaimableBytes, qint64 totalBytes) const
{
    return DashboardPresentation::cardShare(reclaimableBytes, totalBytes);
}

double DashboardPresenter::segmentWidth(qint64 bytes, double barWidth) const
{
    const double by = StorageBar::divisor(capacity());
    return StorageBar::segmentWidth(bytes, by, barWidth);
}

QVariantList DashboardPresenter::segmentWidths(double barWidth) const
{
    QList<qint64> bytes;
    // The widths are taken from the cached m_segments, so they match the segments property in
    // count and order until updateStorage runs again.
    for (const QVariant &segment : m_segments)
        bytes.append(segment.toMap().value(QStringLiteral("bytes")).toLongLong());
    const double by = StorageBar::divisor(capacity());
    QVariantList widths;
    for (const double w : StorageBar::segmentWidths(bytes, by, barWidth))
        widths.append(w);
    return widths;
}

void DashboardPresenter::selectVolume(const QString &path)
{
    if (!m_state)
        return;
    // Setting the URL and then refreshing reads the new volume's figures at once. The resulting
    // VolumeInfo signals reach updateStorage through the connections.
    m_state->volumeInfo()->setCurrentVolumeURL(QUrl::fromLocalFile(path));
    m_state->volumeInfo()->refresh();
}
