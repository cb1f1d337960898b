/*
 * Keeps each walked item in 64 bytes by storing its location in a per-folder record that all items
 * of that folder share, and builds paths, names and comparisons from those bytes only when asked.
 * make and FolderBuilder::item append the name, and optionally 24 bytes of what the walk saw, to
 * the folder's names buffer and remember where it starts; nameBytes, seen and PathPieces read them
 * back. Content types are kept as small numbers in one process-wide locked table. Kinds come from
 * a lower-cased extension lookup and from a title, colour and symbol table indexed by the enum.
 */
#include "core/models/FileItem.h"

#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"

#include <QHash>
#include <QHashFunctions>

#include <cstring>
#include <mutex>

namespace {

struct KindRow {
    FileItem::Kind kind;
    const char *title;
    const char *color;
    const char *symbol;
};

// Rows follow the order of Kind's enumerators, because rawValue, colorName and symbol index this
// array by the enum's integer value; reordering either one mislabels kinds.
constexpr KindRow kKinds[] = {
    {FileItem::Kind::diskImage, "Disk Images", "orange", "opticaldiscdrive"},
    {FileItem::Kind::archive, "Archives", "red", "doc.zipper"},
    {FileItem::Kind::video, "Videos", "blue", "film"},
    {FileItem::Kind::audio, "Audio", "pink", "music.note"},
    {FileItem::Kind::document, "Documents", "teal", "doc.text"},
    {FileItem::Kind::image, "Images", "purple", "photo"},
    {FileItem::Kind::application, "Applications", "indigo", "app"},
    {FileItem::Kind::folder, "Folders", "cyan", "folder.fill"},
    {FileItem::Kind::other, "Other", "secondary", "doc"},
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

// Content types met so far; an item keeps the number of its type. Types are few (hundreds), so
// the table only grows and readers take the same lock.
class ContentTypeTable
{
public:
    static ContentTypeTable &shared()
    {
        static ContentTypeTable table;
        return table;
    }
    // Returns the existing number or assigns the next one: the first type gets 1, the second 2,
    // since a number is the table's size right after the append; once 8191 (kCapacity) types are
    // held, each new type gets 0 and reads back as none.
    quint16 number(const QString &type)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_numbers.constFind(type);
        if (found != m_numbers.constEnd())
            return *found;
        if (m_types.size() >= kCapacity)
            return 0;
        m_types.append(type);
        const auto number = quint16(m_types.size());
        m_numbers.insert(type, number);
        return number;
    }
    // Number 0 means no type and needs no lock; number n reads entry n - 1.
    std::optional<QString> type(quint16 number)
    {
        if (number == 0)
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        return m_types.value(number - 1);
    }

private:
    static constexpr qsizetype kCapacity = 0x1fff; // the item's field has 13 bits; 0 means none
    std::mutex m_mutex;
    QList<QString> m_types;
    QHash<QString, quint16> m_numbers;
};

// The location as up to three pieces: folder, separator, name.
struct PathPieces {
    QByteArrayView parts[3];

    explicit PathPieces(const FileItem &item)
    {
        const QByteArrayView folder = item.folderBytes();
        parts[0] = folder;
        // No separator for a bare name (empty folder) or for the root, whose path already ends in
        // the slash: folder "/" with name "etc" gives "/etc", folder "/a" with name "b" gives
        // "/a/b".
        parts[1] = (folder.isEmpty() || folder == "/") ? QByteArrayView() : QByteArrayView("/", 1);
        parts[2] = item.nameBytes();
    }
    qsizetype size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }
};

static_assert(sizeof(FileItem) == 64, "walks hold millions of items: keep the record at 64 bytes");

} // namespace

FileItem FileItem::make(const QString &path, qint64 size, qint64 allocatedSize, const QDateTime &dateModified,
                        const QDateTime &dateAccessed, bool isDirectory, bool isPackage,
                        std::optional<QString> contentType, std::optional<SeenFile> seen)
{
    const QByteArray bytes = FileNames::encode(path);
    // A path without a slash (-1) leaves the folder empty and keeps the whole path as the name; a
    // slash at 0 makes the folder the root, so "/etc" gives "/" and "etc"; otherwise "/a/b" gives
    // folder "/a" and name "b".
    const qsizetype slash = bytes.lastIndexOf('/');
    QByteArrayView folder;
    if (slash == 0)
        folder = QByteArrayView("/", 1);
    else if (slash > 0)
        folder = QByteArrayView(bytes).first(slash);
    // A one-item builder gives the item its own folder record; the builder's destructor runs at
    // the end of this statement, after the item has taken its reference.
    FileItem item = FolderBuilder(folder).item(QByteArrayView(bytes).sliced(slash + 1), seen);
    item.id = QUuid::createUuid();
    item.size = size;
    item.allocatedSize = allocatedSize;
    item.dateModified = dateModified;
    item.dateAccessed = dateAccessed;
    item.isDirectory = isDirectory;
    item.isPackage = isPackage;
    item.setContentType(contentType);
    return item;
}

FileItem::FolderBuilder::FolderBuilder(QByteArrayView folderPath) : m_folder(new Folder)
{
    m_folder->path = folderPath.toByteArray();
}

FileItem::FolderBuilder::~FolderBuilder() { m_folder->names.squeeze(); }

