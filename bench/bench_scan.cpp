// Walk, duplicate search and disk explorer on generated trees (200,000 files; 1,000,000 when
// asked), warm cache, each against its peers: `gdu -npcH` for the walk and the explorer,
// `jdupes -q -r -A` for the duplicate pipeline, `du -sB1 --exclude=.*` for the explorer's total.
// Every figure comes from a fresh process doing one scan, ours as well as the peers', timed from
// spawn to exit, its peak memory taken by /usr/bin/time (so the spawning process's own size does
// not count). Ours and each peer run in alternation and their ratio is taken pair by pair, so a
// comparison holds when a shared machine's speed drifts. Trees are made under the temporary
// folder and removed afterwards.
//
// Environment: TALLOWBRACKEN_BENCH_FILES (tree sizes, comma-separated; default 200000, for
// example 200000,1000000), TALLOWBRACKEN_BENCH_RUNS (alternating pairs per figure; default 5,
// 3 for a million files), TALLOWBRACKEN_BENCH_DIR (where trees are made; default $TMPDIR or
// /tmp), TALLOWBRACKEN_BENCH_KEEP=1 (keep the trees for a later run).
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
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so each child inherits this process's environment, including the HOME and
// XDG_CONFIG_HOME that main sets before any child is started.
extern char **environ;

namespace {

// The state starts at the seed and each next() advances it by a fixed constant before scrambling
// it, so equal seeds always give equal sequences and the generated tree is the same on every run.
struct Rng { // splitmix64: the same tree on every machine
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // The modulo needs n above zero; every caller passes a count or a span of at least one.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Both ends are included: between(1, 4) takes below(4), which is 0 to 3, and adds 1, giving 1
    // to 4.
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + std::int64_t(below(std::uint64_t(hi - lo + 1))); }
};

// Fills eight bytes per next() call, then one byte per call for the tail: a size of 13 takes one
// eight-byte step and five single-byte steps.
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

// Loops because write may take fewer bytes than asked; a failed open, a write of zero or less, or
// a failed close gives false.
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

// mkpath also makes every missing parent; its result is not checked.
void mkdirs(const std::string &path) { QDir().mkpath(QString::fromStdString(path)); }

// p is 0 to 9999, so 80% of files get 16 to 2048 bytes, 17% up to 32 KiB, 2.95% up to 256 KiB and
// 0.05% get 1 to 8 MiB.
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

