#pragma once

#include "core/models/DuplicateGroup.h"
#include "core/models/FileItem.h"
#include "core/models/ScanProgress.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include "core/platform/SerialQueue.h"

// Finds groups of files with identical contents: equal size, then equal first 4 KiB (through a
// quick 64-bit key), then an equal SHA-256 over the first 32 KiB (and the last 32 KiB of files
// longer than 64 KiB), then an equal SHA-256 over the whole file; finally marks the groups whose
// files are copy-on-write clones of one another.
// Entries that name the same file (the same device and inode: hard links, or a path reported
// twice by overlapping roots) count once, so a group never holds one file twice. Each group
// records which file each of its paths named when it was read, how many names that file had and
// when its status had last changed as the read began (DuplicateGroup::scannedFiles): moving a copy
// whose file has a name the group does not list frees nothing, and a copy written to since its
// read is no longer known to be one. A file whose size is no longer the one its input item gives
// drops out.
//
// Order: the same files give the same groups in the same order, whatever the order of the input
// and the number of threads. Paths are compared as the file system's bytes. Of the names of one
// file, the one whose path sorts first stands for it; the files of a group are in path order;
// groups are in the order of their first files' paths. "Keep First Found" therefore keeps the
// copy whose path sorts first.
//
// Threading: detectDuplicates() returns at once; the detection runs on the detector's own thread
// and hashes on the shared worker pool (Options::workers threads, 0 for the whole pool). Its
// stream carries the five stage events in order, then `completed`; finalResults() is set just
// before `completed`. Cancelling the returned future (the consumer ending) stops the run at its
// next check: the stream then ends without a final event and finalResults() stays empty.
// A file shorter than the head read is read once by it: its head digest is its whole digest,
// while its status has not changed since.
// Memory: besides the groups found, a run holds 60 bytes per file of a shared size (76 while they
// are put in folder order) and 68 per file whose head and tail match another's.
// Failures: a file that cannot be opened or read drops out silently; a group left with fewer than
// two files disappears. No error event is emitted.
class DuplicateDetector
{
public:
    static constexpr qint64 partialChunkSize = 32768;
    // The first bytes of each file of a shared size that are compared before its SHA-256.
    static constexpr std::size_t quickLookSize = 4096;
    static constexpr qint64 fullChunkSize = 262144;

    struct Options {
        int workers = 0; // hashing threads, the calling one included; 0: the whole pool
    };

    DuplicateDetector();
    explicit DuplicateDetector(Options options);
    ~DuplicateDetector(); // cancels every running or queued detection and waits for them

    DuplicateDetector(const DuplicateDetector &) = delete;
    DuplicateDetector &operator=(const DuplicateDetector &) = delete;

    QFuture<ScanProgress> detectDuplicates(const QList<FileItem> &files);

    // The groups of the latest detection, once it completed; empty until then.
    QList<DuplicateGroup> finalResults() const;

    // Files by size, each list in input order.
    static QHash<qint64, QList<FileItem>> groupBySize(const QList<FileItem> &files);

    // True when there are at least two files and each one's first block lies at the same
    // physical location (above 0) as the first file's.
    static bool isAPFSCloneGroup(const QList<FileItem> &files);

private:
    void run(QPromise<ScanProgress> &promise, const QList<FileItem> &files, quint64 generation);

    const Options m_options;
    mutable QMutex m_mutex;
    QList<DuplicateGroup> m_finalResults;
    quint64 m_generation = 0;
    QList<QFuture<ScanProgress>> m_runs; // not yet finished when last looked at
    SerialQueue m_taskPool; // detections run one after another
};
