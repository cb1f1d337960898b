// Walk, duplicate search and disk explorer on a generated tree of about 200,000 files, warm
// cache, against jdupes, gdu and du where they are installed. Prints times, peak memory and our
// ratio to each peer. The tree is made once (deterministically) and kept for later runs.
//
// Environment: TALLOWBRACKEN_BENCH_DIR (where the tree lives; default $TMPDIR or /tmp),
// TALLOWBRACKEN_BENCH_RUNS (timed runs per measurement, default 5),
// TALLOWBRACKEN_BENCH_FILES (files in the tree, default 200000).
#include "core/engines/DirectoryCrawler.h"
#include "core/engines/DuplicateDetector.h"
#include "core/engines/SpaceLensEngine.h"
#include "core/services/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kTreeVersion = 1;

struct Rng { // splitmix64: the same tree on every machine
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + std::int64_t(below(std::uint64_t(hi - lo + 1))); }
};

void fill(std::vector<char> &buffer, std::size_t size, std::uint64_t seed)
{
    buffer.resize(size);
    Rng rng{seed};
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t v = rng.next();
        std::memcpy(buffer.data() + i, &v, 8);
    }
    for (; i < size; ++i)
        buffer[i] = char(rng.next());
}

bool writeFile(const std::string &path, const char *data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    return ::close(fd) == 0;
}

void mkdirs(const std::string &path) { QDir().mkpath(QString::fromStdString(path)); }

std::int64_t skewedSize(Rng &rng)
{
    const std::uint64_t p = rng.below(10000);
    if (p < 8000)
        return rng.between(16, 2048);
    if (p < 9700)
        return rng.between(2049, 32768);
    if (p < 9995)
        return rng.between(32769, 262144);
    return rng.between(1 << 20, 8 << 20);
}

struct TreeFacts {
    long files = 0, duplicates = 0, nearDuplicates = 0, hidden = 0, links = 0, hardLinks = 0, packages = 0;
    std::int64_t bytes = 0;
};

