#pragma once

#include "core/platform/FileNames.h"
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

// One application found in an applications folder, or one orphaned leftover of an application
// that is gone, with every location it occupies. Sizes are measured at discovery (and again
// when the exclusions inside a location change) and travel with the record; removal trusts
// them. Identified by `id` alone.
struct InstalledApp {
    struct AssociatedPath {
        // The raw value of each kind is its display label.
        enum class Kind {
            appBundle,
            applicationSupport,
            caches,
            preferences,
            container,
            groupContainer,
            savedState,
            webKit,
            httpStorage,
            launchAgent,
            other,
        };

        QUuid id;
        QUrl url;
        qint64 size = 0;
        Kind kind = Kind::other;
        bool isSelected = false;
        // The excluded items (standardised) inside the location that its size leaves out: what
        // its removal keeps (ExclusionManager::entriesInside, as the list was when measured).
        QStringList excludedInside{};
        // What stood at the path when it was listed was a link, which a removal takes itself. A
        // location listed as anything else that is a link now was put there since: it is left.
        bool listedAsLink = false;

        QString path() const { return FileNames::fromUrl(url); }
    };

    QUuid id;
    QString name;
    QString bundleID;     // for an orphan, the leftover folder's own name
    QUrl bundleURL;       // for an orphan, a location in the applications folder that need not exist
    QString version;      // empty when the bundle has none; "Leftover" or "Container Leftover" for orphans
    QImage icon;          // the application's icon at 72 points; null for orphans
    QString iconSymbol;   // for orphans, the symbol shown instead of an icon; empty otherwise
    QList<AssociatedPath> associatedPaths; // the bundle first (when there is one), then its leftovers
    std::optional<QDateTime> lastUsedDate;
    bool isSystemApp = false;
    bool isSelected = false;

    QString bundlePath() const { return FileNames::fromUrl(bundleURL); }
    // Whether an item is at the bundle's path now (a link counts when its target exists);
    // asked anew at every call. An orphan's bundle normally does not exist.
    bool bundleExists() const;

    // Bytes of every associated path except the bundle itself.
    qint64 leftoverSize() const;
    // Bytes of every associated path, the bundle included.
    qint64 totalSize() const;
    // Whole calendar days from lastUsedDate to `now` (negative for a future date); absent
    // without a date.
    std::optional<int> daysSinceLastUsed(const QDateTime &now = QDateTime::currentDateTime()) const;
};

namespace AssociatedPathKinds {
using Kind = InstalledApp::AssociatedPath::Kind;
const QList<Kind> &allCases();
QString rawValue(Kind kind);
QString systemImage(Kind kind);
// Only the eleven labels, compared exactly.
std::optional<Kind> fromRawValue(const QString &raw);
} // namespace AssociatedPathKinds

size_t qHash(InstalledApp::AssociatedPath::Kind kind, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(InstalledApp)
Q_DECLARE_METATYPE(InstalledApp::AssociatedPath)
