/*
 * Turns an AppState that QML passes in, plus category and section indices, into the sidebar's row
 * badges, notes, titles, footer texts and keyboard neighbours. Most category arguments go through
 * `categoryAt`, which reads them as positions in `CleanCategories::allCases()`.
 * `sectionCategories` and `neighbour` instead work with each enum's integer value. Every invokable
 * accepts a null state and returns a neutral value for it.
 */
#include "viewmodels/shell/SidebarRules.h"

#include "core/services/ByteFormatter.h"
#include "core/services/ViewMath.h"
#include "core/state/FullScanEngines.h"

#include <algorithm>

namespace {

// Returns nullopt for a negative index or one past the end, and the callers map that to an empty
// text, Accessory::None or "Dashboard".
std::optional<CleanCategory> categoryAt(int index)
{
    const auto &all = CleanCategories::allCases();
    if (index < 0 || index >= all.size())
        return std::nullopt;
    return all.at(index);
}

} // namespace

SidebarRules::SidebarRules(QObject *parent)
    : QObject(parent)
{
}

// The checks run in order and the first match wins: a category whose stage is scanning shows a
// spinner even when it already has 500 bytes counted.
SidebarRules::Accessory SidebarRules::accessory(const AppState &state, CleanCategory category)
{
    if (category == CleanCategory::dashboard && state.isScanning())
        return Accessory::ScanProgress;
    const auto status = state.scanStats().categoryStatuses.constFind(category);
    if (status != state.scanStats().categoryStatuses.constEnd()
        && status->state == CategoryScanStatus::State::scanning)
        return Accessory::Spinner;
    const auto bytes = state.categoryBytes().constFind(category);
    if (bytes != state.categoryBytes().constEnd() && *bytes > 0)
        return Accessory::Bytes;
    return Accessory::None;
}

SidebarRules::Accessory SidebarRules::rowAccessory(AppState *state, int category) const
{
    const auto c = categoryAt(category);
    if (!state || !c)
        return Accessory::None;
    return accessory(*state, *c);
}

QString SidebarRules::progressText(AppState *state) const
{
    if (!state)
        return QStringLiteral("0%");
    // `Percent::wholePercent` reduces the scan's progress to a whole number before the sign is
    // appended.
    return QString::number(Percent::wholePercent(state->scanStats().progress)) + u'%';
}

QString SidebarRules::byteBadgeText(AppState *state, int category) const
{
    const auto c = categoryAt(category);
    if (!state || !c)
        return {};
    // A category with no recorded bytes is formatted as 0 rather than left empty.
    return formatBytes(state->categoryBytes().value(*c, 0));
}

QString SidebarRules::byteBadgeNote(AppState *state, int category) const
{
    const auto c = categoryAt(category);
    if (!state || !c)
        return {};
    // `own` is the category's own figure. `elsewhere` maps each other category to the bytes it
    // counts instead. The owners are collected in `allCases` order.
    const qint64 own = state->categoryBytes().value(*c, 0);
    const QHash<CleanCategory, qint64> elsewhere = state->bytesCountedElsewhere(*c);
    QList<CleanCategory> owners;
    qint64 shared = 0;
    for (const CleanCategory other : CleanCategories::allCases()) {
        if (elsewhere.value(other) > 0) {
            owners.append(other);
            // `saturatingAdd` keeps the running total from overflowing qint64.
            shared = saturatingAdd(shared, elsewhere.value(other));
        }
    }
    QString split;
    if (!owners.isEmpty()) {
        split = formatBytes(own) + QStringLiteral(" that no other destination counts, and ") + formatBytes(shared)
              + QStringLiteral(" more that ");
        // With one owner A the text ends "A lists too and counts there." With three owners A, B
        // and C it ends "A (x), B (y) and C (z) list too and count there."
        if (owners.size() == 1) {
            split += CleanCategories::title(owners.first()) + QStringLiteral(" lists too and counts there.");
        } else {
            for (qsizetype i = 0; i < owners.size(); ++i) {
                if (i > 0)
                    split += i + 1 == owners.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
                split += CleanCategories::title(owners.at(i)) + QStringLiteral(" (") + formatBytes(elsewhere.value(owners.at(i)))
                       + u')';
            }
            split += QStringLiteral(" list too and count there.");
        }
    }
    // Categories other than the App Uninstaller get only the split, which is empty when no other
    // destination counts any of their bytes.
    if (*c != CleanCategory::appUninstaller)
        return split;

    // The badge counts the data of every application, the orphans' banner on the screen only
    // what removed applications left: the note says which is which, so that the two add up.
    const std::optional<qint64> orphans = state->orphanLeftoverBytes();
    // With nothing counted there is no figure to explain.
    if (own <= 0 && shared <= 0)
        return {};
    // With no split and orphans known to be zero, the badge and the banner already agree.
    if (split.isEmpty() && orphans && *orphans <= 0)
        return {};
    QString note = QStringLiteral("Data that applications keep outside their bundles, installed or removed alike: ")
                 + (split.isEmpty() ? formatBytes(own) + u'.' : split);
    // When the orphan figure is unknown, a general sentence is added. When it is above zero, the
    // amount is given. When it is known to be zero, no orphan sentence is added.
    if (!orphans)
        note += QStringLiteral(" The Orphaned Application Leftovers banner counts only what removed applications left behind.");
    else if (*orphans > 0)
        note += QStringLiteral(" Of this, ") + formatBytes(*orphans)
              + QStringLiteral(" was left behind by removed applications: the figure of the Orphaned Application Leftovers banner.");
    return note;
}

