#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <sys/statvfs.h>

// The bytes an entry itself occupies on disk (st_blocks * 512, a link not followed); -1 when
// nothing is at the path.
inline qint64 allocatedSize(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// The block the file system holding `path` allocates in (its fundamental block size), which a
// folder's own entries take up; -1 when the file system cannot be asked.
inline qint64 fileSystemBlockSize(const QString &path)
{
    struct statvfs fs;
    return ::statvfs(QFile::encodeName(path).constData(), &fs) == 0 ? qint64(fs.f_frsize) : -1;
}
