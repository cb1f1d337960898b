#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

// The bytes an entry itself occupies on disk (st_blocks * 512, a link not followed); -1 when
// nothing is at the path.
inline qint64 allocatedSize(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}
