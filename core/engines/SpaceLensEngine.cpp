#include "core/engines/SpaceLensEngine.h"

#include "core/platform/Paths.h"

#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileInfo.h"
#include "core/platform/WorkerPool.h"
#include "core/services/ExclusionManager.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <vector>

namespace {

QString lastComponent(const QString &path) { return Paths::lastComponent(path).toString(); }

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

QString childPath(const QString &folder, const std::string &name)
{
    const QString decoded = QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
    return folder.endsWith(u'/') ? folder + decoded : folder + u'/' + decoded;
}

QString displayName(const QString &path)
{
    const QString name = lastComponent(path);
    return (name.isEmpty() || name == QLatin1String("/")) ? path : name;
}

qint64 counted(const struct stat &st, SpaceLensEngine::LinkSet *links)
{
    if (links && !S_ISDIR(st.st_mode) && st.st_nlink > 1 && !links->firstSighting(st.st_dev, st.st_ino))
        return 0;
    return qint64(st.st_blocks) * 512;
}

} // namespace

bool SpaceLensEngine::LinkSet::firstSighting(dev_t device, ino_t inode)
{
    std::lock_guard lock(m_mutex);
    return m_seen.emplace(device, inode).second;
}

SpaceLensEngine::SpaceLensEngine()
    : m_hues{QStringLiteral("blue"),  QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("red"),
             QStringLiteral("orange"), QStringLiteral("yellow"), QStringLiteral("green"), QStringLiteral("mint"),
             QStringLiteral("teal"),  QStringLiteral("cyan"),   QStringLiteral("indigo")}
{
    m_pool.setMaxThreadCount(2);
}

SpaceLensEngine::~SpaceLensEngine() { m_pool.waitForDone(); }

const QSet<QString> &SpaceLensEngine::excludedRootPaths()
{
    static const QSet<QString> paths{
        QStringLiteral("/proc"),  QStringLiteral("/sys"),   QStringLiteral("/dev"),
        QStringLiteral("/run"),   QStringLiteral("/media"), QStringLiteral("/mnt"),
        QStringLiteral("/net"),   QStringLiteral("/lost+found"), QStringLiteral("/snap"),
    };
    return paths;
}

const QSet<QString> &SpaceLensEngine::skippedRootNames()
{
    static const QSet<QString> names{
        QStringLiteral("tmp"),   QStringLiteral("bin"),   QStringLiteral("sbin"), QStringLiteral("lib"),
        QStringLiteral("lib32"), QStringLiteral("lib64"), QStringLiteral("libx32"),
    };
    return names;
}

bool SpaceLensEngine::isSkipped(const QString &path)
{
    if (ExclusionManager::shared().isExcluded(path))
        return true;
    if (excludedRootPaths().contains(path))
        return true;
    return parentOf(path) == QLatin1String("/") && skippedRootNames().contains(lastComponent(path));
}

qint64 SpaceLensEngine::allocatedSizeOfFile(const QString &path, LinkSet *links)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return counted(st, links);
}

qint64 SpaceLensEngine::directorySize(const QString &path, qint64 itemLimit, LinkSet *links)
{
    DirectoryWalker::Options options;
    options.skipHidden = true;
    options.sameDevice = true;
    std::atomic<qint64> count{0};
    std::vector<qint64> sums(std::size_t(DirectoryWalker::workerCount(options)), 0);
    DirectoryWalker::walk(path, options, [&](int worker, const DirectoryWalker::Entry &entry) {
        using Visit = DirectoryWalker::Visit;
        if (count.fetch_add(1, std::memory_order_relaxed) + 1 > itemLimit)
            return Visit::stop;
        if (!entry.st)
            return Visit::skip; // counted, adds nothing
        sums[std::size_t(worker)] += counted(*entry.st, links);
        if (!S_ISDIR(entry.st->st_mode))
            return Visit::skip;
        // A package is measured but its contents are not entered.
        const QString name = QFile::decodeName(QByteArray(entry.name.data(), qsizetype(entry.name.size())));
        return FileInfo::hasPackageExtension(name) ? Visit::skip : Visit::descend;
    });
    qint64 total = 0;
    for (qint64 sum : sums)
        total += sum;
    return total;
}

