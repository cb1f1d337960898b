#pragma once

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A folder or file of the home linked into a drive that is not mounted, and the drive mounted
// again, inside a temporary home: "Drive" is the mount point, "Unmounted" what the drive holds
// while it is away.

// Moves `path` into the empty mount point "Drive" (as the drive holds it) and out again (as the
// drive is unmounted), leaving a link to where it was on the drive.
inline QString linkIntoUnmountedDrive(const TempHome &home, const QString &path)
{
    const QString onDrive = home.makeDir(QStringLiteral("Drive")) + u'/' + QFileInfo(path).fileName();
    EXPECT_TRUE(QDir().rename(path, home.filePath(QStringLiteral("Unmounted"))));
    EXPECT_TRUE(QFile::link(onDrive, path));
    return path;
}

inline void mountDrive(const TempHome &home, const QString &path)
{
    ASSERT_TRUE(QDir().rename(home.filePath(QStringLiteral("Unmounted")), home.filePath(QStringLiteral("Drive/"))
                                                                              + QFileInfo(path).fileName()));
}
