#pragma once

#include <QString>
#include <optional>

// The block-mapping query of the file system (the FS_IOC_FIEMAP ioctl).
namespace FileExtents {

// The physical byte offset on the device of the file's first byte (its first extent), read from
// a read-only descriptor of the file (a link is followed). 0 when the file system gives no
// usable location (no extent yet, delayed allocation, inline or encoded data); absent when the
// file cannot be opened or the query fails.
std::optional<qint64> firstBlockOffset(const QString &path);

} // namespace FileExtents
