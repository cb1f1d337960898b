/*
 * Builds the explorer's size tree. scanUntil lists the root, drops excluded and skipped names, and
 * builds each remaining entry on the shared worker pool through buildNode. buildNode recurses into
 * listed folders and falls back to a whole-folder walk (measureContents) at the depth limit, for
 * packages, and when a folder cannot be listed. One Scan object is shared by every worker of a
 * scan: its LinkSet makes a multiply linked file count once, its stop flag latches the first true
 * answer of shouldStop, and its exclusion list is frozen at the scan's start. adopt adds every
 * child's bytes to its parent whether or not the child is shown, and sortAndColour orders and
 * colours each level once all its children are built.
 */
#include "core/engines/SpaceLensEngine.h"
#include "core/platform/FileNames.h"

#include "core/platform/Paths.h"

#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileInfo.h"
#include "core/platform/WorkerPool.h"
#include "core/services/ExclusionManager.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace {

QString lastComponent(const QString &path) { return Paths::lastComponent(path).toString(); }

// Trailing slashes go before the last slash is sought: "/a/b/" gives "/a", "/a" gives "/", a bare
// "a" gives an empty text, and "/" gives "/".
QString parentOf(const QString &path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(u'/'))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : view.left(slash).toString();
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The name's raw bytes are decoded first; a folder that already ends in a slash, such as "/", gets
// no second one.
QString childPath(const QString &folder, const std::string &name)
{
    const QString decoded = FileNames::decode(QByteArray(name.data(), qsizetype(name.size())));
    return folder.endsWith(u'/') ? folder + decoded : folder + u'/' + decoded;
}

// The name as shown: bytes that are not UTF-8 written out (FileNames::displayName).
QString displayName(const QString &path)
{
    const QString name = lastComponent(path);
    return FileNames::displayName((name.isEmpty() || name == QLatin1String("/")) ? path : name);
}

// Folders always count. A file with more than one link counts only the first time its (device,
// inode) pair is seen in `links`; with no set, every file counts. st_blocks is in 512-byte units,
// so 8 blocks give 4096 bytes.
qint64 counted(const struct stat &st, SpaceLensEngine::LinkSet *links)
{
    if (links && !S_ISDIR(st.st_mode) && st.st_nlink > 1 && !links->firstSighting(st.st_dev, st.st_ino))
        return 0;
    return qint64(st.st_blocks) * 512;
}

} // namespace

bool SpaceLensEngine::LinkSet::firstSighting(dev_t device, ino_t inode)
{
    // Workers of one scan build nodes in parallel and share this set, so each insertion is locked;
    // emplace reports true only for a pair not seen before.
    std::lock_guard lock(m_mutex);
    return m_seen.emplace(device, inode).second;
}

SpaceLensEngine::SpaceLensEngine(QString systemRoot)
    : m_hues{QStringLiteral("blue"),  QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("red"),
             QStringLiteral("orange"), QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("mint"),
             QStringLiteral("teal"),  QStringLiteral("cyan"),   QStringLiteral("indigo")}
    , m_systemRoot(withoutTrailingSlash(systemRoot))
{
    // Two scans may run at once on the engine's own pool; a third waits for a free thread.
    m_pool.setMaxThreadCount(2);
}

// Queued and running scans capture `this`, so the pool is drained before any member goes away.
SpaceLensEngine::~SpaceLensEngine() { m_pool.waitForDone(); }

const QSet<QString> &SpaceLensEngine::skippedRootNames()
{
    static const QSet<QString> names{
        QStringLiteral("proc"),  QStringLiteral("sys"),        QStringLiteral("dev"),  QStringLiteral("run"),
        QStringLiteral("media"), QStringLiteral("mnt"),        QStringLiteral("net"),  QStringLiteral("lost+found"),
        QStringLiteral("snap"),  QStringLiteral("bin"),        QStringLiteral("sbin"), QStringLiteral("lib"),
        QStringLiteral("lib32"), QStringLiteral("lib64"),      QStringLiteral("libx32"),
    };
    return names;
}