// Nested folders with skewed file counts and sizes; about a tenth of the files are copies in
// groups of 2 to 5; pairs of equal size share their first and last 32 KiB but differ in the
// middle; hidden files and folders, symbolic and hard links, and package folders.
TreeFacts generateTree(const std::string &root, long target)
{
    TreeFacts facts;
    Rng rng{20261214};
    std::vector<std::string> folders;
    const char *tops[] = {"Documents", "Downloads", "Pictures", "Music", "Projects", "Archive", "Desktop", "Library"};
    for (const char *top : tops) {
        const int seconds = int(rng.between(5, 45)); // skewed breadth
        for (int s = 0; s < seconds; ++s) {
            const int thirds = int(rng.between(2, 14));
            for (int t = 0; t < thirds; ++t)
                folders.push_back(root + "/" + top + "/s" + std::to_string(s) + "/t" + std::to_string(t));
        }
    }
    for (const auto &f : folders)
        mkdirs(f);

    std::vector<char> buffer;
    std::vector<std::pair<std::string, std::int64_t>> written;
    written.reserve(std::size_t(target));
    const long copiesTarget = target / 10;
    const long base = target - copiesTarget - 2 * 500 - 2 * 300; // the rest are copies, near pairs, packages
    for (long i = 0; i < base; ++i) {
        // A quarter of the folders hold most files.
        const std::size_t folder = rng.below(4) == 0 ? rng.below(folders.size()) : rng.below(folders.size() / 4 + 1);
        const bool hidden = rng.below(50) == 0;
        const std::string path = folders[folder] + "/" + (hidden ? "." : "") + "f" + std::to_string(i) + ".dat";
        const std::int64_t size = skewedSize(rng);
        fill(buffer, std::size_t(size), 1000003ULL * std::uint64_t(i) + 17);
        writeFile(path, buffer.data(), buffer.size());
        written.emplace_back(path, size);
        facts.bytes += size;
        facts.hidden += hidden;
    }
    // Copies in groups of 2 to 5 (an original plus 1 to 4 copies elsewhere).
    long copies = 0;
    while (copies < copiesTarget) {
        const auto &[original, size] = written[rng.below(written.size())];
        if (original.find("/.") != std::string::npos)
            continue;
        std::FILE *in = std::fopen(original.c_str(), "rb");
        if (!in)
            continue;
        buffer.resize(std::size_t(size));
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        const long n = long(rng.between(1, 4));
        for (long c = 0; c < n && copies < copiesTarget; ++c, ++copies) {
            const std::string path = folders[rng.below(folders.size())] + "/copy" + std::to_string(copies) + ".dat";
            writeFile(path, buffer.data(), got);
            facts.bytes += std::int64_t(got);
        }
        facts.duplicates += n + 1;
    }
    // Same size, same first and last 32 KiB, different middle.
    for (int p = 0; p < 500; ++p) {
        const std::size_t size = std::size_t(rng.between(70000, 300000));
        fill(buffer, size, 777ULL * std::uint64_t(p) + 5);
        const std::string folder = folders[rng.below(folders.size())];
        writeFile(folder + "/near" + std::to_string(p) + "a.bin", buffer.data(), size);
        buffer[size / 2] = char(buffer[size / 2] ^ 0x5a);
        writeFile(folder + "/near" + std::to_string(p) + "b.bin", buffer.data(), size);
        facts.nearDuplicates += 2;
        facts.bytes += 2 * std::int64_t(size);
    }
    // Package folders with a couple of files each.
    for (int k = 0; k < 300; ++k) {
        const std::string package = folders[rng.below(folders.size())] + "/Tool" + std::to_string(k) + ".app/Contents";
        mkdirs(package);
        for (int f = 0; f < 2; ++f) {
            const std::size_t size = std::size_t(skewedSize(rng));
            fill(buffer, size, 31337ULL * std::uint64_t(k) + std::uint64_t(f));
            writeFile(package + "/part" + std::to_string(f), buffer.data(), size);
            facts.bytes += std::int64_t(size);
        }
        ++facts.packages;
    }
    // Hidden folders, symbolic links to files and folders, hard links.
    for (int h = 0; h < 100; ++h) {
        const std::string folder = folders[rng.below(folders.size())] + "/.cache" + std::to_string(h);
        mkdirs(folder);
        fill(buffer, 4096, 99ULL + std::uint64_t(h));
        writeFile(folder + "/blob", buffer.data(), 4096);
        ++facts.hidden;
    }
    for (int l = 0; l < 1000; ++l) {
        const std::string &target = written[rng.below(written.size())].first;
        const std::string link = folders[rng.below(folders.size())] + "/link" + std::to_string(l);
        if (::symlink(l % 10 == 0 ? folders[rng.below(folders.size())].c_str() : target.c_str(), link.c_str()) == 0)
            ++facts.links;
    }
    for (int l = 0; l < 300; ++l) {
        const std::string &target = written[rng.below(written.size())].first;
        const std::string link = folders[rng.below(folders.size())] + "/hard" + std::to_string(l);
        if (::link(target.c_str(), link.c_str()) == 0)
            ++facts.hardLinks;
    }
    facts.files = base + copiesTarget + 1000 + 600 + 100;
    return facts;
}

long peakKiB() // the high-water mark of this process's resident memory
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Sample {
    double seconds;
    long peakKiB;
};

struct Measure {
    std::vector<Sample> samples;
    double median() const
    {
        std::vector<double> t;
        for (const auto &s : samples)
            t.push_back(s.seconds);
        std::sort(t.begin(), t.end());
        return t.empty() ? 0 : t[t.size() / 2];
    }
    double best() const
    {
        double b = 1e30;
        for (const auto &s : samples)
            b = std::min(b, s.seconds);
        return samples.empty() ? 0 : b;
    }
    long peak() const
    {
        long p = 0;
        for (const auto &s : samples)
            p = std::max(p, s.peakKiB);
        return p;
    }
};

// Runs a peer program (absolute path, argument list, no shell) with its output in `outputPath`.
std::optional<Sample> runPeer(const std::string &program, const std::vector<std::string> &args, const std::string &outputPath)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::nullopt;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) < 0)
        return std::nullopt;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Sample{s, usage.ru_maxrss};
}

