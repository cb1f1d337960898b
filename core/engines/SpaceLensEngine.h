#pragma once

#include "core/models/SpaceLensNode.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

#include <mutex>
#include <optional>
#include <set>
#include <sys/types.h>
#include <utility>

// Measures a folder or a volume for the disk explorer: a tree of the root's entries and their
// entries down to a depth limit, each node sized by the bytes its item occupies on disk, children
// sorted largest first and coloured by position from an eleven-hue palette. Every folder is
// measured whole: a folder at the depth limit, a package (packages inside it included) and the
// system folder by a walk of everything inside. A folder's size is its own allocated size plus
// that of everything inside it, so a scan's total is what `du` reports for the same tree with
// hidden entries left out; a folder whose contents measure nothing is not shown but its own
// size still counts in its parent's. A file with several hard links counts once per scan, and
// the measuring walks stay on the mount they start on: a volume mounted inside a folder (a bind
// mount of a folder of the same file system too) is no node and no part of the folder's size,
// as no move of the folder takes it. A folder that was listed says so
// (`childrenLoaded`); one at the depth limit is measured but not listed, and a scan of it alone
// lists it.
// Only the folders the user excluded are left out: the exclusion list's protected system
// folders are kept from removal, not from measuring. Directly under the system root ("/"
// unless given) the kernel and device file systems, other volumes' mount points and the links
// into /usr are left out, and a scan of the whole drive stays on the root's mount as `du -x`
// does, so its total is `du -sxB1 /` over the same entries.
//
// Threading: scan() returns a future; scans run on the engine's own threads (two scans may
// overlap) and measure the root's entries in parallel on the shared worker pool. Cancelling the
// future stops the scan at its next entry; a stopped scan gives no result rather than a figure
// that looks whole.
// Failures: never reported as errors. Entries that cannot be read, are excluded or are skipped
// are missing, but a folder whose contents cannot be read (no permission) is shown with its own
// size and marked `unreadable`, with nothing more to load; a root that cannot be listed gives a
// childless root, marked the same, that measures the root item itself.
class SpaceLensEngine
{
public:
    static constexpr qint64 systemFolderFloor = 12000000000;

    // Files with several links already counted in one scan.
    class LinkSet
    {
    public:
        bool firstSighting(dev_t device, ino_t inode);

    private:
        std::mutex m_mutex;
        std::set<std::pair<dev_t, ino_t>> m_seen;
    };

    // `systemRoot` stands for "/" (tests give a folder of their own).
    explicit SpaceLensEngine(QString systemRoot = QStringLiteral("/"));
    ~SpaceLensEngine(); // waits for running scans

    SpaceLensEngine(const SpaceLensEngine &) = delete;
    SpaceLensEngine &operator=(const SpaceLensEngine &) = delete;

    QFuture<SpaceLensNode> scan(const QString &root, int maxDepth);
    // The same on the calling thread, to its end.
    SpaceLensNode scanNow(const QString &root, int maxDepth) const;
    // The same, polling shouldStop before every entry; absent once it answered true.
    std::optional<SpaceLensNode> scanUntil(const QString &root, int maxDepth, const std::function<bool()> &shouldStop) const;

    // Against the user's exclusions as stored now; a scan tests against those of its start.
    bool isSkipped(const QString &path) const;
    static qint64 allocatedSizeOfFile(const QString &path, LinkSet *links = nullptr);
    // Everything below the folder (not the folder itself), packages entered; hidden entries and
    // other mounts left out. shouldStop is polled before every entry.
    static qint64 directorySize(const QString &path, LinkSet *links = nullptr, const std::function<bool()> &shouldStop = {});
    // The same, absent when the folder itself cannot be opened.
    static std::optional<qint64> measureContents(const QString &path, LinkSet *links = nullptr,
                                                 const std::function<bool()> &shouldStop = {});

    // Names that never become nodes directly under the system root: kernel and device file
    // systems, other volumes' mount points, file-system bookkeeping, the links into /usr.
    static const QSet<QString> &skippedRootNames();

    const QStringList &hues() const { return m_hues; }

    // Stable sort by size, largest first, then colour by position.
    void sortAndColour(QList<SpaceLensNode> &children) const;

private:
    struct Scan;
    struct Measured;
    bool isSkipped(const QString &path, const QStringList &userExcluded) const;
    std::optional<Measured> buildNode(const QString &path, int depth, int maxDepth, const QString &parentPath, Scan &scan) const;
    // A measured child's bytes, which always count; the child joins `children` when it is shown.
    static qint64 adopt(std::optional<Measured> &&built, QList<SpaceLensNode> &children);

    const QStringList m_hues;
    const QString m_systemRoot;
    mutable QThreadPool m_pool;
};
