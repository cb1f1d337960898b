/*
 * Turns the category scan states into the names and variant maps the views read.
 */
#include "core/state/ScanStats.h"

QString CategoryScanStatus::stateName() const
{
    switch (state) {
    case State::pending:
        return QStringLiteral("pending");
    case State::scanning:
        return QStringLiteral("scanning");
    case State::completed:
        return QStringLiteral("completed");
    }
    // Only a value outside the three cases gets here, and its name is empty.
    return {};
}

QVariantMap ScanStats::categoryStatusesValue() const
{
    QVariantMap map;
    for (auto it = categoryStatuses.cbegin(); it != categoryStatuses.cend(); ++it) {
        // Bytes go in for every state, though only a completed one's mean anything.
        map.insert(CleanCategories::rawValue(it.key()),
                   QVariantMap{{QStringLiteral("state"), it.value().stateName()},
                               {QStringLiteral("bytes"), it.value().bytes}});
    }
    return map;
}
