#include "core/platform/FileExtents.h"
#include "core/platform/FileNames.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace FileExtents {

std::optional<qint64> firstBlockOffset(const QString &path)
{
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // The query header followed by room for one extent record.
    alignas(struct fiemap) unsigned char buffer[sizeof(struct fiemap) + sizeof(struct fiemap_extent)] = {};
    auto *map = reinterpret_cast<struct fiemap *>(buffer);
    map->fm_start = 0;
    map->fm_length = 1; // only the extent that holds the first byte
    map->fm_extent_count = 1;
    const int rc = ::ioctl(fd, FS_IOC_FIEMAP, map);
    ::close(fd);
    if (rc != 0)
        return std::nullopt;
    const struct fiemap_extent &extent = map->fm_extents[0];
    if (map->fm_mapped_extents == 0 || extent.fe_logical != 0)
        return 0; // a hole or an empty file: nothing is stored at the first byte
    constexpr unsigned unusable = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_DATA_INLINE;
    if (extent.fe_flags & unusable)
        return 0;
    return static_cast<qint64>(extent.fe_physical);
}

} // namespace FileExtents
