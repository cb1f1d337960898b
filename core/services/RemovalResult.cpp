#include "core/services/RemovalResult.h"

#include <algorithm>

bool RemovalResult::failedAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path; });
}

bool RemovalResult::leftAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path && !f.gone; });
}
