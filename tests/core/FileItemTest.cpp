/*
 * Tests FileItem: how it sorts an item into a kind, how FileKinds names and colours kinds, and how
 * it names the volume holding an item through Volumes::VolumeNames. It also covers age in whole
 * days, and equality, hashing and ordering, all of which depend on the path alone. Items are built
 * two ways: FileItem::make takes a full path, and FolderBuilder makes many items that share one
 * folder record. A FolderBuilder item may also carry a SeenFile with an identity. Both ways must
 * give back the exact path they were given.
 */
#include "core/models/FileItem.h"

#include <QFile>

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Uses fixed sizes of 10 and 4096 and passes the same date twice, so only path, flags and date
// vary between test items.
FileItem item(const QString &path, bool isDirectory = false, bool isPackage = false,
              const QDateTime &modified = QDateTime::currentDateTime())
{
    return FileItem::make(path, 10, 4096, modified, modified, isDirectory, isPackage);
}

struct KindCase {
    const char *path;
    bool isDirectory;
    bool isPackage;
    FileItem::Kind kind;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.path; }

class FileItemKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileItemKind, ClassifiesByFlagsThenLastExtension)
{
    const auto &c = GetParam();
    EXPECT_EQ(item(QString::fromUtf8(c.path), c.isDirectory, c.isPackage).kind(), c.kind) << c.path;
}

using K = FileItem::Kind;
// The directory flag wins before the name: "Photos.jpg" as a folder is a folder. Packages go by
// extension: ".app" is an application, ".sparsebundle" a disk image, ".photoslibrary" other. Only
// the last extension counts ("tar.gz" is an archive), and case is ignored. "trailing." and
// ".hidden" have no extension and fall to other, as do unlisted extensions like "tif" and "htm".
INSTANTIATE_TEST_SUITE_P(
    Rules, FileItemKind,
    ::testing::Values(KindCase{"/h/Photos.jpg", true, false, K::folder}, KindCase{"/h/IMG_0001.JPG", false, false, K::image},
                      KindCase{"/h/README", false, false, K::other}, KindCase{"/Applications/Mail.app", true, true, K::application},
                      KindCase{"/h/Photos Library.photoslibrary", true, true, K::other},
                      KindCase{"/h/movie.MKV", false, false, K::video}, KindCase{"/h/archive.tar.gz", false, false, K::archive},
                      KindCase{"/h/disk.sparsebundle", true, true, K::diskImage}, KindCase{"/h/scan.tif", false, false, K::other},
                      KindCase{"/h/page.htm", false, false, K::other}, KindCase{"/h/a.jpeg", false, false, K::image},
                      KindCase{"/h/song.aiff", false, false, K::audio}, KindCase{"/h/talk.key", false, false, K::document},
                      KindCase{"/h/trailing.", false, false, K::other}, KindCase{"/h/.hidden", false, false, K::other},
                      KindCase{"/h/setup.dmg", false, false, K::diskImage}));

TEST(FileItemKinds, TitlesColoursAndRawValues)
{
    QStringList titles;
    for (K k : FileKinds::allCases())
        titles.append(FileKinds::title(k));
    // allCases yields the kinds in this fixed order, and each title doubles as the raw value.
    EXPECT_EQ(titles, (QStringList{"Disk Images", "Archives", "Videos", "Audio", "Documents", "Images", "Applications",
                                   "Folders", "Other"}));
    EXPECT_EQ(FileKinds::colorName(K::folder), QStringLiteral("cyan"));
    EXPECT_EQ(FileKinds::colorName(K::other), QStringLiteral("secondary"));
    EXPECT_EQ(FileKinds::fromRawValue(QStringLiteral("Videos")), K::video);
    // fromRawValue matches titles case-sensitively and gives nullopt otherwise.
    EXPECT_FALSE(FileKinds::fromRawValue(QStringLiteral("videos")).has_value());
}

// Only the mount point, label and internal flag are set; every other field keeps its default.
Volumes::MountedVolume mount(const char *mountPoint, const char *label, bool isInternal = true)
{
    Volumes::MountedVolume volume;
    volume.mountPoint = QString::fromUtf8(mountPoint);
    volume.name = QString::fromUtf8(label);
    volume.isInternal = isInternal;
    return volume;
}

struct VolumeCase {
    const char *what;
    QList<Volumes::MountedVolume> mounts;
    const char *path;
    const char *volume;
};

