#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// When each maintenance task last returned a result, kept in the user's preferences under the
// current key prefix. Two older prefixes written by earlier releases are read as fallbacks and
// never written or removed. Thread-safe (the preferences store is).
namespace MaintenanceLastRun {

QString currentPrefix();   // "Tallowbracken_Maintenance_LastRun_"
QStringList readPrefixes(); // the current prefix, then the older ones, in the order they are read

QString key(const QString &taskID);
void save(const QString &taskID, const QDateTime &when);
// The first value that is a date under the current key, then the older ones; anything else is ignored.
std::optional<QDateTime> lastRunDate(const QString &taskID);

} // namespace MaintenanceLastRun
