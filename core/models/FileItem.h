#pragma once

#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/Volumes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QSharedData>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One file, folder or package found on disk (or one top-level entry of a Trash folder).
// Equality and hashing use the location alone.
//
// Walks make millions of these, so an item is 64 bytes: its location is a reference to its
// folder's shared record (the folder's path and the names of the items made in it, as the file
// system's bytes) plus the place of its name there; its content type is a number in one table
// of the types met so far. path(), name() and contentType() build their values when asked. An
// item whose walk recorded which file it saw keeps that record (SeenFile: its identity and when its
// status last changed) beside its name in the folder's record (24 bytes more), so only the walks
// that ask for it pay for it.
struct FileItem {
    enum class Kind { diskImage, archive, video, audio, document, image, application, folder, other };

    // The shared part of the items of one folder.
    class Folder : public QSharedData
    {
    public:
        QByteArray path;  // without a trailing slash, except "/"; empty for a bare name
        QByteArray names; // the names of the folder's items, one after another
    };

    QUuid id;
    qint64 size = 0;          // as the producing walk assigns it; filters, sorts and totals use it
    qint64 allocatedSize = 0; // space on disk, 0 when unknown
    QDateTime dateModified;
    QDateTime dateAccessed;

private:
    QExplicitlySharedDataPointer<Folder> m_folder;
    quint32 m_nameOffset = 0;
    quint16 m_nameLength : 15 = 0;
    quint16 m_identified : 1 = 0; // what the walk saw follows the name in the folder's record
    quint16 m_contentType : 13 = 0; // 0: none; otherwise an entry of the content-type table

public:
    bool isDirectory : 1 = false;
    bool isPackage : 1 = false;
    bool isSelected : 1 = false;

    // A new item with a fresh identity.
    static FileItem make(const QString &path, qint64 size, qint64 allocatedSize, const QDateTime &dateModified,
                         const QDateTime &dateAccessed, bool isDirectory, bool isPackage,
                         std::optional<QString> contentType = std::nullopt,
                         std::optional<SeenFile> seen = std::nullopt);

    // Makes the items of one folder, sharing its record: each item costs its name's bytes beyond
    // the fixed 64. Not thread-safe; an item's location may be read once the builder is gone.
    class FolderBuilder
    {
    public:
        explicit FolderBuilder(QByteArrayView folderPath);
        ~FolderBuilder();
        FolderBuilder(const FolderBuilder &) = delete;
        FolderBuilder &operator=(const FolderBuilder &) = delete;
        // An item at folder/name with every other field at its default (no id either), and the
        // file the walk saw there when given.
        FileItem item(QByteArrayView name, const std::optional<SeenFile> &seen = std::nullopt);
        QByteArrayView folderPath() const { return QByteArrayView(m_folder->path); }

    private:
        QExplicitlySharedDataPointer<Folder> m_folder;
    };

    QString path() const;
    QByteArray pathBytes() const; // the location as the file system's bytes, for system calls
    QUrl url() const { return FileNames::toUrl(path()); }
    QString name() const;
    // The name as shown: bytes that are not UTF-8 written as "\xE9" (see FileNames).
    QString displayName() const { return FileNames::displayName(name()); }
    QByteArrayView nameBytes() const;
    QByteArrayView folderBytes() const;
    // The file the producing walk saw at the path (the entry itself, a link not followed), where
    // it recorded it.
    std::optional<SeenFile> seen() const;
    std::optional<FileIdentity> identity() const;

    std::optional<QString> contentType() const;
    void setContentType(const std::optional<QString> &type);
    // The table's number for a type (0 for none, and for types past the table's capacity).
    static quint16 contentTypeNumber(const std::optional<QString> &type);
    void setContentTypeNumber(quint16 number) { m_contentType = number & 0x1fff; }

    Kind kind() const;
    // The name of the volume that holds the item, from the system's mount table; a caller naming
    // many items takes the table once (Volumes::VolumeNames::system()) and passes it.
    QString volumeName() const;
    QString volumeName(const Volumes::VolumeNames &volumes) const { return volumes.nameForPath(path()); }
    int daysSinceModified(const QDateTime &now = QDateTime::currentDateTime()) const;
    QString ageDescription(const QDateTime &now = QDateTime::currentDateTime()) const;

    static Kind kindFor(const QString &path, bool isDirectory, bool isPackage);
    static int daysBetween(const QDateTime &from, const QDateTime &to);
    static QString ageDescriptionForDays(int days);

    // Same length and the same locations in the same order.
    static bool arrayEquals(const QList<FileItem> &a, const QList<FileItem> &b);

    // The byte order of two locations (<0, 0, >0), without building either path.
    static int comparePaths(const FileItem &a, const FileItem &b);

    friend bool operator==(const FileItem &a, const FileItem &b) { return comparePaths(a, b) == 0; }
};

Q_DECLARE_TYPEINFO(FileItem, Q_RELOCATABLE_TYPE);

size_t qHash(const FileItem &item, size_t seed = 0) noexcept;

namespace FileKinds {
const QList<FileItem::Kind> &allCases();
QString rawValue(FileItem::Kind kind);
inline QString title(FileItem::Kind kind) { return rawValue(kind); }
std::optional<FileItem::Kind> fromRawValue(const QString &raw);
// The named system colour of the kind in every kind chart ("secondary" is the muted foreground).
QString colorName(FileItem::Kind kind);
// The symbol that stands for the kind in file lists.
QString symbol(FileItem::Kind kind);
} // namespace FileKinds

size_t qHash(FileItem::Kind kind, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(FileItem)