TEST(FileItemVolume, TheVolumeThatHoldsTheItemNamesIt)
{
    const QList<Volumes::MountedVolume> labelledRoot{mount("/", "Fedora"), mount("/home", "")};
    const QList<Volumes::MountedVolume> unlabelledRoot{mount("/", "")};
    const QList<Volumes::MountedVolume> withRemovable{
        mount("/", ""), mount("/media/me/KINGSTON", "KINGSTON", false), mount("/run/media/me/disk", "", false),
        mount("/media/me/KINGSTON/inner", "Inner", false)};
    // The innermost mount holding the path names it, using its label when set. An unlabelled mount
    // other than the root falls back to the last component of its mount point ("/home" gives
    // "home"). An unlabelled root, or an empty table, gives "System Disk". Containment is by
    // component, so a sibling whose name only extends a mount point's name belongs to the root. A
    // "/Volumes/..." path gets no special treatment.
    const QList<VolumeCase> cases{
        {"labelled root", labelledRoot, "/etc/hosts", "Fedora"},
        {"labelled root itself", labelledRoot, "/", "Fedora"},
        {"unlabelled second internal volume", labelledRoot, "/home/me/a.txt", "home"},
        {"unlabelled root", unlabelledRoot, "/home/me/.local/share/Trash/files/a", "System Disk"},
        {"no mount table at all", {}, "/home/me/a", "System Disk"},
        {"the product's volume folder means nothing here", unlabelledRoot, "/Volumes/USB Stick/x.mov", "System Disk"},
        {"labelled removable volume", withRemovable, "/media/me/KINGSTON/.Trash-1000/files/x.mov", "KINGSTON"},
        {"the removable volume's own folder", withRemovable, "/media/me/KINGSTON/", "KINGSTON"},
        {"a name that only starts like the mount point", withRemovable, "/media/me/KINGSTONE/x", "System Disk"},
        {"unlabelled removable volume", withRemovable, "/run/media/me/disk/DCIM/a.jpg", "disk"},
        {"the innermost of nested mounts", withRemovable, "/media/me/KINGSTON/inner/a", "Inner"},
        {"a file on the root beside them", withRemovable, "/home/me/a", "System Disk"},
    };
    for (const VolumeCase &c : cases) {
        const Volumes::VolumeNames volumes(c.mounts);
        // Volume naming depends only on the path, so size and dates are left empty.
        const FileItem file = FileItem::make(QString::fromUtf8(c.path), 1, 0, {}, {}, false, false);
        EXPECT_EQ(file.volumeName(volumes), QString::fromUtf8(c.volume)) << c.what;
    }
    EXPECT_EQ(Volumes::VolumeNames(labelledRoot).rootName(), QStringLiteral("Fedora"));
    EXPECT_EQ(Volumes::VolumeNames(unlabelledRoot).rootName(), QStringLiteral("System Disk"));
}

TEST(FileItemVolume, WithoutATableTheSystemsMountsNameIt)
{
    const auto system = Volumes::VolumeNames::system();
    EXPECT_FALSE(system->rootName().isEmpty());
    // Without a table, volumeName() falls back to the names system() returns.
    EXPECT_EQ(FileItem::make(QStringLiteral("/"), 0, 0, {}, {}, true, false).volumeName(), system->rootName());
}

TEST(FileItemAge, WholeDaysAndTheirTexts)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        QDateTime modified;
        int days;
        const char *text;
    } cases[] = {
        {now.addSecs(-23 * 3600), 0, "Today"},
        {now.addSecs(-30 * 3600), 1, "Yesterday"},
        {now.addDays(-3), 3, "3d ago"},
        {now.addDays(-1500), 1500, "1500d ago"},
        {now.addDays(1), 0, "Today"},
        {QDateTime(), 0, "Today"},
    };
    for (const auto &c : cases) {
        const FileItem f = item(QStringLiteral("/h/a.txt"), false, false, c.modified);
        EXPECT_EQ(f.daysSinceModified(now), c.days) << c.text;
        EXPECT_EQ(f.ageDescription(now).toStdString(), c.text);
    }
}

TEST(FileItemEquality, ByLocationAlone)
{
    FileItem a = item(QStringLiteral("/h/a.txt"));
    FileItem b = FileItem::make(QStringLiteral("/h/a.txt"), 999, 0, QDateTime(), QDateTime(), false, false);
    b.isSelected = true;
    // Each make call gives a new id, yet size, dates, selection and id are all ignored by equality
    // and hashing.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a, b);
    EXPECT_EQ(QSet<FileItem>({a, b}).size(), 1);

    const FileItem c = item(QStringLiteral("/h/c.txt"));
    const QList<FileItem> ab{a, c};
    const QList<FileItem> reordered{c, a};
    QList<FileItem> reselected{b, c};
    // arrayEquals compares element by element, so selection does not matter, but order and length
    // do.
    EXPECT_TRUE(FileItem::arrayEquals(ab, reselected));
    EXPECT_FALSE(FileItem::arrayEquals(ab, reordered));
    EXPECT_FALSE(FileItem::arrayEquals(ab, {a}));
    EXPECT_TRUE(FileItem::arrayEquals({}, {}));
    EXPECT_EQ(a.name(), QStringLiteral("a.txt"));
    EXPECT_EQ(a.url(), QUrl::fromLocalFile(QStringLiteral("/h/a.txt")));
}

