/*
 * Keeps the result of the last clean-up that left something behind and turns it into a title, a
 * message and a list of items for the screen. `report` is the single way in: a result that removed
 * everything clears a held report, and any other result replaces it, with `changed` following.
 * `leftOf` sorts each failure into one of five kinds (gone, linked, kept as excluded, kept as a
 * mount point, stays), and `countsOf` tallies them. `titleOf` and `leftBehind` both build their
 * texts from these counts, taking the kinds in the same order.
 */
#include "viewmodels/shared/CleanupReport.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FileRemover.h"

#include <QVariantMap>

CleanupReport::CleanupReport(QObject *parent)
    : QObject(parent)
{
}

void CleanupReport::report(const RemovalResult &result)
{
    // A full success while nothing is held changes nothing and emits nothing; a full success while
    // failures are held falls through and clears them.
    if (result.removedAll() && m_result.failures.isEmpty())
        return;
    // Storing an empty result on success leaves no failures, so `title` and `message` both turn
    // empty.
    m_result = result.removedAll() ? RemovalResult{} : result;
    emit changed();
}

void CleanupReport::reportNoResult(const QString &what)
{
    RemovalResult result;
    // Wrapped as a one-failure result so it takes the same path as a real clean-up and replaces
    // whatever report was held.
    result.addFailure(what, QStringLiteral("The clean-up ended without a result. Nothing was recorded as removed."));
    report(result);
}

// Sends an empty result through `report`, the same path a clean-up that left nothing takes.
void CleanupReport::dismiss() { report({}); }

QString CleanupReport::title() const
{
    return hasFailures() ? titleOf(m_result, movesToTrash()) : QString();
}

QString CleanupReport::titleOf(const RemovalResult &result, bool movesToTrash)
{
    // An item another program removed first, one kept because the user excluded it, or one left
    // because it is a link now, is not one that could not be removed: each is counted apart.
    const Counts counts = countsOf(result);
    QStringList parts;
    if (counts.stays > 0)
        parts << titleFor(counts.stays, movesToTrash);
    if (counts.kept > 0)
        parts << keptTitle(counts.kept);
    if (counts.mountPoints > 0)
        parts << mountPointsTitle(counts.mountPoints);
    // Only the first part names "Item"/"Items"; later parts give just the count. For example, 2
    // gone alone gives "2 Items Were Already Gone", while 1 stay and 1 gone give "1 Item Could Not
    // Be Removed, 1 Was Already Gone".
    const auto part = [&](int count, const QString &one, const QString &many) {
        if (count > 0)
            parts << (parts.isEmpty() ? (count == 1 ? QStringLiteral("1 Item ") : QStringLiteral("%1 Items ").arg(count))
                                      : (count == 1 ? QStringLiteral("1 ") : QStringLiteral("%1 ").arg(count)))
                         + (count == 1 ? one : many);
    };
    part(counts.gone, QStringLiteral("Was Already Gone"), QStringLiteral("Were Already Gone"));
    part(counts.linked, QStringLiteral("Was Left as a Link"), QStringLiteral("Were Left as Links"));
    return parts.join(QStringLiteral(", "));
}

QString CleanupReport::titleFor(int failureCount, bool movesToTrash)
{
    const QString verb = movesToTrash ? QStringLiteral("Moved to the Trash") : QStringLiteral("Removed");
    // A count of 1 takes the singular wording; every other count, 0 included, takes the plural.
    return failureCount == 1 ? QStringLiteral("1 Item Could Not Be %1").arg(verb)
                             : QStringLiteral("%1 Items Could Not Be %2").arg(failureCount).arg(verb);
}

QString CleanupReport::keptTitle(int count)
{
    return count == 1 ? QStringLiteral("1 Excluded Item Was Kept") : QStringLiteral("%1 Excluded Items Were Kept").arg(count);
}

QString CleanupReport::mountPointsTitle(int count)
{
    return count == 1 ? QStringLiteral("1 Mount Point Was Kept") : QStringLiteral("%1 Mount Points Were Kept").arg(count);
}

QString CleanupReport::message() const
{
    return hasFailures() ? summaryOf(m_result, m_disposal) : QString();
}

QString CleanupReport::stillOnDisk(int count, bool movesToTrash)
{
    if (movesToTrash)
        return count == 1 ? QStringLiteral("1 item could not be moved to the Trash and is still where it was.")
                          : QStringLiteral("%1 items could not be moved to the Trash and are still where they were.").arg(count);
    return count == 1 ? QStringLiteral("1 item could not be removed and is still on disk.")
                      : QStringLiteral("%1 items could not be removed and are still on disk.").arg(count);
}

QString CleanupReport::disposalText(Disposal disposal)
{
    switch (disposal) {
    case Disposal::movedToTrash: return QStringLiteral("moved to the Trash");
    case Disposal::deletedPermanently: return QStringLiteral("permanently deleted");
    // `freed` breaks out to the return below, which also covers any value outside the enum.
    case Disposal::freed: break;
    }
    return QStringLiteral("freed");
}

QString CleanupReport::summaryOf(const RemovalResult &result, Disposal disposal)
{
    const bool movesToTrash = disposal == Disposal::movedToTrash;
    const QString done = disposalText(disposal);
    // With no bytes freed the first sentence reads, for example, "Nothing was freed." rather than
    // naming a size of zero.
    QStringList sentences{result.bytesFreed > 0 ? QStringLiteral("%1 was %2.").arg(formatBytes(result.bytesFreed), done)
                                                : QStringLiteral("Nothing was %1.").arg(done)};
    if (!result.failures.isEmpty())
        sentences << leftBehind(result, movesToTrash);
    return sentences.join(u' ');
}