FileItem FileItem::FolderBuilder::item(QByteArrayView name, const std::optional<SeenFile> &seen)
{
    FileItem item;
    item.m_folder = m_folder;
    // The offset is the buffer's length before the append, so each item's name starts where the
    // previous item's bytes ended.
    item.m_nameOffset = quint32(m_folder->names.size());
    // Longer names are cut to 32767 bytes, the largest value the 15-bit length field holds, and
    // only that many bytes are stored.
    item.m_nameLength = quint16(std::min<qsizetype>(name.size(), 0x7fff));
    m_folder->names.append(name.first(item.m_nameLength));
    if (seen) {
        const quint64 numbers[3] = {quint64(seen->identity.device), quint64(seen->identity.inode),
                                    quint64(seen->statusChanged)};
        // Device, inode and status-change time follow the name as three 64-bit numbers (24 bytes);
        // seen() finds them at the offset plus the name length.
        m_folder->names.append(reinterpret_cast<const char *>(numbers), qsizetype(sizeof numbers));
        item.m_identified = 1;
    }
    return item;
}

std::optional<SeenFile> FileItem::seen() const
{
    if (!m_identified || !m_folder)
        return std::nullopt;
    quint64 numbers[3];
    // Copied with memcpy rather than read through a cast pointer, because the numbers sit right
    // after a name of any length and need not be aligned.
    std::memcpy(numbers, m_folder->names.constData() + m_nameOffset + m_nameLength, sizeof numbers);
    return SeenFile{FileIdentity{dev_t(numbers[0]), ino_t(numbers[1])}, qint64(numbers[2])};
}

std::optional<FileIdentity> FileItem::identity() const
{
    const std::optional<SeenFile> file = seen();
    return file ? std::optional(file->identity) : std::nullopt;
}

QByteArrayView FileItem::folderBytes() const
{
    return m_folder ? QByteArrayView(m_folder->path) : QByteArrayView();
}

QByteArrayView FileItem::nameBytes() const
{
    return m_folder ? QByteArrayView(m_folder->names).sliced(m_nameOffset, m_nameLength) : QByteArrayView();
}

QByteArray FileItem::pathBytes() const
{
    const PathPieces pieces(*this);
    QByteArray bytes;
    bytes.reserve(pieces.size());
    for (const QByteArrayView &part : pieces.parts)
        bytes.append(part);
    return bytes;
}

QString FileItem::path() const { return FileNames::decode(pathBytes()); }

QString FileItem::name() const
{
    return FileNames::decode(nameBytes());
}

std::optional<QString> FileItem::contentType() const { return ContentTypeTable::shared().type(m_contentType); }

quint16 FileItem::contentTypeNumber(const std::optional<QString> &type)
{
    return type ? ContentTypeTable::shared().number(*type) : 0;
}

void FileItem::setContentType(const std::optional<QString> &type) { setContentTypeNumber(contentTypeNumber(type)); }

int FileItem::comparePaths(const FileItem &a, const FileItem &b)
{
    // The same folder record and the same name slot mean the same bytes, so the walk is skipped.
    if (a.m_folder == b.m_folder && a.m_nameOffset == b.m_nameOffset && a.m_nameLength == b.m_nameLength)
        return 0;
    const PathPieces left(a), right(b);
    int i = 0, j = 0;
    qsizetype x = 0, y = 0;
    // Walks both paths piece by piece without joining them, each time comparing as many bytes as
    // both current pieces still hold: "/a" + "/" + "b" against "/" + "" + "x" compares "/" with
    // "/", then "a" with "x", and returns memcmp's negative result.
    for (;;) {
        while (i < 3 && x == left.parts[i].size()) {
            ++i;
            x = 0;
        }
        while (j < 3 && y == right.parts[j].size()) {
            ++j;
            y = 0;
        }
        // When either side is exhausted: both done gives 0, left done first gives -1, right done
        // first gives 1, so a path that is a byte prefix of another sorts first.
        if (i == 3 || j == 3)
            return (i == 3 ? 0 : 1) - (j == 3 ? 0 : 1);
        const qsizetype n = std::min(left.parts[i].size() - x, right.parts[j].size() - y);
        const int c = std::memcmp(left.parts[i].data() + x, right.parts[j].data() + y, std::size_t(n));
        if (c != 0)
            return c;
        x += n;
        y += n;
    }
}

FileItem::Kind FileItem::kind() const
{
    // A plain folder is answered before name() decodes the name.
    if (isDirectory && !isPackage)
        return Kind::folder;
    return kindFor(name(), isDirectory, isPackage);
}

FileItem::Kind FileItem::kindFor(const QString &path, bool isDirectory, bool isPackage)
{
    if (isDirectory && !isPackage)
        return Kind::folder;
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0 || dot == name.size() - 1)
        return Kind::other;
    // Takes the extension after the last dot, lower-cased: "Photo.JPG" gives "jpg" and so image;
    // ".bashrc" (dot at 0), "notes." (dot last) and any extension not in the table give other.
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
    // The date difference overcounts when the end falls earlier in the day: from 10:00 on the 1st
    // to 09:00 on the 3rd the dates differ by 2, but 10:00 on the 3rd is past the end, so 1 is
    // returned.
    if (days > 0 && localFrom.addDays(days) > localTo)
        --days;
    // Clamped to int, and any count under 1 becomes 0.
    return days < 1 ? 0 : static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}

int FileItem::daysSinceModified(const QDateTime &now) const { return daysBetween(dateModified, now); }

// 0 gives "Today", 1 gives "Yesterday", 5 gives "5d ago".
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
    // Empty lists, or two lists sharing one storage, are equal without comparing items.
    if (a.isEmpty() || a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (comparePaths(a.at(i), b.at(i)) != 0)
            return false;
    }
    return true;
}

// Hashes the same path bytes that operator== compares, so equal items hash alike.
size_t qHash(const FileItem &item, size_t seed) noexcept { return qHash(item.pathBytes(), seed); }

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

QString symbol(FileItem::Kind kind) { return QString::fromUtf8(kKinds[static_cast<int>(kind)].symbol); }

} // namespace FileKinds

size_t qHash(FileItem::Kind kind, size_t seed) noexcept { return qHash(FileKinds::rawValue(kind), seed); }