// Counts of what was made, written to the stamp file and printed before each tree's figures.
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
    // Fixed seed: the folder layout, sizes and picks are the same on every run.
    Rng rng{20261214};
    std::vector<std::string> folders;
    const char *tops[] = {"Documents", "Downloads", "Pictures", "Music", "Projects", "Archive", "Desktop", "Library"};
    // Only the leaf folders top/sN/tM are listed, from 8 tops with 5 to 45 second levels each and
    // 2 to 14 third levels under those; mkpath makes the levels above them.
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
    // For 200,000 files: copiesTarget is 20,000 and base is 200,000 - 20,000 - 1,000 near files -
    // 600 package parts = 178,400.
    const long base = target - copiesTarget - 2 * 500 - 2 * 300; // the rest are copies, near pairs, packages
    for (long i = 0; i < base; ++i) {
        // A quarter of the folders hold most files.
        const std::size_t folder = rng.below(4) == 0 ? rng.below(folders.size()) : rng.below(folders.size() / 4 + 1);
        // One file in 50 gets a leading dot.
        const bool hidden = rng.below(50) == 0;
        const std::string path = folders[folder] + "/" + (hidden ? "." : "") + "f" + std::to_string(i) + ".dat";
        const std::int64_t size = skewedSize(rng);
        // Each base file has its own seed, so its content comes from its own sequence.
        fill(buffer, std::size_t(size), 1000003ULL * std::uint64_t(i) + 17);
        writeFile(path, buffer.data(), buffer.size());
        written.emplace_back(path, size);
        facts.bytes += size;
        // The bool adds 0 or 1.
        facts.hidden += hidden;
    }
    // Copies in groups of 2 to 5 (an original plus 1 to 4 copies elsewhere).
    long copies = 0;
    while (copies < copiesTarget) {
        // A reference into written, which this loop does not change, so it stays valid.
        const auto &[original, size] = written[rng.below(written.size())];
        // Hidden originals are skipped, so the original of every copied group is a visible file;
        // at this point only file names can start with a dot, since no folder does.
        if (original.find("/.") != std::string::npos)
            continue;
        std::FILE *in = std::fopen(original.c_str(), "rb");
        // An original that cannot be opened costs only a redraw; the loop ends only when copies
        // reaches copiesTarget.
        if (!in)
            continue;
        buffer.resize(std::size_t(size));
        // Copies are written with got, the bytes actually read, not the recorded size.
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        // One to four copies, making groups of 2 to 5 with the original.
        const long n = long(rng.between(1, 4));
        // The running copy count also ends this loop, so the last group can stop short of n
        // copies.
        for (long c = 0; c < n && copies < copiesTarget; ++c, ++copies) {
            // The running copy number keeps every copy's name unique across folders.
            const std::string path = folders[rng.below(folders.size())] + "/copy" + std::to_string(copies) + ".dat";
            writeFile(path, buffer.data(), got);
            facts.bytes += std::int64_t(got);
        }
        facts.duplicates += n + 1;
    }
    // Same size, same first and last 32 KiB, different middle.
    for (int p = 0; p < 500; ++p) {
        // Sizes of at least 70,000 keep the changed middle byte away from both ends: size/2 is
        // then at least 35,000, beyond the first 32,768 bytes, and at least 35,000 bytes before
        // the end, beyond the last 32,768.
        const std::size_t size = std::size_t(rng.between(70000, 300000));
        fill(buffer, size, 777ULL * std::uint64_t(p) + 5);
        const std::string folder = folders[rng.below(folders.size())];
        writeFile(folder + "/near" + std::to_string(p) + "a.bin", buffer.data(), size);
        // XOR with a nonzero constant always changes the byte, so the b file differs from the a
        // file in exactly one byte.
        buffer[size / 2] = char(buffer[size / 2] ^ 0x5a);
        writeFile(folder + "/near" + std::to_string(p) + "b.bin", buffer.data(), size);
        facts.nearDuplicates += 2;
        facts.bytes += 2 * std::int64_t(size);
    }
    // Package folders with a couple of files each.
    for (int k = 0; k < 300; ++k) {
        // A folder named ToolN.app with a Contents folder holding the files.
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
        // Each hidden folder holds one 4 KiB blob; the pair is counted once in hidden.
        const std::string folder = folders[rng.below(folders.size())] + "/.cache" + std::to_string(h);
        mkdirs(folder);
        fill(buffer, 4096, 99ULL + std::uint64_t(h));
        writeFile(folder + "/blob", buffer.data(), 4096);
        ++facts.hidden;
    }
    for (int l = 0; l < 1000; ++l) {
        // This target is a path and hides the function's parameter of the same name inside the
        // loop.
        const std::string &target = written[rng.below(written.size())].first;
        const std::string link = folders[rng.below(folders.size())] + "/link" + std::to_string(l);
        // Every tenth link (l % 10 == 0) points at a leaf folder, the rest at a base file, hidden
        // ones included; only links that were made are counted.
        if (::symlink(l % 10 == 0 ? folders[rng.below(folders.size())].c_str() : target.c_str(), link.c_str()) == 0)
            ++facts.links;
    }
    for (int l = 0; l < 300; ++l) {
        const std::string &target = written[rng.below(written.size())].first;
        const std::string link = folders[rng.below(folders.size())] + "/hard" + std::to_string(l);
        // Hard links to base files; one that cannot be made, for example on a file system without
        // hard links, is not counted.
        if (::link(target.c_str(), link.c_str()) == 0)
            ++facts.hardLinks;
    }
    // Regular files only: base, copies, the 1,000 near files, the 600 package parts and the 100
    // blobs; links are left out, so for 200,000 this gives 200,100.
    facts.files = base + copiesTarget + 1000 + 600 + 100;
    return facts;
}

