/*
 * Builds the disk explorer's location list and menu rows from a Source. system() reads the real
 * volumes and standard folders once. list() turns them into LensLocation entries in a fixed order,
 * and toVariant and menuRows shape those entries for QML. Every function besides system() reads
 * only its arguments, so a Source with its own listVolumes and paths drives the same code. Paths
 * are compared after trailing slashes are stripped, so "/home/u/" and "/home/u" count as one
 * place.
 */
#include "viewmodels/spacelens/SpaceLensLocations.h"

#include "core/engines/AppUninstaller.h"
#include "core/platform/Paths.h"
#include "core/services/ByteFormatter.h"

#include <QFileInfo>

#include <algorithm>

namespace SpaceLensLocations {

namespace {

QString existingFolder(const QString &path)
{
    // A Source uses empty text for "no such folder", so a missing path, a file or an empty path
    // collapses to it, and list() then leaves that quick folder out.
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

LensLocation quickFolder(const QString &id, const QString &name, const QString &path, const QString &icon)
{
    // A quick folder's id is the fixed key its caller gives, not its path as with disks and custom
    // folders, and its subtitle is the path.
    return {id, name, path, LensLocation::Kind::quickFolder, icon, path};
}

bool isDisk(LensLocation::Kind kind)
{
    return kind == LensLocation::Kind::internalDisk || kind == LensLocation::Kind::externalDisk;
}

} // namespace

Source Source::system()
{
    Source source;
    source.listVolumes = [] { return Volumes::mountedVolumes(); };
    source.homePath = Paths::homePath();
    source.downloadsPath = existingFolder(Paths::standardFolder(Paths::StandardFolder::downloads));
    source.documentsPath = existingFolder(Paths::standardFolder(Paths::StandardFolder::documents));
    // Only the first default application folder is offered. value(0) gives empty text when that
    // list is empty, and existingFolder keeps it empty.
    source.applicationsPath = existingFolder(AppUninstaller::defaultApplicationFolders(source.homePath).value(0));
    return source;
}

LensLocation initialLocation(const QString &homePath)
{
    return {QStringLiteral("userHome"), QStringLiteral("Home (~)"), homePath, LensLocation::Kind::quickFolder,
            QStringLiteral("house.fill"), QStringLiteral("User directory")};
}

LensLocation customFolder(const QString &chosenPath)
{
    // Trailing slashes go first so that the last component is the folder's own name:
    // "/data/music/" is named "music". When that component comes out empty, the whole path serves
    // as the name.
    const QString path = Paths::withoutTrailingSlashes(chosenPath);
    const QString name = Paths::lastComponent(path).toString();
    return {path, name.isEmpty() ? path : name, path, LensLocation::Kind::customFolder,
            QStringLiteral("folder.fill.badge.plus"), path};
}

std::optional<QString> capacityText(qint64 available, qint64 total)
{
    // A total of 0 or below means the volume's figures are unknown, so the location gets no
    // capacity subtitle at all.
    if (total <= 0)
        return std::nullopt;
    return formatBytes(available) + QStringLiteral(" free of ") + formatBytes(total);
}

QList<LensLocation> list(const Source &source, const LensLocation &current)
{
    QList<LensLocation> locations;
    // A missing listVolumes, or one that returns nullopt, yields no volumes; the fallback entry
    // for "/" below is then the only disk.
    const std::optional<QList<Volumes::MountedVolume>> volumes = source.listVolumes ? source.listVolumes() : std::nullopt;
    bool hasRoot = false;
    for (const Volumes::MountedVolume &volume : volumes.value_or(QList<Volumes::MountedVolume>{})) {
        const QString path = Paths::withoutTrailingSlashes(volume.mountPoint);
        const bool isRoot = path == QLatin1String("/");
        hasRoot = hasRoot || isRoot;
        // A volume whose figures cannot be read is listed all the same, with the fallbacks.
        const bool readable = volume.propertiesReadable;
        // Without readable properties, the root is taken as internal and every other mount as
        // external; the name falls back to what displayName makes of the path alone.
        const bool internal = readable ? volume.isInternal : isRoot;
        locations.append({path, Volumes::displayName(path, readable ? volume.name : QString()), path,
                          internal ? LensLocation::Kind::internalDisk : LensLocation::Kind::externalDisk,
                          internal ? QStringLiteral("internaldrive.fill") : QStringLiteral("externaldrive.fill"),
                          readable ? capacityText(volume.availableCapacity, volume.totalCapacity) : std::nullopt});
    }
    // The root is always offered. When no listed volume is "/", a fallback entry with a fixed
    // subtitle goes in front of the system's order.
    if (!hasRoot) {
        locations.prepend({QStringLiteral("/"), Volumes::displayName(QStringLiteral("/"), {}), QStringLiteral("/"),
                           LensLocation::Kind::internalDisk, QStringLiteral("internaldrive.fill"),
                           QStringLiteral("Boot Volume (/)")});
    }

    // Home is appended even when homePath is empty; the other quick folders are appended only when
    // their path is non-empty.
    locations.append(quickFolder(QStringLiteral("userHome"), QStringLiteral("Home (~)"), source.homePath, QStringLiteral("house.fill")));
    if (!source.downloadsPath.isEmpty())
        locations.append(quickFolder(QStringLiteral("downloads"), QStringLiteral("Downloads"), source.downloadsPath,
                                     QStringLiteral("arrow.down.circle.fill")));
    if (!source.documentsPath.isEmpty())
        locations.append(quickFolder(QStringLiteral("documents"), QStringLiteral("Documents"), source.documentsPath,
                                     QStringLiteral("doc.text.fill")));
    if (!source.applicationsPath.isEmpty())
        locations.append(quickFolder(QStringLiteral("applications"), QStringLiteral("Applications"),
                                     source.applicationsPath, QStringLiteral("app.badge.fill")));

    // A custom folder stays listed while it is current, but never twice. For example, choosing
    // "/home/u/" when Home is "/home/u" matches the Home entry after slash stripping, so no custom
    // entry is added.
    if (current.kind == LensLocation::Kind::customFolder) {
        const QString currentPath = Paths::withoutTrailingSlashes(current.path);
        const bool listed = std::any_of(locations.cbegin(), locations.cend(), [&](const LensLocation &location) {
            return Paths::withoutTrailingSlashes(location.path) == currentPath;
        });
        if (!listed)
            locations.append(current);
    }
    return locations;
}

QVariantMap toVariant(const LensLocation &location)
{
    // An absent subtitle goes to QML as empty text, and kind goes as its raw text.
    return {
        {QStringLiteral("id"), location.id},
        {QStringLiteral("name"), location.name},
        {QStringLiteral("path"), location.path},
        {QStringLiteral("kind"), LensLocation::rawValue(location.kind)},
        {QStringLiteral("icon"), location.icon},
        {QStringLiteral("subtitle"), location.subtitle.value_or(QString())},
        {QStringLiteral("isDisk"), isDisk(location.kind)},
    };
}

QVariantList menuRows(const QList<LensLocation> &locations, const QString &currentId)
{
    // Each section pairs a heading with a predicate over kinds; the captureless lambdas below
    // convert to these plain function pointers, which lets the table be static.
    struct Section {
        const char *title;
        bool (*holds)(LensLocation::Kind);
    };
    static const Section sections[] = {
        {"Disks & Volumes", [](LensLocation::Kind kind) { return isDisk(kind); }},
        {"Quick Folders", [](LensLocation::Kind kind) { return kind == LensLocation::Kind::quickFolder; }},
        {"Custom Folders", [](LensLocation::Kind kind) { return kind == LensLocation::Kind::customFolder; }},
    };
    QVariantList rows;
    // The sections drive the outer loop, so rows come out grouped by section, each keeping
    // list()'s order. A section's heading is added on its first matching entry, so a section
    // without entries shows no heading.
    for (const Section &section : sections) {
        bool headed = false;
        for (const LensLocation &location : locations) {
            if (!section.holds(location.kind))
                continue;
            if (!headed) {
                rows.append(QVariantMap{{QStringLiteral("isHeader"), true},
                                        {QStringLiteral("title"), QString::fromLatin1(section.title)}});
                headed = true;
            }
            // Only a disk with a subtitle gets a detail, such as "(<available> free of <total>)"
            // or, for the fallback root, "(Boot Volume (/))". Quick and custom folders carry a
            // subtitle but show no detail.
            const QString detail = isDisk(location.kind) && location.subtitle
                                       ? QStringLiteral("(%1)").arg(*location.subtitle)
                                       : QString();
            rows.append(QVariantMap{{QStringLiteral("isHeader"), false},
                                    {QStringLiteral("id"), location.id},
                                    {QStringLiteral("name"), location.name},
                                    {QStringLiteral("icon"), location.icon},
                                    {QStringLiteral("detail"), detail},
                                    {QStringLiteral("checked"), location.id == currentId}});
        }
    }
    return rows;
}

} // namespace SpaceLensLocations