std::optional<Measure> measurePeer(int runs, const std::string &program, const std::vector<std::string> &args,
                                   const std::string &outputPath)
{
    if (::access(program.c_str(), X_OK) != 0)
        return std::nullopt;
    if (!runPeer(program, args, outputPath))
        return std::nullopt;
    Measure m;
    for (int r = 0; r < runs; ++r) {
        auto s = runPeer(program, args, outputPath);
        if (!s)
            return std::nullopt;
        m.samples.push_back(*s);
    }
    return m;
}

std::string findProgram(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                                                      QStringLiteral("/bin")})
        .toStdString();
}

void printRow(const char *what, const Measure &m)
{
    std::printf("  %-34s median %8.3f s   best %8.3f s   peak %8.1f MiB\n", what, m.median(), m.best(), double(m.peak()) / 1024.0);
}

void printPeer(const char *what, const std::optional<Measure> &peer, const Measure &ours, const char *program, double goal)
{
    if (!peer) {
        std::printf("  %-34s not installed (%s): no comparison\n", what, program);
        return;
    }
    printRow(what, *peer);
    const double ratio = ours.median() / std::max(peer->median(), 1e-9);
    std::printf("  %-34s ours / %s = %.2f (goal <= %.2f: %s)\n", "", program, ratio, goal, ratio <= goal ? "met" : "NOT met");
}

long countJdupesGroups(const std::string &outputPath)
{
    QFile out(QString::fromStdString(outputPath));
    if (!out.open(QIODevice::ReadOnly))
        return -1;
    long groups = 0;
    bool inGroup = false;
    for (const QByteArray &line : out.readAll().split('\n')) {
        if (line.isEmpty()) {
            inGroup = false;
        } else if (!inGroup) {
            inGroup = true;
            ++groups;
        }
    }
    return groups;
}

