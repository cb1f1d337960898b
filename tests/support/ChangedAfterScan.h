#pragma once

#include "core/models/FileItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// What becomes of a listed file between the scan and the move that the user chose: the rows of
// the tables that check that a move takes only the file that was listed.
enum class ChangeAfterScan {
    none,                  // still the file listed: it moves
    anotherOfTheSameSizeAndDate, // another file, of the listed size and date (only its identity differs)
    aSmallerOne,           // another file, a seventh of the size
    aLargerOne,            // another file, nine sevenths of the size
    theSameWithANewDate,   // the same file, of the same size, written a day later
    theSameRewrittenWithItsDatePutBack, // the same file, rewritten in place at its size, its dates put back
    aLink,                 // a link to the listed file, which is kept elsewhere
    aFolder,               // a folder with a file in it
};

struct ChangeCase {
    const char *name;
    ChangeAfterScan change;
};

inline const ChangeCase kChangesAfterScan[] = {
    {"Unchanged", ChangeAfterScan::none},
    {"AnotherOfTheSameSizeAndDate", ChangeAfterScan::anotherOfTheSameSizeAndDate},
    {"ASmallerOne", ChangeAfterScan::aSmallerOne},
    {"ALargerOne", ChangeAfterScan::aLargerOne},
    {"TheSameWithANewDate", ChangeAfterScan::theSameWithANewDate},
    {"TheSameRewrittenWithItsDatePutBack", ChangeAfterScan::theSameRewrittenWithItsDatePutBack},
    {"ALink", ChangeAfterScan::aLink},
    {"AFolder", ChangeAfterScan::aFolder},
};

inline std::string changeCaseName(const ::testing::TestParamInfo<ChangeCase> &info) { return info.param.name; }
inline void PrintTo(const ChangeCase &c, std::ostream *out) { *out << c.name; }

namespace ChangedAfterScan {

inline struct stat statusAt(const QString &path)
{
    struct stat st {};
    if (::lstat(FileNames::encode(path).constData(), &st) != 0)
        throw std::runtime_error("nothing at " + path.toStdString());
    return st;
}

// The file as a walk lists it now: its length, date, identity and status-change time.
inline FileItem listedFile(const QString &path)
{
    const std::optional<FileStat> st = FileInfo::stat(path);
    if (!st)
        throw std::runtime_error("nothing to list at " + path.toStdString());
    return FileItem::make(path, st->logicalSize, st->allocatedSize, st->modified, st->accessed, st->isDirectory, false,
                          std::nullopt, SeenFile::of(statusAt(path)));
}

// Gives the entry at `path` (a link itself) the modification date `modified`.
inline void setDate(const QString &path, const struct timespec &modified)
{
    const struct timespec times[2] = {modified, modified};
    if (::utimensat(AT_FDCWD, FileNames::encode(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot date " + path.toStdString());
}

// A sparse file of `size` bytes at `path` (its folders made), modified at `modified`.
inline void writeFile(const QString &path, qint64 size, const struct timespec &modified)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    setDate(path, modified);
}

// Writes `contents` over the start of the file at `path`, keeping its size, and puts its dates
// back as `touch -r` would: only when its status last changed tells. The system stamps that from a
// clock that moves on every few milliseconds, so the write is made again until the stamp differs
// from the one the file had.
inline void rewriteKeepingDates(const QString &path, const QByteArray &contents)
{
    const struct stat before = statusAt(path);
    struct stat after = before;
    while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec) {
        const int fd = ::open(FileNames::encode(path).constData(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::pwrite(fd, contents.constData(), size_t(contents.size()), 0) == contents.size();
        if (fd >= 0)
            ::close(fd);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        if (!written || ::utimensat(AT_FDCWD, FileNames::encode(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
            throw std::runtime_error("cannot rewrite " + path.toStdString());
        after = statusAt(path);
    }
    if (after.st_size != before.st_size)
        throw std::runtime_error("the rewrite changed the size of " + path.toStdString());
}

// A date well before any test runs, with milliseconds, for the listed files: a file made now has
// another one.
inline struct timespec listedDate() { return {1767225600, 123'000'000}; }

// Another file put at `path` in one rename, so that it is never missing in between.
inline void replaceWithFile(const QString &path, qint64 size, const struct timespec &modified)
{
    const QString fresh = path + QStringLiteral(".fresh");
    writeFile(fresh, size, modified);
    if (::rename(FileNames::encode(fresh).constData(), FileNames::encode(path).constData()) != 0)
        throw std::runtime_error("cannot replace " + path.toStdString());
}

// Changes the regular file at `path` as `change` says; the listed file, where the change keeps it,
// goes to `keptAside`. The status of what stands at `path` afterwards.
inline struct stat apply(const QString &path, ChangeAfterScan change, const QString &keptAside)
{
    const struct stat listed = statusAt(path);
    const qint64 size = qint64(listed.st_size);
    switch (change) {
    case ChangeAfterScan::none: break;
    case ChangeAfterScan::anotherOfTheSameSizeAndDate: replaceWithFile(path, size, listed.st_mtim); break;
    case ChangeAfterScan::aSmallerOne: replaceWithFile(path, size / 7, {listed.st_mtim.tv_sec + 86400, 0}); break;
    case ChangeAfterScan::aLargerOne: replaceWithFile(path, size / 7 * 9, {listed.st_mtim.tv_sec + 86400, 0}); break;
    case ChangeAfterScan::theSameWithANewDate: setDate(path, {listed.st_mtim.tv_sec + 86400, 0}); break;
    case ChangeAfterScan::theSameRewrittenWithItsDatePutBack: rewriteKeepingDates(path, "rewritten after the scan"); break;
    case ChangeAfterScan::aLink:
        QDir().mkpath(QFileInfo(keptAside).path());
        if (::rename(FileNames::encode(path).constData(), FileNames::encode(keptAside).constData()) != 0
            || ::symlink(FileNames::encode(keptAside).constData(), FileNames::encode(path).constData()) != 0)
            throw std::runtime_error("cannot link " + path.toStdString());
        break;
    case ChangeAfterScan::aFolder:
        QDir().mkpath(QFileInfo(keptAside).path());
        if (::rename(FileNames::encode(path).constData(), FileNames::encode(keptAside).constData()) != 0)
            throw std::runtime_error("cannot move " + path.toStdString());
        writeFile(path + QStringLiteral("/inside.bin"), 4096, listed.st_mtim);
        break;
    }
    return statusAt(path);
}

// Whether what stands at `path` is still the item whose status was `before`: the same entry,
// of the same type, size and date.
inline bool stillThere(const QString &path, const struct stat &before)
{
    struct stat now {};
    return ::lstat(FileNames::encode(path).constData(), &now) == 0 && now.st_dev == before.st_dev
           && now.st_ino == before.st_ino && (now.st_mode & S_IFMT) == (before.st_mode & S_IFMT)
           && now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec
           && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

} // namespace ChangedAfterScan
