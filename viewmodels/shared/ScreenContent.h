#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a destination's content area shows, by the first test that holds: the scan's progress,
// the message that the search and filters hide everything, the list, or the empty state
// (nothing found). QML reads it as `ScreenContent.Scanning` and so on; ScreenFrame shows it.
namespace ScreenContent {
Q_NAMESPACE
QML_ELEMENT

enum class State { Scanning, FilteredEmpty, List, Empty };
Q_ENUM_NS(State)

constexpr State stateFor(bool scanning, qsizetype shownRows, qsizetype allRows)
{
    if (scanning)
        return State::Scanning;
    if (allRows == 0)
        return State::Empty;
    return shownRows == 0 ? State::FilteredEmpty : State::List;
}

// The message of the FilteredEmpty state: the search text when one is set, otherwise the
// screen's phrase for its active filters ("selected cache filters").
inline QString filteredEmptyDescription(const QString &search, const QString &filterPhrase)
{
    if (!search.isEmpty())
        return QStringLiteral("No items match '%1'. Check your spelling or reset active filters.").arg(search);
    return QStringLiteral("No items match the %1.").arg(filterPhrase);
}

} // namespace ScreenContent