// One run of a program as a whole process: wall seconds from spawn to exit and its peak
// resident memory.
struct Sample {
    double seconds = 0;
    // The %M field, which GNU time reports in KiB.
    long peakKiB = 0;
    double cpuSeconds = 0; // user + system
};

const char *kTime = "/usr/bin/time";

// Runs program with args under /usr/bin/time (absolute path, argument list, no shell); its
// standard output goes to outputPath.
std::optional<Sample> runOnce(const std::string &work, const std::string &program, const std::vector<std::string> &args,
                              const std::string &outputPath)
{
    // One file reused and overwritten by every run in this work folder.
    const std::string peakFile = work + "/peak.txt";
    // The format writes the peak resident size, user seconds and system seconds on one line; -o
    // puts that line in peakFile instead of standard error.
    std::vector<std::string> full{kTime, "-f", "%M %U %S", "-o", peakFile, program};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers point into full, which must outlive posix_spawn.
    for (auto &a : full)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output is truncated into outputPath; standard error goes to /dev/null,
    // which hides the child's and time's own messages.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Started before the spawn, so the figure covers starting time and the child through both
    // exits.
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, kTime, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::nullopt;
    int status = 0;
    // A child killed by a signal gives no sample; a nonzero exit code is still taken.
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile peak(QString::fromStdString(peakFile));
    if (!peak.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The last line is read, the one the format writes, since time can write other lines before
    // it.
    const QList<QByteArray> lines = peak.readAll().trimmed().split('\n');
    const QList<QByteArray> fields = lines.last().trimmed().split(' ');
    // A missing field reads as empty and converts to zero.
    return Sample{seconds, fields.value(0).toLong(), fields.value(1).toDouble() + fields.value(2).toDouble()};
}

struct Command {
    std::string label;
    std::string program;
    std::vector<std::string> args;
};

// Takes a copy so the caller's order is kept; an even count averages the middle two, as {1, 3, 5,
// 7} gives 4.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Series {
    std::vector<double> seconds, peakMiB, cpuSeconds;
    // Overwritten on every recorded run, so only the last run's output is kept.
    std::string output; // what the last run printed
};

// Ours and a peer in alternation (A B, then B A, …) after one warm-up run of each.
struct Pair {
    Series ours, peer;
    std::vector<double> ratios;
    // Set only by the peer's warm-up: a peer whose warm-up fails is never timed.
    bool peerRan = false;
};

Pair alternate(const std::string &work, int runs, const Command &ours, const std::optional<Command> &peer)
{
    Pair pair;
    const std::string oursOut = work + "/ours.txt", peerOut = work + "/peer.txt";
    // Samples that failed add nothing; the output file is read only after a recorded run.
    const auto record = [](Series &series, const std::optional<Sample> &s, const std::string &out) {
        if (!s)
            return false;
        series.seconds.push_back(s->seconds);
        series.peakMiB.push_back(double(s->peakKiB) / 1024.0);
        series.cpuSeconds.push_back(s->cpuSeconds);
        QFile f(QString::fromStdString(out));
        if (f.open(QIODevice::ReadOnly))
            series.output = f.readAll().toStdString();
        return true;
    };
    // Warm-up runs bring the tree into the cache and are not recorded.
    runOnce(work, ours.program, ours.args, oursOut);
    if (peer)
        pair.peerRan = runOnce(work, peer->program, peer->args, peerOut).has_value();
    for (int r = 0; r < runs; ++r) {
        std::optional<Sample> a, b;
        // Even rounds run ours first, odd rounds the peer first, so neither side always takes the
        // first or second slot.
        if (r % 2 == 0) {
            a = runOnce(work, ours.program, ours.args, oursOut);
            record(pair.ours, a, oursOut);
            if (pair.peerRan)
                record(pair.peer, b = runOnce(work, peer->program, peer->args, peerOut), peerOut);
        } else {
            if (pair.peerRan)
                record(pair.peer, b = runOnce(work, peer->program, peer->args, peerOut), peerOut);
            a = runOnce(work, ours.program, ours.args, oursOut);
            record(pair.ours, a, oursOut);
        }
        // A ratio only when both ran in this round; b stays empty without a peer, and the floor
        // keeps a zero peer time from dividing by zero.
        if (a && b)
            pair.ratios.push_back(a->seconds / std::max(b->seconds, 1e-9));
    }
    return pair;
}