QString CleanupReport::leftBehind(const RemovalResult &result, bool movesToTrash)
{
    const Counts counts = countsOf(result);
    QStringList sentences;
    if (counts.stays > 0)
        sentences << stillOnDisk(counts.stays, movesToTrash);
    if (counts.kept > 0)
        sentences << keptExcluded(counts.kept);
    if (counts.mountPoints > 0)
        sentences << keptMountPoints(counts.mountPoints);
    if (counts.gone > 0)
        sentences << alreadyGone(counts.gone);
    if (counts.linked > 0)
        sentences << leftAsLinks(counts.linked);
    // The reasons for unknown exclusion lists come last, after the count sentences, each distinct
    // reason once.
    sentences << sharedReasons(result);
    return sentences.join(u' ');
}

QString CleanupReport::leftAsLinks(int count)
{
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("1 chosen folder is a link now and was left as it is: a link is not followed.")
                      : QStringLiteral("%1 chosen folders are links now and were left as they are: a link is not followed.")
                            .arg(count);
}

QString CleanupReport::keptExcluded(int count)
{
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("1 item was kept because it is in the exclusion list.")
                      : QStringLiteral("%1 items were kept because they are in the exclusion list.").arg(count);
}

QString CleanupReport::keptMountPoints(int count)
{
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("1 item was kept because another volume is mounted there.")
                      : QStringLiteral("%1 items were kept because other volumes are mounted there.").arg(count);
}

bool CleanupReport::isKeptMountPoint(const RemovalFailure &failure)
{
    // A mount point is recognised by comparing the message with the description the remover gives
    // for that same path, so the two texts must match exactly or the item counts as one that
    // stays.
    return !failure.gone && failure.message == FileRemoverError::mountPointProtected(failure.path).description();
}

bool CleanupReport::isKeptExcluded(const RemovalFailure &failure)
{
    if (failure.gone)
        return false;
    // The refusal is read back out of the message text; only the exclusion-protected case counts
    // as kept, so a refusal because the exclusions are unknown still counts as staying.
    const std::optional<FileRemoverError> refusal = FileRemoverError::exclusionRefusalIn(failure.path, failure.message);
    return refusal && refusal->errorCase() == FileRemoverError::Case::exclusionProtected;
}

CleanupReport::Left CleanupReport::leftOf(const RemovalFailure &failure)
{
    // Order matters: `gone` is checked before `linked`, so a failure marked as both counts as
    // gone, and the two kept checks run only for items that are neither.
    if (failure.gone)
        return Left::gone;
    if (failure.linked)
        return Left::linked;
    if (isKeptExcluded(failure))
        return Left::keptExcluded;
    if (isKeptMountPoint(failure))
        return Left::keptMountPoint;
    return Left::stays;
}

CleanupReport::Counts CleanupReport::countsOf(const RemovalResult &result)
{
    Counts counts;
    for (const RemovalFailure &failure : result.failures) {
        switch (leftOf(failure)) {
        case Left::gone: ++counts.gone; break;
        case Left::linked: ++counts.linked; break;
        case Left::keptExcluded: ++counts.kept; break;
        case Left::keptMountPoint: ++counts.mountPoints; break;
        case Left::stays: ++counts.stays; break;
        }
    }
    return counts;
}

namespace {

// Passes only refusals whose case is that the exclusion list is unknown; any other refusal case,
// or a plain message, gives nullopt.
std::optional<FileRemoverError> unknownExclusions(const QString &path, const QString &message)
{
    std::optional<FileRemoverError> refusal = FileRemoverError::exclusionRefusalIn(path, message);
    if (refusal && refusal->errorCase() != FileRemoverError::Case::exclusionsUnknown)
        refusal.reset();
    return refusal;
}

} // namespace

QString CleanupReport::itemMessage(const QString &path, const QString &message)
{
    // Such items show a fixed line in place of the raw refusal text, whose reason goes once into
    // the summary through `sharedReasons`.
    if (unknownExclusions(path, message))
        return QStringLiteral("Left where it is while the excluded folders are not known.");
    return message;
}

QStringList CleanupReport::sharedReasons(const RemovalResult &result)
{
    QStringList reasons;
    for (const RemovalFailure &failure : result.failures) {
        // `contains` keeps each reason once, in the order it first appears, so ten items refused
        // for the same reason add one sentence.
        if (const std::optional<FileRemoverError> refusal = unknownExclusions(failure.path, failure.message);
            refusal && !reasons.contains(refusal->reason()))
            reasons << refusal->reason();
    }
    return reasons;
}

QString CleanupReport::alreadyGone(int count)
{
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("1 item was already gone.") : QStringLiteral("%1 items were already gone.").arg(count);
}

// Lists every held failure of every kind, not only those that stay, in the order of the result.
QVariantList CleanupReport::failureValues() const
{
    QVariantList values;
    // Shown as text: a name's bytes that are not UTF-8 are written out (FileNames::displayName).
    for (const RemovalFailure &failure : m_result.failures)
        values.append(QVariantMap{{QStringLiteral("path"), FileNames::displayName(failure.path)},
                                  {QStringLiteral("message"), FileNames::displayName(itemMessage(failure.path, failure.message))}});
    return values;
}
