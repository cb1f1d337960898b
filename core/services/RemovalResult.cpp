#include "core/services/RemovalResult.h"

#include <algorithm>

bool RemovalResult::failedAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path; });
}

int RemovalResult::goneCount() const
{
    return int(std::count_if(failures.cbegin(), failures.cend(), [](const RemovalFailure &f) { return f.gone; }));
}

bool RemovalResult::leftAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path && !f.gone; });
}
