/*
 * Sums and differences of byte counts that stop at the 64-bit limits, and an application's
 * leftover size summed through them.
 */
#include "core/state/FullScanEngines.h"

#include <limits>

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 saturatingSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

qint64 ApplicationFootprint::leftoverSize() const
{
    qint64 total = 0;
    for (const Path &path : paths) {
        if (!path.isAppBundle)
            total = saturatingAdd(total, path.size);
    }
    return total;
}
