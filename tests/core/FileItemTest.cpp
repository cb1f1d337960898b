#include "core/models/FileItem.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(titles, (QStringList{"Disk Images", "Archives", "Videos", "Audio", "Documents", "Images", "Applications",
                                   "Folders", "Other"}));
    EXPECT_EQ(FileKinds::colorName(K::folder), QStringLiteral("cyan"));
    EXPECT_EQ(FileKinds::colorName(K::other), QStringLiteral("secondary"));
    EXPECT_EQ(FileKinds::fromRawValue(QStringLiteral("Videos")), K::video);
    EXPECT_FALSE(FileKinds::fromRawValue(QStringLiteral("videos")).has_value());
}

TEST(FileItemVolume, NamesTheVolumeFolderOrTheStartupVolume)
{
    EXPECT_EQ(FileItem::volumeNameForPath(QStringLiteral("/Volumes/USB Stick/x.mov")), QStringLiteral("USB Stick"));
    EXPECT_EQ(FileItem::volumeNameForPath(QStringLiteral("/Volumes/Backup")), QStringLiteral("Backup"));
    EXPECT_EQ(FileItem::volumeNameForPath(QStringLiteral("/home/me/.local/share/Trash/files/a")),
              QStringLiteral("Macintosh HD"));
    EXPECT_EQ(FileItem::volumeNameForPath(QStringLiteral("/Volumes/")), QStringLiteral("Macintosh HD"));
    EXPECT_EQ(FileItem::volumeNameForPath(QStringLiteral("/volumes/USB/x")), QStringLiteral("Macintosh HD"));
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
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a, b);
    EXPECT_EQ(QSet<FileItem>({a, b}).size(), 1);

    const FileItem c = item(QStringLiteral("/h/c.txt"));
    const QList<FileItem> ab{a, c};
    const QList<FileItem> reordered{c, a};
    QList<FileItem> reselected{b, c};
    EXPECT_TRUE(FileItem::arrayEquals(ab, reselected));
    EXPECT_FALSE(FileItem::arrayEquals(ab, reordered));
    EXPECT_FALSE(FileItem::arrayEquals(ab, {a}));
    EXPECT_TRUE(FileItem::arrayEquals({}, {}));
    EXPECT_EQ(a.name(), QStringLiteral("a.txt"));
    EXPECT_EQ(a.url(), QUrl::fromLocalFile(QStringLiteral("/h/a.txt")));
}

} // namespace
