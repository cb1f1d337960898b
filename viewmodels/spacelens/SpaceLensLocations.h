#pragma once

#include "core/models/SpaceLensNode.h"
#include "core/platform/Volumes.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The places the disk explorer offers: the mounted volumes, the home folder and its quick
// folders, and a chosen folder while it is the current location. Pure functions of a Source,
// so that tests list volumes and folders of their own.
namespace SpaceLensLocations {

struct Source {
    std::function<std::optional<QList<Volumes::MountedVolume>>()> listVolumes;
    QString homePath;
    // Empty when the system has no such folder.
    QString downloadsPath;
    QString documentsPath;
    QString applicationsPath;

    // The system's volumes and the user's folders; a quick folder that is not a folder on disk
    // is left out.
    static Source system();
};

// The home folder as the screen starts with it ("User directory").
LensLocation initialLocation(const QString &homePath);

// A folder the user chose.
LensLocation customFolder(const QString &path);

// The volumes in the system's order ("/" first when the system lists none there), the home
// folder, Downloads, Documents and Applications when they exist, and `current` last when it is
// a chosen folder that no entry scans already.
QList<LensLocation> list(const Source &source, const LensLocation &current);

// "<available> free of <total>", or absent when the total is unknown or 0.
std::optional<QString> capacityText(qint64 available, qint64 total);

// The location as QML reads it: {id, name, path, kind (raw text), icon, subtitle, isDisk}.
QVariantMap toVariant(const LensLocation &location);

// The location menu's rows in order: a heading {isHeader: true, title} for "Disks & Volumes"
// (internal and external), "Quick Folders" and "Custom Folders", each only when it holds an
// entry, followed by its entries {isHeader: false, id, name, icon, detail, checked}; `detail`
// is a disk's subtitle in parentheses (empty elsewhere), `checked` marks the entry whose id is
// `currentId`.
QVariantList menuRows(const QList<LensLocation> &locations, const QString &currentId);

} // namespace SpaceLensLocations