// An item keeps its location as its folder's path and its name; both ways of making one must
// give back exactly the path they were given, and order and equality must be those of the path.
TEST(FileItemLocation, PathsSurviveBothWaysOfMakingAnItemAndOrderAsBytes)
{
    // Edge shapes: the root, a relative path, an empty path, a trailing slash, non-ASCII text and
    // spaces.
    const QStringList paths{QStringLiteral("/"), QStringLiteral("/a"), QStringLiteral("a"), QStringLiteral(""),
                            QStringLiteral("/a/b/"), QStringLiteral("/h/Fotos/Straße 1.JPG"), QStringLiteral("/h/a b/c.tar.gz"),
                            QStringLiteral("/h/a"), QStringLiteral("/h/a/b"), QStringLiteral("/h/a-b"), QStringLiteral("/h/ab")};
    QList<FileItem> made;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const FileItem one = item(path);
        EXPECT_EQ(one.path(), path);
        EXPECT_EQ(one.pathBytes(), QFile::encodeName(path));
        const qsizetype slash = path.lastIndexOf(u'/');
        // The name is everything after the last slash. It is empty for "/" and "/a/b/", and the
        // whole string for "a", where lastIndexOf gives -1.
        EXPECT_EQ(one.name(), path.mid(slash + 1));
        made.append(one);

        // The walks' way: many items sharing one folder record.
        const QByteArray bytes = QFile::encodeName(path);
        const qsizetype cut = bytes.lastIndexOf('/');
        // Paths without a slash, or with one only at the start, would give an empty folder and are
        // made only through make.
        if (cut > 0) {
            FileItem::FolderBuilder folder(QByteArrayView(bytes).first(cut));
            // An item made earlier from the same builder must keep its own name after later items
            // are added.
            const FileItem before = folder.item("zz-other");
            const FileItem shared = folder.item(QByteArrayView(bytes).sliced(cut + 1));
            EXPECT_EQ(shared.path(), path);
            EXPECT_EQ(shared, one);
            EXPECT_EQ(qHash(shared), qHash(one));
            EXPECT_EQ(before.path(), QString::fromUtf8(bytes.first(cut)) + QStringLiteral("/zz-other"));
        }
    }
    for (const FileItem &x : made) {
        for (const FileItem &y : made) {
            const int expected = x.pathBytes().compare(y.pathBytes());
            // Ordering must agree in sign with a byte comparison of the encoded paths. For
            // "/h/a-b" against "/h/a/b", '-' (0x2D) is less than '/' (0x2F), so "/h/a-b" comes
            // first, which a component-by-component order would not give.
            EXPECT_EQ(FileItem::comparePaths(x, y) < 0, expected < 0) << x.path().toStdString() << " vs " << y.path().toStdString();
            EXPECT_EQ(FileItem::comparePaths(x, y) == 0, expected == 0);
        }
    }

    // What a walk saw of a file sits beside the name in the shared record and changes neither the
    // item's name nor its neighbours'.
    FileItem::FolderBuilder folder("/h/Downloads");
    const SeenFile seen{FileIdentity{dev_t(0x0102030405060708), ino_t(0x1112131415161718)}, 1767225600'123456789};
    const FileItem plain = folder.item("a.iso");
    // The seen record is attached to this item only; the neighbours made before and after it must
    // carry no identity.
    const FileItem identified = folder.item("b.iso", seen);
    const FileItem after = folder.item("c.iso");
    EXPECT_EQ(plain.path(), QStringLiteral("/h/Downloads/a.iso"));
    EXPECT_EQ(identified.path(), QStringLiteral("/h/Downloads/b.iso"));
    EXPECT_EQ(after.path(), QStringLiteral("/h/Downloads/c.iso"));
    EXPECT_FALSE(plain.identity().has_value());
    EXPECT_EQ(identified.identity(), (FileIdentity{dev_t(0x0102030405060708), ino_t(0x1112131415161718)}));
    EXPECT_EQ(identified.seen(), seen);
    EXPECT_FALSE(after.identity().has_value());
    EXPECT_FALSE(after.seen().has_value());
    // Items built by make never carry an identity.
    EXPECT_EQ(item(QStringLiteral("/h/a.txt")).identity(), std::nullopt);

    FileItem typed = item(QStringLiteral("/h/a.txt"));
    // The content type stays unset until setContentType is called.
    EXPECT_FALSE(typed.contentType().has_value());
    typed.setContentType(QStringLiteral("text/plain"));
    EXPECT_EQ(typed.contentType(), QStringLiteral("text/plain"));
    // The number is the same for equal strings and differs between these two types. A missing type
    // maps to 0.
    EXPECT_EQ(FileItem::contentTypeNumber(QStringLiteral("text/plain")), FileItem::contentTypeNumber(QStringLiteral("text/plain")));
    EXPECT_NE(FileItem::contentTypeNumber(QStringLiteral("image/png")), FileItem::contentTypeNumber(QStringLiteral("text/plain")));
    EXPECT_EQ(FileItem::contentTypeNumber(std::nullopt), 0);
}

} // namespace
