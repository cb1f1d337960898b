#include "core/engines/DirectoryCrawler.h"
#include "core/platform/FileNames.h"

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

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string_view>
#include <sys/mman.h>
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
               && inside.contains(Paths::standardizedPath(FileNames::decode(QByteArray::fromStdString(entry.path()))));
    }
};

// The type database costs tens of microseconds a name and serialises its callers, while a walk
// meets the same few suffixes again and again. Types come from name patterns, so they are kept by
// the name from its first dot on ("tar.gz", "JPG"; case kept, as some patterns are
// case-sensitive) or, for a name without one, by the whole name. One table per thread: no lock
// on the hot path.
quint16 cachedContentType(std::string_view name, const std::function<QString()> &path)
{
    thread_local QHash<QByteArray, quint16> types;
    const std::size_t dot = name.size() > 1 ? name.find('.', 1) : std::string_view::npos;
    const std::string_view suffix = dot == std::string_view::npos ? name : name.substr(dot);
    const QByteArray key = QByteArray::fromRawData(suffix.data(), qsizetype(suffix.size()));
    const auto found = types.constFind(key);
    if (found != types.constEnd())
        return *found;
    const quint16 type = FileItem::contentTypeNumber(FileInfo::contentType(path(), false));
    if (types.size() >= 8192) // many distinct extensionless names: start again
        types.clear();
    types.insert(QByteArray(suffix.data(), qsizetype(suffix.size())), type);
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
    const std::uint64_t high = generator();
    const std::uint64_t low = generator();
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0fff) | 0x4000), // version 4
                 uchar(((low >> 56) & 0x3f) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32), // variant
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}

// Files reported by one worker, in chunks mapped straight from the system: merging hands each
// chunk back as soon as its items are moved out, so the batch and the chunks never both hold
// the whole walk (the allocator would keep freed chunks of this size for itself).
class ItemChunks
{
public:
    ItemChunks() = default;
    ItemChunks(const ItemChunks &) = delete;
    ItemChunks &operator=(const ItemChunks &) = delete;
    ~ItemChunks() { release(); }

    void push(FileItem &&item)
    {
        if (m_chunks.empty() || m_last == kChunkItems) {
            void *memory = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                throw std::bad_alloc();
            m_chunks.push_back(static_cast<FileItem *>(memory));
            m_last = 0;
        }
        new (m_chunks.back() + m_last) FileItem(std::move(item));
        ++m_last;
        ++m_count;
    }
    std::size_t size() const { return m_count; }
    void moveInto(QList<FileItem> &out)
    {
        for (std::size_t c = 0; c < m_chunks.size(); ++c) {
            FileItem *chunk = m_chunks[c];
            const std::size_t n = c + 1 == m_chunks.size() ? m_last : kChunkItems;
            for (std::size_t i = 0; i < n; ++i)
                out.append(std::move(chunk[i]));
            destroy(chunk, n);
            m_chunks[c] = nullptr;
        }
        m_chunks.clear();
        m_count = 0;
        m_last = 0;
    }

private:
    static constexpr std::size_t kChunkBytes = 1 << 20;
    static constexpr std::size_t kChunkItems = kChunkBytes / sizeof(FileItem);

    static void destroy(FileItem *chunk, std::size_t n)
    {
        if (!chunk)
            return;
        std::destroy_n(chunk, n);
        ::munmap(chunk, kChunkBytes);
    }
    void release()
    {
        for (std::size_t c = 0; c < m_chunks.size(); ++c)
            destroy(m_chunks[c], c + 1 == m_chunks.size() ? m_last : kChunkItems);
        m_chunks.clear();
    }

    std::vector<FileItem *> m_chunks;
    std::size_t m_last = 0;
    std::size_t m_count = 0;
};

// UTC: a local-time date would consult the time zone for every file.
QDateTime utcDate(const struct timespec &ts)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

DirectoryCrawler::DirectoryCrawler(Options options)
    : m_options(std::move(options))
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
        paths.append(FileNames::fromUrl(url));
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
                QList<FileItem> batch = m_options.walkRoot ? m_options.walkRoot(root, stopped) : crawlRoot(root, stopped);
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

QList<FileItem> DirectoryCrawler::crawlRoot(const QString &root, const std::function<bool()> &shouldStop, int workers,
                                            qint64 identifiedAbove)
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
        std::optional<FileItem::FolderBuilder> folder; // the folder whose entries arrive now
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
        const bool isPackage = isDirectory && FileInfo::hasPackageExtension(FileNames::decode(
                                                  QByteArray::fromRawData(entry.name.data(), qsizetype(entry.name.size()))));
        if (isDirectory && !isPackage)
            return Visit::descend;

        WorkerState &state = perWorker[std::size_t(worker)];
        // The entries of one folder arrive together, on one worker.
        if (!state.folder || state.folder->folderPath() != QByteArrayView(entry.directory))
            state.folder.emplace(QByteArrayView(entry.directory));
        const bool identified = !isDirectory && qint64(entry.st->st_size) > identifiedAbove;
        FileItem item = state.folder->item(QByteArrayView(entry.name.data(), qsizetype(entry.name.size())),
                                           identified ? std::optional(SeenFile::of(*entry.st)) : std::nullopt);
        item.id = newItemId();
        // The platform gives folders no size of their own: a package reports 0 like any folder.
        item.size = isDirectory ? 0 : qint64(entry.st->st_size);
        item.allocatedSize = isDirectory ? 0 : qint64(entry.st->st_blocks) * 512;
        item.dateModified = utcDate(entry.st->st_mtim);
        item.dateAccessed = utcDate(entry.st->st_atim);
        item.isDirectory = isDirectory;
        item.isPackage = isPackage;
        item.setContentTypeNumber(isDirectory ? FileItem::contentTypeNumber(QStringLiteral("inode/directory"))
                                              : cachedContentType(entry.name, [&] {
                                                    return FileNames::decode(QByteArray::fromStdString(entry.path()));
                                                }));
        state.items.push(std::move(item));
        return isPackage ? Visit::descend : Visit::skip;
    });
    for (auto &state : perWorker)
        state.folder.reset();

    QList<FileItem> batch;
    std::size_t total = 0;
    for (const auto &state : perWorker)
        total += state.items.size();
    batch.reserve(qsizetype(std::max<std::size_t>(total, 500)));
    for (auto &state : perWorker)
        state.items.moveInto(batch);
    return batch;
}