bool SpaceLensEngine::isSkipped(const QString &path) const
{
    // Reads the exclusions as stored at this moment; a running scan uses its own copy instead.
    return isSkipped(path, ExclusionManager::shared().userExclusionSnapshot());
}

bool SpaceLensEngine::isSkipped(const QString &path, const QStringList &userExcluded) const
{
    if (ExclusionManager::matches(userExcluded, Paths::standardizedPath(path)))
        return true;
    // Root names are skipped only directly under the system root: with root "/", "/proc" is left
    // out but "/home/proc" is kept.
    return parentOf(path) == m_systemRoot && skippedRootNames().contains(lastComponent(path));
}

qint64 SpaceLensEngine::allocatedSizeOfFile(const QString &path, LinkSet *links)
{
    struct stat st;
    // lstat, so a link is measured as itself; an entry that cannot be read counts 0.
    if (::lstat(FileNames::encode(path).constData(), &st) != 0)
        return 0;
    return counted(st, links);
}

// One scan's shared state: the hard links already counted and the stop.
struct SpaceLensEngine::Scan {
    LinkSet links;
    std::function<bool()> shouldStop;
    // The user's excluded folders as stored when the scan started (standardised).
    QStringList userExcluded = ExclusionManager::shared().userExclusionSnapshot();
    std::atomic<bool> stopped{false};

