#pragma once

#include "core/models/FileItem.h"
#include "core/models/ScanProgress.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include "core/platform/SerialQueue.h"

#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <functional>
#include <limits>

// Walks root folders and reports every visible file as FileItem records, one batch per root,
// through an ordered, unbounded stream of ScanProgress events. Hidden entries, symbolic links and
// plain folders are never reported (folders are entered); packages are reported and entered;
// excluded locations are neither reported nor entered.
//
// Threading: crawl() returns at once; the walk task runs on the crawler's own thread and walks up
// to rootConcurrency() roots at once, each of them with the shared worker pool (POSIX walking,
// see DirectoryWalker). Events of one walk arrive in order and end with exactly one `completed`
// or `cancelled`. Cancelling the returned future (the consumer ending) cancels the walk; so does
// cancel(), which still delivers the batches gathered so far and `cancelled`.
// Failures: none reach the consumer. An unreadable root or folder contributes nothing and an
// entry whose information cannot be read is left out.
class DirectoryCrawler
{
public:
    // Empty functions mean the real operations. walkRoot walks one root as crawlRoot does.
    struct Options {
        std::function<QList<FileItem>(const QString &root, const std::function<bool()> &shouldStop)> walkRoot;
    };

    explicit DirectoryCrawler(Options options = {});
    ~DirectoryCrawler(); // cancels running walks and waits for them

    DirectoryCrawler(const DirectoryCrawler &) = delete;
    DirectoryCrawler &operator=(const DirectoryCrawler &) = delete;

    QFuture<ScanProgress> crawl(const QStringList &roots);
    QFuture<ScanProgress> crawl(const QList<QUrl> &roots);

    // Walks one root and returns its batch, in the order the walk met the files. Never fails.
    // shouldStop is polled before every entry; what was gathered until it answers true is kept.
    // A file larger than `identifiedAbove` bytes carries what the walk saw of it (FileItem::seen),
    // so that a later move can tell it from another file put in its place or from its own
    // contents rewritten since.
    static QList<FileItem> crawlRoot(const QString &root, const std::function<bool()> &shouldStop = {},
                                     int workers = 0, qint64 identifiedAbove = std::numeric_limits<qint64>::max());

    bool isCancelled() const { return m_isCancelled.load(); }
    // Stops the running walk: no further root starts, batches gathered so far are still
    // delivered, and the stream ends with `cancelled`.
    void cancel() { m_isCancelled.store(true); }

    // The number of roots walked at the same time (the active processor count).
    static int rootConcurrency();

private:
    const Options m_options;
    std::atomic<bool> m_isCancelled{false};
    SerialQueue m_taskPool; // walks of one crawler run one after another
    QThreadPool m_rootPool; // the roots of a walk
    QMutex m_futuresMutex;
    QList<QFuture<ScanProgress>> m_futures;
};