std::string findProgram(const char *name)
{
    // Looks only in these three folders, not in PATH; an empty string means not found.
    return QStandardPaths::findExecutable(QString::fromLatin1(name), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                                                      QStringLiteral("/bin")})
        .toStdString();
}

void printSeries(const std::string &label, const Series &s, const std::string &note = {})
{
    // The series must not be empty, since min_element and max_element are dereferenced.
    std::printf("  %-44s %7.3f s (%6.3f-%6.3f)  cpu %7.3f s  peak %7.1f MiB  %s\n", label.c_str(), median(s.seconds),
                *std::min_element(s.seconds.begin(), s.seconds.end()), *std::max_element(s.seconds.begin(), s.seconds.end()),
                median(s.cpuSeconds), median(s.peakMiB), note.c_str());
}

const char *verdict(bool met) { return met ? "met" : "NOT met"; }

// timeGoal is the highest passing time ratio; memoryGoal says whether peak memory gets a verdict
// or only its ratio.
void printComparison(const char *title, const Pair &pair, const Command &ours, const std::optional<Command> &peer,
                     double timeGoal, bool memoryGoal, const std::string &oursNote)
{
    std::printf("%s\n", title);
    if (pair.ours.seconds.empty()) {
        std::printf("  %s failed\n", ours.label.c_str());
        return;
    }
    printSeries(ours.label, pair.ours, oursNote);
    if (!peer || !pair.peerRan) {
        std::printf("  %-44s not installed: no comparison\n", peer ? peer->label.c_str() : "peer");
        return;
    }
    printSeries(peer->label, pair.peer);
    // The median of the per-pair ratios, not the ratio of the two medians.
    const double ratio = median(pair.ratios);
    std::printf("  %-44s time %.2f (goal <= %.2f: %s)", ("ours / " + peer->label).c_str(), ratio, timeGoal, verdict(ratio <= timeGoal));
    // Unlike time, memory is the ratio of the two medians.
    const double memory = median(pair.ours.peakMiB) / std::max(median(pair.peer.peakMiB), 1e-9);
    if (memoryGoal)
        std::printf("   peak memory %.2f (goal <= 1.00: %s)\n", memory, verdict(memory <= 1.0));
    else
        std::printf("   peak memory %.2f\n", memory);
}

// jdupes separates groups with blank lines, so each run of non-empty lines is one group:
// "a\nb\n\nc\nd\n" gives 2.
long countJdupesGroups(const std::string &output)
{
    long groups = 0;
    bool inGroup = false;
    for (const QByteArray &line : QByteArray::fromStdString(output).split('\n')) {
        if (line.isEmpty()) {
            inGroup = false;
        } else if (!inGroup) {
            inGroup = true;
            ++groups;
        }
    }
    return groups;
}

// Blocks until the crawl ends, then joins the files of every filesDiscovered event in result
// order.
QList<FileItem> crawled(const QString &root)
{
    DirectoryCrawler crawler;
    QFuture<ScanProgress> future = crawler.crawl(QStringList{root});
    future.waitForFinished();
    QList<FileItem> files;
    for (const ScanProgress &e : future.results()) {
        if (e.type != ScanProgress::Type::filesDiscovered)
            continue;
        if (files.isEmpty())
            files = e.files; // shared, not copied
        else
            files += e.files;
    }
    return files;
}

