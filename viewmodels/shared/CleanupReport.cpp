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
    return hasFailures() ? titleFor(failureCount(), m_movesToTrash) : QString();
}

QString CleanupReport::titleFor(int failureCount, bool movesToTrash)
{
    const QString verb = movesToTrash ? QStringLiteral("Moved to the Trash") : QStringLiteral("Removed");
    return failureCount == 1 ? QStringLiteral("1 Item Could Not Be %1").arg(verb)
                             : QStringLiteral("%1 Items Could Not Be %2").arg(failureCount).arg(verb);
}

QString CleanupReport::message() const
{
    if (!hasFailures())
        return {};
    const QString stays = failureCount() == 1 ? QStringLiteral("It is still on disk.") : QStringLiteral("They are still on disk.");
    const QString done = m_movesToTrash ? QStringLiteral("moved to the Trash") : QStringLiteral("freed");
    if (m_result.bytesFreed <= 0)
        return QStringLiteral("Nothing was %1. ").arg(done) + stays;
    return QStringLiteral("%1 was %2. ").arg(formatBytes(m_result.bytesFreed), done) + stays;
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