    // Once shouldStop has answered true the flag stays set, so later polls from any worker return
    // at once without calling it again.
    bool stop()
    {
        if (stopped.load(std::memory_order_relaxed))
            return true;
        if (shouldStop && shouldStop()) {
            stopped.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
};

// A built node and whether it is shown: a file that occupies something, a folder whose contents
// do. `node.size` always counts, shown or not.
struct SpaceLensEngine::Measured {
    SpaceLensNode node;
    bool shown = false;
};

qint64 SpaceLensEngine::directorySize(const QString &path, LinkSet *links, const std::function<bool()> &shouldStop)
{
    return measureContents(path, links, shouldStop).value_or(0);
}

std::optional<qint64> SpaceLensEngine::measureContents(const QString &path, LinkSet *links,
                                                       const std::function<bool()> &shouldStop)
{
    DirectoryWalker::Options options;
    options.skipHidden = true;
    options.sameMount = true;
    options.shouldStop = shouldStop;
    // One running sum per worker lets the walk's threads add without a lock; the sums are added up
    // once the walk ends.
    std::vector<qint64> sums(std::size_t(DirectoryWalker::workerCount(options)), 0);
    const bool opened = DirectoryWalker::walk(path, options, [&](int worker, const DirectoryWalker::Entry &entry) {
        using Visit = DirectoryWalker::Visit;
        // An entry whose status could not be read adds nothing and is not entered.
        if (!entry.st)
            return Visit::skip;
        sums[std::size_t(worker)] += counted(*entry.st, links);
        // Packages are entered too: a package's size is everything inside it.
        return S_ISDIR(entry.st->st_mode) ? Visit::descend : Visit::skip;
    });
    // A folder that cannot be opened gives no value, which callers tell apart from an empty folder
    // that measures 0.
    if (!opened)
        return std::nullopt;
    qint64 total = 0;
    for (qint64 sum : sums)
        total += sum;
    return total;
}

void SpaceLensEngine::sortAndColour(QList<SpaceLensNode> &children) const
{
    // A stable sort, so children of equal size keep the listing order.
    std::stable_sort(children.begin(), children.end(),
                     [](const SpaceLensNode &a, const SpaceLensNode &b) { return a.size > b.size; });
    // Colours cycle through the 11 hues by position: the twelfth child (k = 11) takes the first
    // hue again.
    for (qsizetype k = 0; k < children.size(); ++k)
        children[k].color = m_hues.at(k % m_hues.size());
}

qint64 SpaceLensEngine::adopt(std::optional<Measured> &&built, QList<SpaceLensNode> &children)
{
    if (!built)
        return 0;
    const qint64 size = built->node.size;
    if (built->shown)
        children.append(std::move(built->node));
    return size;
}

std::optional<SpaceLensEngine::Measured> SpaceLensEngine::buildNode(const QString &path, int depth, int maxDepth,
                                                                   const QString &parentPath, Scan &scan) const
{
    // A stopped scan or an excluded path yields nothing before any file-system call is made.
    if (scan.stop() || isSkipped(path, scan.userExcluded))
        return std::nullopt;
    // The entry itself, which is what a move would take; a link is measured by where it leads.
    const QByteArray encoded = FileNames::encode(path);
    struct stat entry;
    if (::lstat(encoded.constData(), &entry) != 0)
        return std::nullopt;
    struct stat followed = entry;
    // Only a link is stat'ed a second time; a link whose target cannot be reached is dropped.
    if (S_ISLNK(entry.st_mode) && ::stat(encoded.constData(), &followed) != 0)
        return std::nullopt;
    // What is mounted inside is a disk of its own (a separate /home or /boot, a tmpfs /tmp, a bind
    // mount of a folder or of a single file): neither measured with the folder, as the walks below
    // leave it out, nor offered to be moved with it.
    if (FileInfo::isMountPoint(path))
        return std::nullopt;

    Measured measured;
    SpaceLensNode &node = measured.node;
    node.id = QUuid::createUuid();
    node.name = displayName(path);
    node.path = path;
    node.parentPath = parentPath;
    node.listed = ListedItem::of(entry);

    if (!S_ISDIR(followed.st_mode)) {
        node.size = counted(entry, &scan.links);
        node.isDirectory = false;
        // A file whose entry occupies no blocks is built but not shown, and adds 0 to its parent.
        measured.shown = node.size >= 1;
        return measured;
    }
    // A folder occupies its own blocks (a link to a folder: the folder's) besides its contents.
    const qint64 own = qint64(followed.st_blocks) * 512;
    // The walk polls the scan's latched stop, so cancelling interrupts even a deep walk.
    const auto walked = [&] { return directorySize(path, &scan.links, [&scan] { return scan.stop(); }); };
    qint64 contents = 0;
    // A package becomes a leaf (isDirectory false) measured whole; it is never listed.
    if (FileInfo::hasPackageExtension(lastComponent(path))) {
        contents = walked();
        node.isDirectory = false;
    } else if (path == QLatin1String("/System")) {
        node.name = QStringLiteral("System");
        // Contents are raised so that own plus contents reaches at least systemFolderFloor: with a
        // walk of 5000000000 and own 4096, contents become 11999995904 and the node size equals
        // the floor.
        contents = std::max(walked(), systemFolderFloor - own);
        node.isDirectory = true;
    } else {
        node.isDirectory = true;
        // At the depth limit no listing is tried: the folder is measured whole and childrenLoaded
        // stays false, so only a scan of that folder lists it.
        const auto entries = depth >= maxDepth ? std::nullopt : DirectoryWalker::list(path, true);
        if (!entries) {
            const std::optional<qint64> measuredContents =
                measureContents(path, &scan.links, [&scan] { return scan.stop(); });
            contents = measuredContents.value_or(0);
            // Shown for its own size, saying so when opened; listing it again would not help.
            if (!measuredContents) {
                node.unreadable = true;
                node.childrenLoaded = true;
            }
        } else {
            node.childrenLoaded = true;
            for (const auto &entry : *entries) {
                const QString child = childPath(path, entry.name);
                if (isSkipped(child, scan.userExcluded))
                    continue;
                // Each child is built one level deeper with this folder as parent; its bytes are
                // added even when it is not shown.
                contents += adopt(buildNode(child, depth + 1, maxDepth, path, scan), node.children);
            }
            sortAndColour(node.children);
        }
    }
    node.size = own + contents;
    // A folder whose contents measure nothing (an empty one, say) is hidden, yet its own blocks
    // still reach the parent through adopt.
    measured.shown = contents >= 1 || node.unreadable;
    return measured;
}

// Without a stop function the scan cannot stop and scanUntil always returns a node, so
// dereferencing it is sound.
SpaceLensNode SpaceLensEngine::scanNow(const QString &root, int maxDepth) const { return *scanUntil(root, maxDepth, {}); }

std::optional<SpaceLensNode> SpaceLensEngine::scanUntil(const QString &root, int maxDepth,
                                                        const std::function<bool()> &shouldStop) const
{
    // Both an empty root and the system root written with trailing slashes count as the whole
    // drive.
    const bool wholeDrive = root.isEmpty() || withoutTrailingSlash(root) == m_systemRoot;
    SpaceLensNode node;
    node.id = QUuid::createUuid();
    node.path = root;
    node.name = wholeDrive ? QStringLiteral("Entire Drive (/)") : displayName(root);
    node.isDirectory = true;
    node.color = m_hues.first();

    // What the root is, for a move that takes it: a folder, or the link the user picked.
    struct stat rootEntry;
    // When the root cannot be lstat'ed, `listed` keeps its default.
    if (::lstat(FileNames::encode(root).constData(), &rootEntry) == 0)
        node.listed = ListedItem::of(rootEntry);

    Scan scan;
    scan.shouldStop = shouldStop;
    const auto entries = DirectoryWalker::list(root, true);
    if (!entries) {
        node.size = allocatedSizeOfFile(root, &scan.links);
        // A folder whose contents could not be read, or one that could not even be reached.
        struct stat st;
        // A root that stats as a folder was reached but not read; one that cannot be stat'ed is
        // marked unreadable only when the failure was EACCES.
        node.unreadable = ::stat(FileNames::encode(root).constData(), &st) == 0 ? S_ISDIR(st.st_mode) : errno == EACCES;
        return node;
    }
    node.childrenLoaded = true;
    struct stat rootStat;
    // The root's own blocks come from a followed stat and join the total; when that stat fails
    // they count 0.
    const bool rootRead = ::stat(FileNames::encode(root).constData(), &rootStat) == 0;
    QStringList kept;
    for (const auto &entry : *entries) {
        const QString child = childPath(root, entry.name);
        if (isSkipped(child, scan.userExcluded))
            continue;
        // Filtering happens first, so each index of `built` corresponds to the same index of
        // `kept`.
        kept.append(child);
    }
    std::vector<std::optional<Measured>> built(std::size_t(kept.size()));
    // Each task writes only its own slot; the workers share the LinkSet under its mutex and the
    // stop flag, which is atomic.
    WorkerPool::parallelFor(built.size(), [&](std::size_t i, int) {
        built[i] = buildNode(kept.at(qsizetype(i)), 1, maxDepth, root, scan);
    });
    // A stop during any child discards the whole scan rather than return a partial total.
    if (scan.stop())
        return std::nullopt;
    qint64 total = rootRead ? qint64(rootStat.st_blocks) * 512 : 0;
    // Children are adopted in listing order and only then sorted, so the result does not depend on
    // which worker finished first.
    for (auto &child : built)
        total += adopt(std::move(child), node.children);
    sortAndColour(node.children);
    node.size = total;
    return node;
}

QFuture<SpaceLensNode> SpaceLensEngine::scan(const QString &root, int maxDepth)
{
    return QtConcurrent::run(&m_pool, [this, root, maxDepth](QPromise<SpaceLensNode> &promise) {
        // Cancelling the future makes the poll answer true; a stopped scan adds no result, so the
        // future finishes empty.
        std::optional<SpaceLensNode> node = scanUntil(root, maxDepth, [&promise] { return promise.isCanceled(); });
        if (node)
            promise.addResult(std::move(*node));
    });
}