QString SidebarRules::freeSpaceText(AppState *state) const
{
    // "Not known" is checked before the missing capacity, so a failed read never shows
    // "Calculating...".
    if (state && state->volumeInfo()->capacityUnknown())
        return QStringLiteral("Not known");
    if (!state || !state->volumeInfo()->capacity())
        return QStringLiteral("Calculating...");
    return formatBytes(state->volumeInfo()->capacity()->availableCapacity) + QStringLiteral(" available");
}

double SidebarRules::freeSpaceFraction(AppState *state) const
{
    if (state && state->volumeInfo()->capacityUnknown())
        return 0;
    // A fixed 0.4 gives the bar a placeholder length while the first read is pending.
    if (!state || !state->volumeInfo()->capacity())
        return 0.4;
    const VolumeCapacity capacity = *state->volumeInfo()->capacity();
    // A total below one byte would divide by zero. Otherwise, for example, 250 bytes available of
    // 1000 gives 0.25.
    if (capacity.totalCapacity < 1)
        return 0;
    return double(capacity.availableCapacity) / double(capacity.totalCapacity);
}

QString SidebarRules::savedText(AppState *state) const
{
    if (!state)
        return {};
    const qint64 saved = state->lifetimeBytesReclaimed();
    // Nothing reclaimed yet, or a negative figure, shows no text at all.
    if (saved < 1)
        return {};
    return QStringLiteral("• ") + formatBytes(saved) + QStringLiteral(" saved");
}

QString SidebarRules::title(int category) const
{
    const auto c = categoryAt(category);
    return c ? CleanCategories::title(*c) : QStringLiteral("Dashboard");
}

QString SidebarRules::symbol(int category) const
{
    const auto c = categoryAt(category);
    return c ? CleanCategories::systemImage(*c) : QString();
}

QString SidebarRules::subtitle(int category) const
{
    const auto c = categoryAt(category);
    return c ? CleanCategories::subtitle(*c) : QString();
}

QStringList SidebarRules::sectionTitles() const
{
    QStringList titles;
    for (const auto section : CleanCategories::allSections())
        titles.append(CleanCategories::rawValue(section));
    return titles;
}

QList<int> SidebarRules::sectionCategories(int section) const
{
    const auto &sections = CleanCategories::allSections();
    if (section < 0 || section >= sections.size())
        return {};
    QList<int> result;
    // Returns each category's enum value, not its position in `allCases`.
    for (const CleanCategory c : CleanCategories::categories(sections.at(section)))
        result.append(static_cast<int>(c));
    return result;
}

int SidebarRules::neighbour(int category, int step) const
{
    // Flattens the sections into one list of rows in the order the sidebar shows them.
    QList<int> rows;
    for (const auto section : CleanCategories::allSections()) {
        for (const CleanCategory c : CleanCategories::categories(section))
            rows.append(static_cast<int>(c));
    }
    if (rows.isEmpty())
        return category;
    const qsizetype at = rows.indexOf(category);
    // For rows [3, 4, 5]: category 4 with step 1 gives 5, step 9 clamps to 5, and category -1 with
    // step 1 gives 3.
    if (at < 0)
        return step >= 0 ? rows.first() : rows.last();
    return rows.at(std::clamp<qsizetype>(at + step, 0, rows.size() - 1));
}