// One scan in this process, as a user's first scan: prints what it found.
int runPhase(const QString &phase, const QString &root)
{
    // The idle phase sets up Qt and the preferences like the others but scans nothing; it prints 0
    // so its output has the same shape.
    if (phase == QLatin1String("idle")) {
        std::printf("0\n");
    } else if (phase == QLatin1String("crawl")) {
        std::printf("%lld\n", static_cast<long long>(crawled(root).size()));
    } else if (phase == QLatin1String("pipeline")) {
        const QList<FileItem> files = crawled(root);
        DuplicateDetector detector;
        detector.detectDuplicates(files).waitForFinished();
        // Groups first, then files: the parent reads only the first field.
        std::printf("%lld %lld\n", static_cast<long long>(detector.finalResults().size()), static_cast<long long>(files.size()));
    } else if (phase == QLatin1String("explorer")) {
        SpaceLensEngine engine;
        // Prints the root's total size, which the parent compares with du's total as text.
        std::printf("%lld\n", static_cast<long long>(engine.scan(root, 2).result().size));
    } else {
        // An unknown phase exits with 2, which runOnce still records as a sample.
        return 2;
    }
    return 0;
}

std::vector<long> treeSizes()
{
    // Default 200000; entries below 10,000 or that do not parse (toLong gives 0) are dropped, and
    // an empty list benchmarks nothing.
    const QByteArray text = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_FILES") ? qgetenv("TALLOWBRACKEN_BENCH_FILES") : "200000";
    std::vector<long> sizes;
    for (const QByteArray &piece : text.split(',')) {
        const long n = piece.trimmed().toLong();
        if (n >= 10000)
            sizes.push_back(n);
    }
    return sizes;
}