// One of our measurements, in its own process: prints the timed runs' seconds on one line and
// a detail (files, groups, bytes) on the next.
int runPhase(const QString &phase, int runs, const QString &rootPath)
{
    QStringList detail;
    const auto crawl = [&] {
        DirectoryCrawler crawler;
        QFuture<ScanProgress> future = crawler.crawl(QStringList{rootPath});
        future.waitForFinished();
        QList<FileItem> files;
        for (const ScanProgress &e : future.results()) {
            if (e.type == ScanProgress::Type::filesDiscovered)
                files += e.files;
        }
        return files;
    };
    std::function<QString()> operation;
    if (phase == QLatin1String("crawl")) {
        operation = [&] { return QString::number(crawl().size()); };
    } else if (phase == QLatin1String("pipeline")) {
        operation = [&] {
            const QList<FileItem> files = crawl();
            DuplicateDetector detector;
            detector.detectDuplicates(files).waitForFinished();
            return QString::number(detector.finalResults().size());
        };
    } else if (phase == QLatin1String("explorer")) {
        operation = [&] {
            SpaceLensEngine engine;
            return QString::number(engine.scan(rootPath, 2).result().size);
        };
    } else {
        return 2;
    }
    QString result = operation(); // warm-up: fills the caches
    QStringList times;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        result = operation();
        times.append(QString::number(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 'f', 6));
    }
    std::printf("%s\n%s\n", qPrintable(times.join(u' ')), qPrintable(result));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QByteArray base = qgetenv("TALLOWBRACKEN_BENCH_DIR");
    if (base.isEmpty())
        base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    const long target = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_FILES") ? qgetenv("TALLOWBRACKEN_BENCH_FILES").toLong() : 200000;
    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qgetenv("TALLOWBRACKEN_BENCH_RUNS").toInt() : 5;
    const std::string work = base.toStdString() + "/tallowbracken-bench-v" + std::to_string(kTreeVersion) + "-" + std::to_string(target);
    const std::string root = work + "/tree";

    // Preferences and peers' configuration stay inside the work folder, away from the user's.
    mkdirs(work + "/home/.config");
    qputenv("HOME", QByteArray::fromStdString(work + "/home"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(work + "/home/.config"));
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    Preferences::shared().reload();

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("--phase"))
        return runPhase(arguments.at(2), arguments.at(4).toInt(), arguments.at(5));

    const std::string stamp = work + "/complete";
    if (::access(stamp.c_str(), F_OK) != 0) {
        std::printf("Generating the tree in %s (once)…\n", root.c_str());
        std::fflush(stdout);
        QDir(QString::fromStdString(root)).removeRecursively();
        const auto start = std::chrono::steady_clock::now();
        const TreeFacts facts = generateTree(root, target);
        std::FILE *f = std::fopen(stamp.c_str(), "w");
        if (f) {
            std::fprintf(f, "files %ld duplicates %ld near %ld hidden %ld links %ld hardlinks %ld packages %ld bytes %lld\n",
                         facts.files, facts.duplicates, facts.nearDuplicates, facts.hidden, facts.links, facts.hardLinks,
                         facts.packages, static_cast<long long>(facts.bytes));
            std::fclose(f);
        }
        std::printf("  made in %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    {
        QFile f(QString::fromStdString(stamp));
        if (f.open(QIODevice::ReadOnly))
            std::printf("Tree %s: %s", root.c_str(), f.readAll().constData());
    }
    std::printf("%d timed runs after one warm-up run, %d worker threads; each measured program (ours too) runs in its own process, its peak memory counted from a spawn of this "
                "%.1f MiB process\n\n",
                runs, DirectoryCrawler::rootConcurrency(), double(peakKiB()) / 1024.0);

    // Peers first, while this process is small: a spawned program's peak memory starts from
    // the spawning process's resident size.
    const std::string out = work + "/peer-output.txt";
    const std::string jdupes = findProgram("jdupes");
    const std::string gdu = findProgram("gdu");
    const std::string du = findProgram("du");
    const auto jdupesTime = jdupes.empty() ? std::nullopt : measurePeer(runs, jdupes, {"-r", "-A", "-q", root}, out);
    const long jdupesGroups = jdupesTime ? countJdupesGroups(out) : -1;
    const auto gduTime = gdu.empty() ? std::nullopt : measurePeer(runs, gdu, {"-n", "-p", "-c", "-s", root}, out);
    const auto duTime = du.empty() ? std::nullopt : measurePeer(runs, du, {"-s", root}, out);

    // Each of our measurements runs in a fresh process spawned like the peers, so that the peak
    // memory of one does not carry over to the next.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const auto ours = [&](const char *phase, std::string &detail) {
        const std::string report = work + "/phase-" + phase + ".txt";
        Measure m;
        const auto sample = runPeer(self, {"--phase", phase, "--runs", std::to_string(runs), root}, report);
        QFile f(QString::fromStdString(report));
        if (!sample || !f.open(QIODevice::ReadOnly)) {
            std::printf("phase %s failed\n", phase);
            std::exit(1);
        }
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        for (const QByteArray &t : lines.first().split(' '))
            m.samples.push_back({t.toDouble(), sample->peakKiB});
        detail = lines.size() > 1 ? lines.at(1).toStdString() : std::string();
        return m;
    };
    std::string crawled, groups, explorerBytes;
    const Measure crawlTime = ours("crawl", crawled);
    const Measure pipelineTime = ours("pipeline", groups);
    const Measure explorerTime = ours("explorer", explorerBytes);

    std::printf("Crawl (DirectoryCrawler, %s files reported)\n", crawled.c_str());
    printRow("ours", crawlTime);
    printPeer("gdu -n", gduTime, crawlTime, "gdu", 1.0);
    printPeer("du -s", duTime, crawlTime, "du", 1.0);

    std::printf("\nDuplicate pipeline (crawl + detectDuplicates, %s groups)\n", groups.c_str());
    printRow("ours", pipelineTime);
    if (jdupesTime)
        std::printf("  %-34s %ld groups (jdupes -A skips hidden files; both leave hard links apart)\n", "jdupes -r", jdupesGroups);
    printPeer("jdupes -r", jdupesTime, pipelineTime, "jdupes", 0.5);

    std::printf("\nDisk explorer scan (SpaceLensEngine, depth 2, %s bytes)\n", explorerBytes.c_str());
    printRow("ours", explorerTime);
    printPeer("gdu -n", gduTime, explorerTime, "gdu", 1.0);
    printPeer("du -s", duTime, explorerTime, "du", 1.0);
    return 0;
}
