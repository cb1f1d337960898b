#include "viewmodels/shared/CleanupReport.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"

#include <QVariantMap>

CleanupReport::CleanupReport(QObject *parent)
    : QObject(parent)
{
}

void CleanupReport::report(const RemovalResult &result)
{
    if (result.removedAll() && m_result.failures.isEmpty())
        return;
    m_result = result.removedAll() ? RemovalResult{} : result;
    emit changed();
}

void CleanupReport::reportNoResult(const QString &what)
{
    RemovalResult result;
    result.addFailure(what, QStringLiteral("The clean-up ended without a result. Nothing was recorded as removed."));
    report(result);
}

void CleanupReport::dismiss() { report({}); }

QString CleanupReport::title() const
{
    if (!hasFailures())
        return {};
    // An item another program removed first is not one that could not be removed: counted apart.
    const int gone = m_result.goneCount();
    const int stays = failureCount() - gone;
    if (stays == 0)
        return gone == 1 ? QStringLiteral("1 Item Was Already Gone") : QStringLiteral("%1 Items Were Already Gone").arg(gone);
    const QString title = titleFor(stays, movesToTrash());
    if (gone == 0)
        return title;
    return title + (gone == 1 ? QStringLiteral(", 1 Was Already Gone") : QStringLiteral(", %1 Were Already Gone").arg(gone));
}

QString CleanupReport::titleFor(int failureCount, bool movesToTrash)
{
    const QString verb = movesToTrash ? QStringLiteral("Moved to the Trash") : QStringLiteral("Removed");
    return failureCount == 1 ? QStringLiteral("1 Item Could Not Be %1").arg(verb)
                             : QStringLiteral("%1 Items Could Not Be %2").arg(failureCount).arg(verb);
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
    case Disposal::freed: break;
    }
    return QStringLiteral("freed");
}

QString CleanupReport::summaryOf(const RemovalResult &result, Disposal disposal)
{
    const bool movesToTrash = disposal == Disposal::movedToTrash;
    const QString done = disposalText(disposal);
    QStringList sentences{result.bytesFreed > 0 ? QStringLiteral("%1 was %2.").arg(formatBytes(result.bytesFreed), done)
                                                : QStringLiteral("Nothing was %1.").arg(done)};
    if (!result.failures.isEmpty())
        sentences << leftBehind(result, movesToTrash);
    return sentences.join(u' ');
}

QString CleanupReport::leftBehind(const RemovalResult &result, bool movesToTrash)
{
    const int gone = result.goneCount();
    const int stays = int(result.failures.size()) - gone;
    QStringList sentences;
    if (stays > 0)
        sentences << stillOnDisk(stays, movesToTrash);
    if (gone > 0)
        sentences << alreadyGone(gone);
    return sentences.join(u' ');
}

QString CleanupReport::alreadyGone(int count)
{
    if (count <= 0)
        return {};
    return count == 1 ? QStringLiteral("1 item was already gone.") : QStringLiteral("%1 items were already gone.").arg(count);
}

QVariantList CleanupReport::failureValues() const
{
    QVariantList values;
    // Shown as text: a name's bytes that are not UTF-8 are written out (FileNames::displayName).
    for (const RemovalFailure &failure : m_result.failures)
        values.append(QVariantMap{{QStringLiteral("path"), FileNames::displayName(failure.path)},
                                  {QStringLiteral("message"), FileNames::displayName(failure.message)}});
    return values;
}
