/*
 * Records what a clean-up could not remove and answers questions about it. addExcluded and addKept
 * become plain path-and-message failures through addFailure, and each query walks the whole
 * failure list; leftAt and leftAtOrInside skip the entries marked gone.
 */
#include "core/services/RemovalResult.h"

#include "core/platform/Paths.h"
#include "core/services/FileRemover.h"

#include <algorithm>

void RemovalResult::addExcluded(const QString &path)
{
    // The failure keeps the path as given, while only the exclusion reason gets the standardized
    // form.
    addKept({path, FileRemoverError::exclusionProtected(Paths::standardizedPath(path))});
}

void RemovalResult::addKept(const KeptItem &kept) { addFailure(kept.path, kept.reason.description()); }

void RemovalResult::addFailure(const QString &path, const RemovalError &error)
{
    // refusal() is read only when keptExcluded() holds; the failure is then named by the excluded
    // item, not by `path`.
    addFailure(error.keptExcluded() ? error.refusal()->path() : path, error.description());
}

bool RemovalResult::failedAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path; });
}

int RemovalResult::goneCount() const
{
    return int(std::count_if(failures.cbegin(), failures.cend(), [](const RemovalFailure &f) { return f.gone; }));
}

int RemovalResult::linkedCount() const
{
    return int(std::count_if(failures.cbegin(), failures.cend(), [](const RemovalFailure &f) { return f.linked; }));
}

bool RemovalResult::leftAt(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(), [&](const RemovalFailure &f) { return f.path == path && !f.gone; });
}

bool RemovalResult::leftAtOrInside(const QString &path) const
{
    return std::any_of(failures.cbegin(), failures.cend(),
                       [&](const RemovalFailure &f) { return !f.gone && Paths::isSameOrInside(f.path, path); });
}
