/*
 * Computes what an application record derives from its associated paths and its last-use date, and
 * maps each associated-path kind to its display label and symbol name. The labels come from one
 * switch, which also drives fromRawValue's search over allCases and the kind hash.
 */
#include "core/models/InstalledApp.h"

#include "core/models/CacheCategory.h"

#include <QFileInfo>
#include <QHashFunctions>

bool InstalledApp::bundleExists() const
{
    const QString path = bundlePath();
    // An empty bundle path is answered false without touching the file system; any other path is
    // checked anew on each call.
    return !path.isEmpty() && QFileInfo::exists(path);
}

qint64 InstalledApp::leftoverSize() const
{
    qint64 total = 0;
    for (const AssociatedPath &path : associatedPaths) {
        // Every entry of kind appBundle is left out, wherever it sits in the list; the sizes of
        // all other entries are summed.
        if (path.kind != AssociatedPath::Kind::appBundle)
            total += path.size;
    }
    return total;
}

qint64 InstalledApp::totalSize() const
{
    qint64 total = 0;
    for (const AssociatedPath &path : associatedPaths)
        total += path.size;
    return total;
}

std::optional<int> InstalledApp::daysSinceLastUsed(const QDateTime &now) const
{
    // Absent when no date is recorded and also when the recorded date is invalid; otherwise the
    // count comes from signedCalendarDays.
    if (!lastUsedDate || !lastUsedDate->isValid())
        return std::nullopt;
    return signedCalendarDays(*lastUsedDate, now);
}

namespace AssociatedPathKinds {

const QList<Kind> &allCases()
{
    // Kept in the declaration order of Kind, which is the order fromRawValue searches.
    static const QList<Kind> cases{Kind::appBundle, Kind::applicationSupport, Kind::caches,    Kind::preferences,
                                   Kind::container, Kind::groupContainer,     Kind::savedState, Kind::webKit,
                                   Kind::httpStorage, Kind::launchAgent,      Kind::other};
    return cases;
}

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::appBundle: return QStringLiteral("Application");
    case Kind::applicationSupport: return QStringLiteral("Application Support");
    case Kind::caches: return QStringLiteral("Caches");
    case Kind::preferences: return QStringLiteral("Preferences");
    case Kind::container: return QStringLiteral("Container");
    case Kind::groupContainer: return QStringLiteral("Group Container");
    case Kind::savedState: return QStringLiteral("Saved State");
    case Kind::webKit: return QStringLiteral("WebKit Data");
    case Kind::httpStorage: return QStringLiteral("HTTP Storage");
    case Kind::launchAgent: return QStringLiteral("Launch Agent");
    case Kind::other: return QStringLiteral("Other");
    }
    // Reached only for a value outside the enumerators, which gets an empty label.
    return {};
}

QString systemImage(Kind kind)
{
    switch (kind) {
    case Kind::appBundle: return QStringLiteral("app");
    case Kind::applicationSupport: return QStringLiteral("folder");
    case Kind::caches: return QStringLiteral("internaldrive");
    case Kind::preferences: return QStringLiteral("gearshape");
    case Kind::container: return QStringLiteral("shippingbox");
    case Kind::groupContainer: return QStringLiteral("square.stack.3d.up");
    case Kind::savedState: return QStringLiteral("clock.arrow.circlepath");
    case Kind::webKit: return QStringLiteral("globe");
    case Kind::httpStorage: return QStringLiteral("network");
    case Kind::launchAgent: return QStringLiteral("terminal");
    case Kind::other: return QStringLiteral("doc");
    }
    return {};
}

std::optional<Kind> fromRawValue(const QString &raw)
{
    // A linear search that builds each label and compares it exactly, so "caches", or a label with
    // a trailing space, finds nothing.
    for (const Kind kind : allCases()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

} // namespace AssociatedPathKinds

size_t qHash(InstalledApp::AssociatedPath::Kind kind, size_t seed) noexcept
{
    // Hashes the label; the eleven labels differ, so distinct kinds hash from distinct strings.
    return ::qHash(AssociatedPathKinds::rawValue(kind), seed);
}
