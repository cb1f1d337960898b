#pragma once

#include "core/models/ListedItem.h"
#include "core/platform/FileNames.h"
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

// One node of the disk explorer's size tree: a file, package or folder with the bytes it
// occupies on disk. Identified by `id`; two nodes are equal when `id` and location are equal.
struct SpaceLensNode {
    Q_GADGET
    // What views read of a node; `id` as text so that views can compare nodes.
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(bool isDirectory MEMBER isDirectory CONSTANT)
    Q_PROPERTY(int childCount READ childCount CONSTANT)
    Q_PROPERTY(QString color MEMBER color CONSTANT)
    Q_PROPERTY(bool unreadable MEMBER unreadable CONSTANT)

public:
    QUuid id;
    QString name;
    QString path; // the item measured; url() is its file URL
    qint64 size = 0;
    bool isDirectory = false; // a folder that can be opened (false for files and packages)
    QList<SpaceLensNode> children; // largest first; empty for leaves
    QString color;                 // named chart colour (blue, purple, …)
    std::optional<QString> parentPath; // the folder it was found in; absent for a scan's root
    bool childrenLoaded = false;       // the folder was listed: `children` is all it shows
    bool unreadable = false;           // a folder whose contents could not be read (no permission)
    // What the walk saw at the path (a link as itself); a move takes only that item. Absent for
    // nodes made without a walk.
    std::optional<ListedItem> listed;

    // A folder whose children were never listed (it lay at a scan's depth limit): opening it
    // measures it first.
    bool needsLoading() const { return isDirectory && children.isEmpty() && !childrenLoaded; }

    QUrl url() const { return FileNames::toUrl(path); }
    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    int childCount() const { return int(children.size()); }
    std::optional<QUrl> parentURL() const
    {
        return parentPath ? std::optional<QUrl>(FileNames::toUrl(*parentPath)) : std::nullopt;
    }

    // Same length and, position by position, equal id and location.
    static bool arrayEquals(const QList<SpaceLensNode> &a, const QList<SpaceLensNode> &b);

    friend bool operator==(const SpaceLensNode &a, const SpaceLensNode &b) { return a.id == b.id && a.path == b.path; }
};

size_t qHash(const SpaceLensNode &node, size_t seed = 0) noexcept;

// One place the disk explorer can scan.
struct LensLocation {
    enum class Kind { internalDisk, externalDisk, quickFolder, customFolder };

    QString id;   // a volume or folder path, or a fixed key such as "userHome"
    QString name;
    QString path; // the folder or volume to scan; url() is its file URL
    Kind kind = Kind::quickFolder;
    QString icon;
    std::optional<QString> subtitle;

    QUrl url() const { return FileNames::toUrl(path); }

    static const QList<Kind> &allKinds();
    static QString rawValue(Kind kind); // the section header
    static std::optional<Kind> kindFromRawValue(const QString &raw);

    static bool arrayEquals(const QList<LensLocation> &a, const QList<LensLocation> &b);

    friend bool operator==(const LensLocation &a, const LensLocation &b) = default;
};

size_t qHash(LensLocation::Kind kind, size_t seed = 0) noexcept;
size_t qHash(const LensLocation &location, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(SpaceLensNode)
Q_DECLARE_METATYPE(LensLocation)
