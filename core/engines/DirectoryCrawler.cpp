#include "core/engines/DirectoryCrawler.h"

#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileInfo.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"

#include <QFile>
#include <QPromise>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <condition_variable>
#include <random>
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

    bool excludes(const DirectoryWalker::Entry &entry) const
    {
        return !inside.isEmpty()
               && inside.contains(Paths::standardizedPath(QFile::decodeName(QByteArray::fromStdString(entry.path()))));
    }
};

// The type database costs tens of microseconds a name and serialises its callers, while a walk
// meets the same few suffixes again and again. Types come from name patterns, so they are kept by
// the name from its first dot on ("tar.gz", "JPG"; case kept, as some patterns are
// case-sensitive) or, for a name without one, by the whole name. One table per thread: no lock
// on the hot path.
std::optional<QString> cachedContentType(const QString &path, QStringView name)
{
    thread_local QHash<QString, std::optional<QString>> types;
    const qsizetype dot = name.indexOf(u'.', 1);
    const QString key = dot > 0 ? name.mid(dot).toString() : name.toString();
    const auto found = types.constFind(key);
    if (found != types.constEnd())
        return *found;
    std::optional<QString> type = FileInfo::contentType(path, false);
    if (types.size() >= 8192) // many distinct extensionless names: start again
        types.clear();
    types.insert(key, type);
    return type;
}

// Item identities only need to be unique: a per-thread generator seeded from the system's
// random source gives version 4 identifiers without a system call per file.
QUuid newItemId()
{
    thread_local std::mt19937_64 generator = [] {
        std::seed_seq seed{QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate(),
                           QRandomGenerator::system()->generate(), QRandomGenerator::system()->generate()};
        return std::mt19937_64(seed);
    }();
    std::array<std::uint64_t, 2> words{generator(), generator()};
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(bytes);
}

// Files reported by one worker: fixed-size chunks, so that growing never copies and merging
// can free them one by one.
class ItemChunks
{
public:
    void push(FileItem &&item)
    {
        if (m_chunks.empty() || m_chunks.back().size() == kChunk) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(kChunk);
        }
        m_chunks.back().push_back(std::move(item));
        ++m_count;
    }
    std::size_t size() const { return m_count; }
    void moveInto(QList<FileItem> &out)
    {
        for (auto &chunk : m_chunks) {
            for (FileItem &item : chunk)
                out.append(std::move(item));
            std::vector<FileItem>().swap(chunk);
        }
        m_chunks.clear();
        m_count = 0;
    }

private:
    static constexpr std::size_t kChunk = 2048;
    std::vector<std::vector<FileItem>> m_chunks;
    std::size_t m_count = 0;
};

QDateTime utcDate(const struct timespec &ts)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

DirectoryCrawler::DirectoryCrawler()
{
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
    QFuture<ScanProgress> future = m_taskPool.submitWithPromise<ScanProgress>([this, roots](QPromise<ScanProgress> &promise) {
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
    struct WorkerState {
        ItemChunks items;
        std::string directory; // the folder whose decoded path is cached below
        QString decodedDirectory;
    };
    std::vector<WorkerState> perWorker(static_cast<std::size_t>(DirectoryWalker::workerCount(options)));

    DirectoryWalker::walk(root, options, [&](int worker, const DirectoryWalker::Entry &entry) {
        using Visit = DirectoryWalker::Visit;
        if (!entry.st)
            return Visit::skip;
        const bool isDirectory = S_ISDIR(entry.st->st_mode);
        if (exclusions.excludes(entry))
            return Visit::skip;
        if (S_ISLNK(entry.st->st_mode))
            return Visit::skip;
        const QString name = QFile::decodeName(QByteArray(entry.name.data(), qsizetype(entry.name.size())));
        const bool isPackage = isDirectory && FileInfo::hasPackageExtension(name);
        if (isDirectory && !isPackage)
            return Visit::descend;

        WorkerState &state = perWorker[std::size_t(worker)];
        if (state.directory != entry.directory) { // entries of one folder arrive together
            state.directory = entry.directory;
            state.decodedDirectory = QFile::decodeName(QByteArray(entry.directory.data(), qsizetype(entry.directory.size())));
            if (!state.decodedDirectory.endsWith(u'/'))
                state.decodedDirectory.append(u'/');
        }
        FileItem item;
        item.id = newItemId();
        item.path = state.decodedDirectory + name;
        // The platform gives folders no size of their own: a package reports 0 like any folder.
        item.size = isDirectory ? 0 : qint64(entry.st->st_size);
        item.allocatedSize = isDirectory ? 0 : qint64(entry.st->st_blocks) * 512;
        item.dateModified = utcDate(entry.st->st_mtim);
        item.dateAccessed = utcDate(entry.st->st_atim);
        item.isDirectory = isDirectory;
        item.isPackage = isPackage;
        item.contentType = isDirectory ? FileInfo::contentType(item.path, true) : cachedContentType(item.path, name);
        state.items.push(std::move(item));
        return isPackage ? Visit::descend : Visit::skip;
    });

    QList<FileItem> batch;
    std::size_t total = 0;
    for (const auto &state : perWorker)
        total += state.items.size();
    batch.reserve(qsizetype(std::max<std::size_t>(total, 500)));
    for (auto &state : perWorker)
        state.items.moveInto(batch);
    return batch;
}
