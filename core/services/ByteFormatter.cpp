/*
 * Picks the largest power-of-1024 unit the count reaches and prints it with fewer decimals as the
 * value grows.
 */
#include "core/services/ByteFormatter.h"

#include <charconv>

QString formatBytes(qint64 bytes)
{
    // Zero and any negative count give "0 bytes".
    if (bytes < 1)
        return QStringLiteral("0 bytes");

    struct Unit {
        const char *name;
        qint64 threshold;
    };
    static constexpr Unit units[] = {
        {"TB", qint64(1) << 40},
        {"GB", qint64(1) << 30},
        {"MB", qint64(1) << 20},
        {"KB", qint64(1) << 10},
    };

    for (const Unit &unit : units) {
        if (bytes < unit.threshold)
            continue;
        const double value = double(bytes) / double(unit.threshold);
        // For example, 1536 bytes gives 1.5, under 10, so "1.50 KB"; 10485760 gives 10.0, so "10.0
        // MB".
        const int decimals = value >= 100 ? 0 : (value >= 10 ? 1 : 2);
        // std::to_chars prints the exact nearest decimal (ties to even) and never consults the locale.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        return QString::fromLatin1(buffer, result.ptr - buffer) + u' ' + QLatin1String(unit.name);
    }
    // Reached only below 1024 bytes.
    return QString::number(bytes) + QStringLiteral(" bytes");
}
