#include "core/engines/DirectoryCrawler.h"

#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileInfo.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"

#include <QFile>
#include <QPromise>
#include <QReadWriteLock>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

bool isInside(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path.at(folder.size()) == u'/');
}

// The exclusion test of one root walk. Excluded folders are never entered, so an entry can only
// be excluded by an exclusion that names it exactly, or by one that holds the whole root; only
// the exclusions strictly inside the root need a per-entry test.
struct RootExclusions {
    bool wholeRoot = false;
    QSet<QString> inside;

    explicit RootExclusions(const QString &root)
    {
        const QString standardRoot = Paths::standardizedPath(root);
        for (const QString &entry : ExclusionManager::shared().allExclusions()) {
            const QString excluded = Paths::standardizedPath(entry);
            if (excluded.isEmpty())
                continue;
            if (isInside(standardRoot, excluded))
                wholeRoot = true;
            else if (isInside(excluded, standardRoot))
                inside.insert(excluded);
        }
    }

    bool excludes(const std::string &path) const
    {
        return !inside.isEmpty() && inside.contains(Paths::standardizedPath(QFile::decodeName(QByteArray::fromStdString(path))));
    }
};

// The type database costs tens of microseconds a name and serialises its callers, while a walk
// meets the same few suffixes again and again. Types come from name patterns, so they are kept by
// the name from its first dot on ("tar.gz", "JPG"; case kept, as some patterns are
// case-sensitive) or, for a name without one, by the whole name.
class ContentTypeCache
{
public:
    std::optional<QString> typeFor(const QString &path, QStringView name)
    {
        const qsizetype dot = name.indexOf(u'.', 1);
        const QString key = dot > 0 ? name.mid(dot).toString() : name.toString();
        {
            QReadLocker reading(&m_lock);
            const auto found = m_types.constFind(key);
            if (found != m_types.constEnd())
                return *found;
        }
        std::optional<QString> type = FileInfo::contentType(path, false);
        QWriteLocker writing(&m_lock);
        if (m_types.size() >= 8192) // many distinct extensionless names: start again
            m_types.clear();
        m_types.insert(key, type);
        return type;
    }

    static ContentTypeCache &shared()
    {
        static ContentTypeCache cache;
        return cache;
    }

private:
    QReadWriteLock m_lock;
    QHash<QString, std::optional<QString>> m_types;
};

QDateTime utcDate(const struct timespec &ts)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

DirectoryCrawler::DirectoryCrawler()
{
    m_taskPool.setMaxThreadCount(1);
    m_rootPool.setMaxThreadCount(rootConcurrency());
}

DirectoryCrawler::~DirectoryCrawler()
{
    {
        QMutexLocker locker(&m_futuresMutex);
        for (QFuture<ScanProgress> &future : m_futures)
            future.cancel();
    }
    m_taskPool.waitForDone();
    m_rootPool.waitForDone();
}

int DirectoryCrawler::rootConcurrency() { return std::max(1, QThread::idealThreadCount()); }

QFuture<ScanProgress> DirectoryCrawler::crawl(const QList<QUrl> &roots)
{
    QStringList paths;
    for (const QUrl &url : roots)
        paths.append(url.toLocalFile());
    return crawl(paths);
}

QFuture<ScanProgress> DirectoryCrawler::crawl(const QStringList &roots)
{
    m_isCancelled.store(false);
    QFuture<ScanProgress> future = QtConcurrent::run(&m_taskPool, [this, roots](QPromise<ScanProgress> &promise) {
        const auto stopped = [this, &promise] { return m_isCancelled.load() || promise.isCanceled(); };
        const int limit = rootConcurrency();

        std::mutex mutex;
        std::condition_variable finishedOne;
        std::deque<QList<FileItem>> finished;
        int running = 0;

        const auto yieldNext = [&] {
            QList<FileItem> batch;
            {
                std::unique_lock lock(mutex);
                finishedOne.wait(lock, [&] { return !finished.empty(); });
                batch = std::move(finished.front());
                finished.pop_front();
            }
            --running;
            if (!batch.isEmpty())
                promise.addResult(ScanProgress::filesDiscovered(std::move(batch)));
        };

        for (const QString &root : roots) {
            if (stopped())
                break;
            promise.addResult(ScanProgress::currentDirectory(root));
            if (running >= limit)
                yieldNext();
            ++running;
            m_rootPool.start([&, root] {
                QList<FileItem> batch = crawlRoot(root, stopped);
                std::lock_guard lock(mutex);
                finished.push_back(std::move(batch));
                finishedOne.notify_one();
            });
        }
        // Batches of walks that were stopped early are still delivered.
        while (running > 0)
            yieldNext();
        promise.addResult(stopped() ? ScanProgress::cancelled() : ScanProgress::completed());
    });

    QMutexLocker locker(&m_futuresMutex);
    m_futures.removeIf([](const QFuture<ScanProgress> &f) { return f.isFinished(); });
    m_futures.append(future);
    return future;
}

QList<FileItem> DirectoryCrawler::crawlRoot(const QString &root, const std::function<bool()> &shouldStop, int workers)
{
    const RootExclusions exclusions(root);
    if (exclusions.wholeRoot)
        return {};

    DirectoryWalker::Options options;
    options.skipHidden = true;
    options.workers = workers;
    options.shouldStop = shouldStop;
    std::vector<std::vector<FileItem>> perWorker(static_cast<std::size_t>(DirectoryWalker::workerCount(options)));
    for (auto &items : perWorker)
        items.reserve(500);

    DirectoryWalker::walk(root, options, [&](int worker, const DirectoryWalker::Entry &entry) {
        using Visit = DirectoryWalker::Visit;
        if (!entry.st)
            return Visit::skip;
        const bool isDirectory = S_ISDIR(entry.st->st_mode);
        const std::string path = entry.path();
        if (exclusions.excludes(path))
            return Visit::skip;
        if (S_ISLNK(entry.st->st_mode))
            return Visit::skip;
        const QString name = QFile::decodeName(QByteArray(entry.name.data(), qsizetype(entry.name.size())));
        const bool isPackage = isDirectory && FileInfo::hasPackageExtension(name);
        if (isDirectory && !isPackage)
            return Visit::descend;

        const QString itemPath = QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
        // The platform gives folders no size of their own: a package reports 0 like any folder.
        const qint64 size = isDirectory ? 0 : qint64(entry.st->st_size);
        const qint64 allocated = isDirectory ? 0 : qint64(entry.st->st_blocks) * 512;
        perWorker[std::size_t(worker)].push_back(FileItem::make(itemPath, size, allocated, utcDate(entry.st->st_mtim),
                                                                utcDate(entry.st->st_atim), isDirectory, isPackage,
                                                                isDirectory ? FileInfo::contentType(itemPath, true)
                                                                            : ContentTypeCache::shared().typeFor(itemPath, name)));
        return isPackage ? Visit::descend : Visit::skip;
    });

    QList<FileItem> batch;
    std::size_t total = 0;
    for (const auto &items : perWorker)
        total += items.size();
    batch.reserve(qsizetype(std::max<std::size_t>(total, 500)));
    for (auto &items : perWorker) {
        for (FileItem &item : items)
            batch.append(std::move(item));
    }
    return batch;
}