void SpaceLensEngine::sortAndColour(QList<SpaceLensNode> &children) const
{
    std::stable_sort(children.begin(), children.end(),
                     [](const SpaceLensNode &a, const SpaceLensNode &b) { return a.size > b.size; });
    for (qsizetype k = 0; k < children.size(); ++k)
        children[k].color = m_hues.at(k % m_hues.size());
}

std::optional<SpaceLensNode> SpaceLensEngine::buildNode(const QString &path, int depth, int maxDepth,
                                                        const std::optional<QString> &parentPath, LinkSet *links) const
{
    if (isSkipped(path))
        return std::nullopt;
    struct stat followed;
    if (::stat(QFile::encodeName(path).constData(), &followed) != 0)
        return std::nullopt;

    SpaceLensNode node;
    node.id = QUuid::createUuid();
    node.name = displayName(path);
    node.path = path;
    node.parentPath = parentPath;

    if (!S_ISDIR(followed.st_mode)) {
        node.size = allocatedSizeOfFile(path, links);
        node.isDirectory = false;
        return node;
    }
    if (FileInfo::hasPackageExtension(lastComponent(path))) {
        node.size = directorySize(path, folderItemLimit, links);
        node.isDirectory = false;
        return node;
    }
    if (path == QLatin1String("/System")) {
        node.name = QStringLiteral("System");
        node.size = std::max(directorySize(path, systemFolderItemLimit, links), systemFolderFloor);
        node.isDirectory = true;
        return node;
    }
    node.isDirectory = true;
    const auto entries = depth >= maxDepth ? std::nullopt : DirectoryWalker::list(path, true);
    if (!entries) {
        node.size = directorySize(path, folderItemLimit, links);
        return node;
    }
    qint64 total = 0;
    for (const auto &entry : *entries) {
        const QString child = childPath(path, entry.name);
        if (isSkipped(child))
            continue;
        std::optional<SpaceLensNode> built = buildNode(child, depth + 1, maxDepth, path, links);
        if (!built || built->size < 1)
            continue;
        total += built->size;
        node.children.append(std::move(*built));
    }
    sortAndColour(node.children);
    node.size = total;
    return node;
}

SpaceLensNode SpaceLensEngine::scanNow(const QString &root, int maxDepth) const
{
    SpaceLensNode node;
    node.id = QUuid::createUuid();
    node.path = root;
    node.name = (root.isEmpty() || root == QLatin1String("/")) ? QStringLiteral("Entire Drive (/)") : displayName(root);
    node.isDirectory = true;
    node.color = m_hues.first();

    LinkSet links;
    const auto entries = DirectoryWalker::list(root, true);
    if (!entries) {
        node.size = allocatedSizeOfFile(root, &links);
        return node;
    }
    QStringList kept;
    for (const auto &entry : *entries) {
        const QString child = childPath(root, entry.name);
        if (!isSkipped(child))
            kept.append(child);
    }
    std::vector<std::optional<SpaceLensNode>> built(std::size_t(kept.size()));
    WorkerPool::parallelFor(built.size(), [&](std::size_t i, int) {
        built[i] = buildNode(kept.at(qsizetype(i)), 1, maxDepth, root, &links);
    });
    qint64 total = 0;
    for (auto &child : built) {
        if (!child || child->size < 1)
            continue;
        total += child->size;
        node.children.append(std::move(*child));
    }
    sortAndColour(node.children);
    node.size = total;
    return node;
}

QFuture<SpaceLensNode> SpaceLensEngine::scan(const QString &root, int maxDepth)
{
    return QtConcurrent::run(&m_pool, [this, root, maxDepth] { return scanNow(root, maxDepth); });
}