void benchTree(const std::string &base, const std::string &self, long target)
{
    // One work folder per tree size, so a kept tree is found again by the next run.
    const std::string work = base + "/tallowbracken-bench-" + std::to_string(target);
    const std::string root = work + "/tree";
    const std::string stamp = work + "/complete";
    // A value that does not parse gives 0 runs, and each comparison then prints that ours failed.
    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qgetenv("TALLOWBRACKEN_BENCH_RUNS").toInt()
                                                                           : (target >= 500000 ? 3 : 5);
    mkdirs(work);
    // The stamp is written only after generation, so when it is missing any partial tree is
    // removed and made again.
    if (::access(stamp.c_str(), F_OK) != 0) {
        std::printf("Generating %ld files in %s…\n", target, root.c_str());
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
            std::printf("\n== Tree of %ld files: %s", target, f.readAll().constData());
    }
    std::printf("   warm cache, %d alternating pairs after one warm-up of each, %d threads; median (min-max) of "
                "whole-process wall time, its median processor time (user + system) and peak resident memory\n\n",
                runs, DirectoryCrawler::rootConcurrency());

    // The child is this same program, which main sends to runPhase when it gets exactly --phase, a
    // phase and a root.
    const auto ours = [&](const char *phase, const std::string &label) {
        return Command{label, self, {"--phase", phase, root}};
    };
    // flags is taken by value so the root can be appended as the last argument, while the label
    // shows only the name and flags.
    const auto peer = [&](const char *name, std::vector<std::string> flags) -> std::optional<Command> {
        const std::string program = findProgram(name);
        if (program.empty())
            return std::nullopt;
        std::string label = name;
        for (const auto &f : flags)
            label += " " + f;
        flags.push_back(root);
        return Command{label, program, flags};
    };
    const std::optional<Command> gdu = peer("gdu", {"-npcH"});
    const std::optional<Command> jdupes = peer("jdupes", {"-q", "-r", "-A"});
    const std::optional<Command> du = peer("du", {"-sB1", "--exclude=.*"});

    // The resident memory of a scan-less process of ours: the part of each figure that is not
    // the scan's.
    const Pair idle = alternate(work, 1, ours("idle", "ours, no scan"), std::nullopt);
    // Zero when the idle run failed, so the net figure then equals the gross one.
    const double idleMiB = idle.ours.peakMiB.empty() ? 0 : median(idle.ours.peakMiB);

    const Command crawl = ours("crawl", "ours: DirectoryCrawler");
    const Pair crawlPair = alternate(work, runs, crawl, gdu);
    // The crawl prints its file count; the floor of 1 keeps an empty or zero output from dividing
    // by zero.
    const double files = std::max(1.0, QByteArray::fromStdString(crawlPair.ours.output).trimmed().toDouble());
    // Bytes of peak memory per file: a 60 MiB median peak over 200,000 files gives 60 × 1,048,576
    // / 200,000, about 315; the verdict uses this gross figure, not the net one.
    const double perItem = crawlPair.ours.peakMiB.empty() ? 0 : median(crawlPair.ours.peakMiB) * 1048576.0 / files;
    const double perItemNet = crawlPair.ours.peakMiB.empty() ? 0 : (median(crawlPair.ours.peakMiB) - idleMiB) * 1048576.0 / files;
    char note[200];
    // snprintf cuts the note at 199 characters.
    std::snprintf(note, sizeof note, "%.0f files; %.0f bytes of peak memory per item (%.0f beyond an idle process's %.1f MiB; goal <= 300: %s)",
                  files, perItem, perItemNet, idleMiB, verdict(perItem <= 300));
    printComparison("Crawl (all visible files of the tree as FileItem records)", crawlPair, crawl, gdu, 0.6, false, note);

    const Command pipeline = ours("pipeline", "ours: DirectoryCrawler + DuplicateDetector");
    const Pair pipelinePair = alternate(work, runs, pipeline, jdupes);
    const QList<QByteArray> found = QByteArray::fromStdString(pipelinePair.ours.output).trimmed().split(' ');
    // The first field of the pipeline's output, its group count.
    std::snprintf(note, sizeof note, "%s groups", found.value(0).constData());
    std::printf("\n");
    printComparison("Duplicate pipeline (crawl, then every size)", pipelinePair, pipeline, jdupes, 0.2, true, note);
    if (pipelinePair.peerRan)
        std::printf("  %-44s %ld groups (it skips hidden files with -A; both leave hard links of one file apart)\n",
                    jdupes->label.c_str(), countJdupesGroups(pipelinePair.peer.output));

    const Command explorer = ours("explorer", "ours: SpaceLensEngine, depth 2");
    const Pair explorerPair = alternate(work, runs, explorer, gdu);
    const std::string ourTotal = QByteArray::fromStdString(explorerPair.ours.output).trimmed().toStdString();
    std::printf("\n");
    printComparison("Disk explorer (whole tree measured)", explorerPair, explorer, gdu, 0.5, false, ourTotal + " bytes");
    if (du) {
        const std::string duOut = work + "/du.txt";
        // Run once and untimed, only for its total; du prints the byte count, a tab and the path.
        runOnce(work, du->program, du->args, duOut);
        QFile f(QString::fromStdString(duOut));
        // "?" when du's output cannot be read, which never equals our total.
        const std::string duTotal = f.open(QIODevice::ReadOnly) ? f.readAll().split('\t').first().trimmed().toStdString() : "?";
        std::printf("  %-44s %s bytes: totals %s (goal: equal)\n", du->label.c_str(), duTotal.c_str(),
                    duTotal == ourTotal ? "equal" : "DIFFER");
    }
    std::fflush(stdout);

    // Removing the work folder removes the stamp too, so the next run makes the tree again.
    if (qgetenv("TALLOWBRACKEN_BENCH_KEEP") != "1")
        QDir(QString::fromStdString(work)).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    // TALLOWBRACKEN_BENCH_DIR first, then TMPDIR, then /tmp.
    QByteArray base = qgetenv("TALLOWBRACKEN_BENCH_DIR");
    if (base.isEmpty())
        base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");

    // Preferences stay inside a folder of the bench's own, away from the user's.
    const std::string home = base.toStdString() + "/tallowbracken-bench-home";
    mkdirs(home + "/.config");
    // Set before QCoreApplication is made, and inherited by every child through environ.
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    // Reloaded after the names are set, so preferences are read from the bench's own home.
    Preferences::shared().reload();

    const QStringList arguments = QCoreApplication::arguments();
    // Phase mode is checked first: a child only runs its scan and never needs time itself.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--phase"))
        return runPhase(arguments.at(2), arguments.at(3));

    if (::access(kTime, X_OK) != 0) {
        std::printf("bench_scan needs %s (Debian package time): scripts/install-deps --bench\n", kTime);
        return 1;
    }
    // Every phase child is spawned from this path.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    for (long target : treeSizes())
        benchTree(base.toStdString(), self, target);
    return 0;
}
