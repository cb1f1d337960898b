#include "core/engines/TrashManager.h"
#include "core/platform/FileOps.h"
#include "core/platform/Volumes.h"
#include "tests/mounts/MountedInside.h"
#include "viewmodels/spacelens/SpaceLensLocations.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The disks of the Disk Explorer's location menu, as "<name> at <path> (<figures>)".
QStringList menuDisks(const QString &homePath)
{
    QStringList disks;
    for (const LensLocation &location :
         SpaceLensLocations::list(SpaceLensLocations::Source::system(), SpaceLensLocations::initialLocation(homePath))) {
        if (location.kind == LensLocation::Kind::internalDisk || location.kind == LensLocation::Kind::externalDisk)
            disks.append(location.name + QStringLiteral(" at ") + location.path);
    }
    return disks;
}

dev_t deviceOf(const QString &path)
{
    struct stat st;
    return ::stat(FileNames::encode(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

class BoundFolderTest : public MountedInsideTest
{
protected:
    // Binds `source` at `target` (made) for the rest of the test.
    void bind(const QString &source, const QString &target)
    {
        QDir().mkpath(target);
        PrivateMounts::Mount mount = PrivateMounts::Mount::bind(source, target);
        ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
        m_binds.push_back(std::move(mount));
    }

    void TearDown() override { m_binds.clear(); }

private:
    std::vector<PrivateMounts::Mount> m_binds;
};

} // namespace

// Folders bound elsewhere, one of them at two places, as the location menu met them (several
// "bm", two "share", each with the figures of the disk that holds it): the disks listed are the
// same as before, and what lies where a folder is bound goes by the name of its disk.
TEST_F(BoundFolderTest, IsNoDiskAndWhatLiesThereGoesByItsDisksName)
{
    const std::optional<QList<Volumes::MountedVolume>> before = Volumes::mountedVolumes();
    ASSERT_TRUE(before.has_value());
    const dev_t homeDevice = deviceOf(home.path());
    const auto holdsHome = [&](const Volumes::MountedVolume &volume) { return deviceOf(volume.mountPoint) == homeDevice; };
    if (std::none_of(before->cbegin(), before->cend(), holdsHome))
        GTEST_SKIP() << "the temporary folders lie on no disk the program lists (a tmpfs?): a bind mount of one of its folders proves nothing";
    const QStringList menuBefore = menuDisks(home.path());

    const QString projects = home.makeDir(QStringLiteral("Projects/bm"));
    writeBytes(projects + QStringLiteral("/keep.txt"), "kept");
    const QString share = outside.filePath(QStringLiteral("usr/share"));
    writeBytes(share + QStringLiteral("/keep.txt"), "kept");
    const QList<std::pair<QString, QString>> binds{
        {projects, home.filePath(QStringLiteral("a/bm"))},
        {projects, home.filePath(QStringLiteral("b/bm"))},
        {share, home.filePath(QStringLiteral("Documents/share"))},
        {share, outside.filePath(QStringLiteral("mnt/share"))},
    };
    for (const auto &[source, target] : binds)
        bind(source, target);

    EXPECT_EQ(menuDisks(home.path()), menuBefore);
    const std::optional<QList<Volumes::MountedVolume>> after = Volumes::mountedVolumes();
    ASSERT_TRUE(after.has_value());
    QStringList pointsBefore;
    QStringList pointsAfter;
    for (const Volumes::MountedVolume &volume : *before)
        pointsBefore.append(volume.mountPoint);
    for (const Volumes::MountedVolume &volume : *after)
        pointsAfter.append(volume.mountPoint);
    EXPECT_EQ(pointsAfter, pointsBefore);

    const auto disk = std::find_if(after->cbegin(), after->cend(), holdsHome);
    ASSERT_NE(disk, after->cend());
    const std::shared_ptr<const Volumes::VolumeNames> names = Volumes::VolumeNames::system();
    for (const auto &[source, target] : binds) {
        EXPECT_TRUE(disk->alsoMountedAt.contains(target)) << target.toStdString() << " among " << disk->alsoMountedAt.join(u' ').toStdString();
        EXPECT_EQ(names->nameForPath(target + QStringLiteral("/keep.txt")), names->nameForPath(source + QStringLiteral("/keep.txt")))
            << target.toStdString();
    }
}

// The Trash folder of a folder bound from another file system stays found: an item trashed there
// goes to the per-user Trash folder at the top of the bind mount, as other Trash clients put it,
// and the Trash lists it once, although the bound folder is no disk of the menu.
TEST_F(BoundFolderTest, WhatIsTrashedInAFolderBoundFromAnotherFileSystemIsListedOnce)
{
    const QString volume = outside.filePath(QStringLiteral("volume"));
    QDir().mkpath(volume);
    PrivateMounts::Mount tmpfs = PrivateMounts::Mount::tmpfs(volume);
    ASSERT_TRUE(tmpfs.isMounted()) << tmpfs.error().toStdString();
    const QString target = home.filePath(QStringLiteral("share"));
    QDir().mkpath(volume + QStringLiteral("/share"));
    bind(volume + QStringLiteral("/share"), target);
    const QString item = target + QStringLiteral("/old.log");
    writeBytes(item, QByteArray(4096, 'o'));

    QString error;
    QString inTrash;
    ASSERT_TRUE(FileOps::moveToTrash(item, &error, &inTrash)) << error.toStdString();
    EXPECT_TRUE(inTrash.startsWith(target + QStringLiteral("/.Trash-"))) << inTrash.toStdString();

    TrashManager manager;
    const QList<FileItem> items = manager.listTrashItems().result();
    const auto named = std::count_if(items.cbegin(), items.cend(), [](const FileItem &entry) {
        return QFileInfo(entry.path()).fileName() == QLatin1String("old.log");
    });
    EXPECT_EQ(named, 1);
}
