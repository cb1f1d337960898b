#include "core/models/FileItem.h"

#include "core/platform/Paths.h"

#include <QHash>
#include <QHashFunctions>

namespace {

struct KindRow {
    FileItem::Kind kind;
    const char *title;
    const char *color;
};

constexpr KindRow kKinds[] = {
    {FileItem::Kind::diskImage, "Disk Images", "orange"},
    {FileItem::Kind::archive, "Archives", "red"},
    {FileItem::Kind::video, "Videos", "blue"},
    {FileItem::Kind::audio, "Audio", "pink"},
    {FileItem::Kind::document, "Documents", "teal"},
    {FileItem::Kind::image, "Images", "purple"},
    {FileItem::Kind::application, "Applications", "indigo"},
    {FileItem::Kind::folder, "Folders", "cyan"},
    {FileItem::Kind::other, "Other", "secondary"},
};

const QHash<QString, FileItem::Kind> &extensionTable()
{
    static const QHash<QString, FileItem::Kind> table = [] {
        using K = FileItem::Kind;
        struct ExtensionList {
            K kind;
            const char *extensions;
        };
        // First list wins; extensions are separated by spaces.
        const ExtensionList lists[] = {
            {K::diskImage, "dmg iso img sparseimage sparsebundle"},
            {K::archive, "zip tar gz bz2 xz 7z rar tgz tbz2"},
            {K::video, "mp4 mov avi mkv wmv flv webm m4v"},
            {K::audio, "mp3 aac flac wav m4a ogg wma aiff"},
            {K::document, "pdf doc docx xls xlsx ppt pptx txt rtf pages numbers key csv"},
            {K::image, "jpg jpeg png gif tiff bmp heic heif webp svg raw cr2 nef"},
            {K::application, "app"},
        };
        QHash<QString, K> t;
        for (const auto &list : lists) {
            for (const QString &ext : QString::fromLatin1(list.extensions).split(u' ')) {
                if (!t.contains(ext))
                    t.insert(ext, list.kind);
            }
        }
        return t;
    }();
    return table;
}

QString lastComponent(const QString &path) { return Paths::lastComponent(path).toString(); }

} // namespace

FileItem FileItem::make(const QString &path, qint64 size, qint64 allocatedSize, const QDateTime &dateModified,
                        const QDateTime &dateAccessed, bool isDirectory, bool isPackage,
                        std::optional<QString> contentType)
{
    FileItem item;
    item.id = QUuid::createUuid();
    item.path = path;
    item.size = size;
    item.allocatedSize = allocatedSize;
    item.dateModified = dateModified;
    item.dateAccessed = dateAccessed;
    item.isDirectory = isDirectory;
    item.isPackage = isPackage;
    item.contentType = std::move(contentType);
    return item;
}

QString FileItem::name() const { return lastComponent(path); }

FileItem::Kind FileItem::kindFor(const QString &path, bool isDirectory, bool isPackage)
{
    if (isDirectory && !isPackage)
        return Kind::folder;
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0 || dot == name.size() - 1)
        return Kind::other;
    return extensionTable().value(name.mid(dot + 1).toLower(), Kind::other);
}

QString FileItem::volumeName() const { return volumeName(*Volumes::VolumeNames::system()); }

int FileItem::daysBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid() || from >= to)
        return 0;
    // Whole calendar days in local time: a day is counted once the same wall-clock
    // time has been reached again, so daylight-saving changes are respected.
    const QDateTime localFrom = from.toLocalTime();
    const QDateTime localTo = to.toLocalTime();
    qint64 days = localFrom.date().daysTo(localTo.date());
    if (days > 0 && localFrom.addDays(days) > localTo)
        --days;
    return days < 1 ? 0 : static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}

int FileItem::daysSinceModified(const QDateTime &now) const { return daysBetween(dateModified, now); }

QString FileItem::ageDescriptionForDays(int days)
{
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    return QString::number(days) + QStringLiteral("d ago");
}

QString FileItem::ageDescription(const QDateTime &now) const
{
    return ageDescriptionForDays(daysSinceModified(now));
}

bool FileItem::arrayEquals(const QList<FileItem> &a, const QList<FileItem> &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isEmpty() || a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).path != b.at(i).path)
            return false;
    }
    return true;
}

size_t qHash(const FileItem &item, size_t seed) noexcept { return qHash(item.path, seed); }

namespace FileKinds {

const QList<FileItem::Kind> &allCases()
{
    static const QList<FileItem::Kind> cases = [] {
        QList<FileItem::Kind> list;
        for (const auto &row : kKinds)
            list.append(row.kind);
        return list;
    }();
    return cases;
}

QString rawValue(FileItem::Kind kind) { return QString::fromUtf8(kKinds[static_cast<int>(kind)].title); }

std::optional<FileItem::Kind> fromRawValue(const QString &raw)
{
    for (const auto &row : kKinds) {
        if (raw == QLatin1String(row.title))
            return row.kind;
    }
    return std::nullopt;
}

QString colorName(FileItem::Kind kind) { return QString::fromUtf8(kKinds[static_cast<int>(kind)].color); }

} // namespace FileKinds

size_t qHash(FileItem::Kind kind, size_t seed) noexcept { return qHash(FileKinds::rawValue(kind), seed); }
