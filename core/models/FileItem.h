#pragma once

#include "core/platform/Volumes.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One file, folder or package found on disk (or one top-level entry of a Trash folder).
// Equality and hashing use the location alone.
struct FileItem {
    enum class Kind { diskImage, archive, video, audio, document, image, application, folder, other };

    QUuid id;
    QString path;               // absolute local path; url() is its file URL
    qint64 size = 0;            // as the producing walk assigns it; filters, sorts and totals use it
    qint64 allocatedSize = 0;   // space on disk, 0 when unknown
    QDateTime dateModified;
    QDateTime dateAccessed;
    bool isDirectory = false;
    bool isPackage = false;
    std::optional<QString> contentType; // MIME type name
    bool isSelected = false;

    // A new item with a fresh identity.
    static FileItem make(const QString &path, qint64 size, qint64 allocatedSize, const QDateTime &dateModified,
                         const QDateTime &dateAccessed, bool isDirectory, bool isPackage,
                         std::optional<QString> contentType = std::nullopt);

    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString name() const;

    Kind kind() const { return kindFor(path, isDirectory, isPackage); }
    // The name of the volume that holds the item, from the system's mount table; a caller naming
    // many items takes the table once (Volumes::VolumeNames::system()) and passes it.
    QString volumeName() const;
    QString volumeName(const Volumes::VolumeNames &volumes) const { return volumes.nameForPath(path); }
    int daysSinceModified(const QDateTime &now = QDateTime::currentDateTime()) const;
    QString ageDescription(const QDateTime &now = QDateTime::currentDateTime()) const;

    static Kind kindFor(const QString &path, bool isDirectory, bool isPackage);
    static int daysBetween(const QDateTime &from, const QDateTime &to);
    static QString ageDescriptionForDays(int days);

    // Same length and the same locations in the same order.
    static bool arrayEquals(const QList<FileItem> &a, const QList<FileItem> &b);

    friend bool operator==(const FileItem &a, const FileItem &b) { return a.path == b.path; }
};

size_t qHash(const FileItem &item, size_t seed = 0) noexcept;

namespace FileKinds {
const QList<FileItem::Kind> &allCases();
QString rawValue(FileItem::Kind kind);
inline QString title(FileItem::Kind kind) { return rawValue(kind); }
std::optional<FileItem::Kind> fromRawValue(const QString &raw);
// The named system colour of the kind in every kind chart ("secondary" is the muted foreground).
QString colorName(FileItem::Kind kind);
} // namespace FileKinds

size_t qHash(FileItem::Kind kind, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(FileItem)
