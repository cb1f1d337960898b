/*
 * Saves a task's last-run time under the current prefix in the shared preferences, and reads it
 * back by trying each prefix in turn.
 */
#include "core/services/MaintenanceLastRun.h"

#include "core/services/Preferences.h"

namespace MaintenanceLastRun {

QString currentPrefix() { return QStringLiteral("Tallowbracken_Maintenance_LastRun_"); }

QStringList readPrefixes()
{
    return {currentPrefix(), QStringLiteral("Glimwey_Maintenance_LastRun_"),
            QStringLiteral("Mavix_Maintenance_LastRun_")};
}

QString key(const QString &taskID) { return currentPrefix() + taskID; }

void save(const QString &taskID, const QDateTime &when) { Preferences::shared().setValue(key(taskID), when); }

std::optional<QDateTime> lastRunDate(const QString &taskID)
{
    for (const QString &prefix : readPrefixes()) {
        // The current prefix is tried first, so a saved date wins over older ones; a value that is
        // not a date is skipped.
        if (std::optional<QDateTime> date = Preferences::shared().dateValue(prefix + taskID))
            return date;
    }
    return std::nullopt;
}

} // namespace MaintenanceLastRun
