#pragma once

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Mounts.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/DuTotal.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <ostream>
#include <vector>

// What gets mounted inside a chosen folder: a bind mount of another folder of the same file
// system (the same device number, so only its mount tells it), a tmpfs (another device), or a
// bind mount of a folder outside the home.
enum class MountKind { sameFileSystem, tmpfs, outsideTheHome };

inline std::ostream &operator<<(std::ostream &out, MountKind kind)
{
    switch (kind) {
    case MountKind::sameFileSystem: return out << "sameFileSystem";
    case MountKind::tmpfs: return out << "tmpfs";
    case MountKind::outsideTheHome: return out << "outsideTheHome";
    }
    return out;
}

inline const MountKind allMountKinds[] = {MountKind::sameFileSystem, MountKind::tmpfs, MountKind::outsideTheHome};

// A temporary home, a folder outside it, and the mounts a test makes inside them, all detached
// before the folders go (whatever the code under test did with them). Skips where no private
// mount namespace could be made.
class MountedInsideTest : public ::testing::Test
{
protected:
    ~MountedInsideTest() override
    {
        m_mounts.clear();
        PrivateMounts::detachAllUnder(home.path());
        PrivateMounts::detachAllUnder(outside.path());
    }

    void SetUp() override
    {
        if (const char *reason = PrivateMounts::skipReason())
            GTEST_SKIP() << "needs a private mount namespace: " << reason;
    }

    // Mounts a volume of `kind` at `mountPoint` (made), holding `keep.txt` (40 KB of `fill`) and a
    // folder its owner may not write to (0555) with a file; returns keep.txt's path as seen
    // through the mount point.
    QString mountVolume(MountKind kind, const QString &mountPoint, char fill = 'v')
    {
        QDir().mkpath(mountPoint);
        QString source;
        switch (kind) {
        case MountKind::sameFileSystem:
            source = home.makeDir(QStringLiteral("Elsewhere/shared%1").arg(m_mounts.size()));
            break;
        case MountKind::outsideTheHome:
            source = outside.filePath(QStringLiteral("volume%1").arg(m_mounts.size()));
            QDir().mkpath(source);
            break;
        case MountKind::tmpfs:
            break;
        }
        PrivateMounts::Mount mount = kind == MountKind::tmpfs ? PrivateMounts::Mount::tmpfs(mountPoint)
                                                              : PrivateMounts::Mount::bind(source, mountPoint);
        EXPECT_TRUE(mount.isMounted()) << mount.error().toStdString();
        m_mounts.push_back(std::move(mount));
        const QString file = mountPoint + QStringLiteral("/keep.txt");
        writeBytes(file, QByteArray(40 * 1024, fill));
        QDir().mkpath(mountPoint + QStringLiteral("/inner"));
        writeBytes(mountPoint + QStringLiteral("/inner/deep.bin"), QByteArray(12 * 1024, fill));
        EXPECT_EQ(::chmod(FileNames::encode(mountPoint + QStringLiteral("/inner")).constData(), readOnlyFolder), 0);
        return file;
    }

    // Bind-mounts a single file from outside the home at `mountPoint` (an empty file made where
    // nothing is): 40 KB of `fill`, which it returns.
    QByteArray mountFile(const QString &mountPoint, char fill = 'f')
    {
        const QString source = outside.filePath(QStringLiteral("file%1").arg(m_mounts.size()));
        const QByteArray contents(40 * 1024, fill);
        writeBytes(source, contents);
        if (!FileOps::exists(mountPoint))
            writeBytes(mountPoint, {});
        PrivateMounts::Mount mount = PrivateMounts::Mount::bind(source, mountPoint);
        EXPECT_TRUE(mount.isMounted()) << mount.error().toStdString();
        m_mounts.push_back(std::move(mount));
        return contents;
    }

    // The mode the volume's folder is made with, which nothing may open up.
    static constexpr mode_t readOnlyFolder = 0555;

    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        return ::lstat(FileNames::encode(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // Whether the volume mounted at `mountPoint` is as mountVolume made it: `contents` in keep.txt,
    // its folder still closed to writing.
    static void expectVolumeUntouched(const QString &mountPoint, const QByteArray &contents)
    {
        EXPECT_TRUE(isMountedAt(mountPoint)) << mountPoint.toStdString();
        EXPECT_EQ(contentsOf(mountPoint + QStringLiteral("/keep.txt")), contents);
        EXPECT_TRUE(QFile::exists(mountPoint + QStringLiteral("/inner/deep.bin")));
        EXPECT_EQ(modeOf(mountPoint + QStringLiteral("/inner")), readOnlyFolder) << "opened up through the mount";
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Whether something is still mounted at the folder (by the mount table, by its real path).
    static bool isMountedAt(const QString &folder)
    {
        char *resolved = ::realpath(FileNames::encode(folder).constData(), nullptr);
        if (!resolved)
            return false;
        const QByteArray real(resolved);
        std::free(resolved);
        return Mounts::mountPoints().contains(real);
    }

    // What `du` counts for the folder, mounts crossed: before a removal minus after it is what
    // left the disk, since what lies beyond a mount is counted both times.
    static qint64 du(const QString &folder) { return duTotal(folder, {QStringLiteral("-sB1")}); }

    TempHome home;
    ScratchFolder outside;

private:
    std::vector<PrivateMounts::Mount> m_mounts;
};
