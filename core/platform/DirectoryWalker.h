#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// Parallel POSIX walk of one folder tree: getdents64 on each folder's descriptor, fstatat
// relative to it, symbolic links never followed below the root (the root itself may be a link
// to a folder). Folders are shared among the worker pool's threads, so one large tree is walked
// by all of them; the visitor is called concurrently and must keep per-worker state.
class DirectoryWalker
{
public:
    struct Entry {
        const std::string &directory; // the folder's path, without a trailing slash (except "/")
        std::string_view name;
        const struct stat *st; // null when the entry could not be read
        std::string path() const;
    };

    enum class Visit { skip, descend, stop };

    struct Options {
        bool skipHidden = true;   // names starting with "." are neither visited nor entered
        // Never visit nor enter what lies on another mount than the root (Mounts::Boundary: a
        // volume, a bind mount of a folder of the same file system alike).
        bool sameMount = false;
        int workers = 0;          // 0: the pool size plus the calling thread; 1: the calling thread alone
        std::function<bool()> shouldStop; // polled before every entry
    };

    // Visits every entry below `root` (not the root itself). visit(worker, entry) decides whether a
    // folder is entered (`descend`), and may end the whole walk (`stop`); `worker` is below
    // workerCount(options). Returns false when the root cannot be opened as a folder. An exception
    // from the visitor on the calling thread (worker 0) ends the walk and is passed on.
    static bool walk(const QString &root, const Options &options,
                     const std::function<Visit(int worker, const Entry &entry)> &visit);

    static int workerCount(const Options &options);

    // One folder's direct entries ("." and ".." left out), each with its lstat; absent when the
    // folder cannot be listed. The folder itself may be a link to a folder.
    struct Listed {
        std::string name;
        struct stat st;
        bool statOk;
    };
    static std::optional<std::vector<Listed>> list(const QString &folder, bool skipHidden);
};
