#pragma once

#include <QHash>
#include <QString>

// Rows of one list that share a title look like one thing listed twice (two "Yarn" rows, one
// for ~/.cache/yarn and one for ~/Library/Caches/Yarn). Such rows show their folder too; a row
// whose title is its own shows nothing more.
namespace RowDistinction {

// A folder as such a row shows it: below the home folder as "~/…", its bytes that are not
// UTF-8 written out.
QString pathFromHome(const QString &path, const QString &homePath);

// The folder each row of `rows` shows beside its title, by the row's id: only rows whose title
// (as shown) another row of the list shares, and that have a folder, are in it.
template <typename Rows, typename IdOf, typename TitleOf, typename PathOf>
auto distinguishingPaths(const Rows &rows, IdOf idOf, TitleOf titleOf, PathOf pathOf, const QString &homePath)
{
    using Id = std::decay_t<decltype(idOf(*rows.begin()))>;
    QHash<QString, int> titles;
    for (const auto &row : rows)
        ++titles[titleOf(row)];
    QHash<Id, QString> paths;
    for (const auto &row : rows) {
        const QString path = pathOf(row);
        if (!path.isEmpty() && titles.value(titleOf(row)) > 1)
            paths.insert(idOf(row), pathFromHome(path, homePath));
    }
    return paths;
}

} // namespace RowDistinction
