// Launch to first paint, idle memory and Ctrl+Q to exit of the application, against Filelight's
// when it is installed. Each run is a fresh process on an X server of the bench's own (Xvfb, software
// rendering for every program alike) with HOME and the XDG folders in a fresh temporary home.
// The first paint is the moment the screen under the window first shows something else than
// the empty root: the bench watches a patch of the screen through the X server, the same way for
// every program. Idle memory is the process's resident memory a while after the start. The quit
// is timed from the moment Ctrl+Q is pressed (xdotool, once the window has the focus) to the
// process's end.
// Ours and the peer run in alternation and their ratio is taken pair by pair, so a comparison
// holds when a shared machine's speed drifts.
//
// Environment: TALLOWBRACKEN_BENCH_RUNS (alternating pairs; default 5),
// TALLOWBRACKEN_BENCH_IDLE_SECONDS (when memory is read; default 10, 0 skips it),
// TALLOWBRACKEN_BENCH_SHOTS (a folder: the patch seen at each first paint is written there as
// a PPM image, to check that it is the window's content).
#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The watched patch: inside any main window placed at the top-left corner (no window manager).
constexpr int kPatchX = 40, kPatchY = 40, kPatchWidth = 320, kPatchHeight = 200;

pid_t spawn(const std::vector<std::string> &command, const std::vector<std::string> &environment, bool quiet)
{
    std::vector<char *> argv, envp;
    std::vector<std::string> args = command, env = environment;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args.front().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) { // up to 3 s, then for good
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// An X server of the bench's own, on the first display number it finds free.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-br", "-nolisten", "tcp"},
                      environmentWith({}), true);
        ::close(fds[1]);
        char text[32] = {};
        std::size_t got = 0;
        while (m_pid > 0 && got < sizeof text - 1) {
            const ssize_t n = ::read(fds[0], text + got, sizeof text - 1 - got);
            if (n <= 0 || text[got + std::size_t(n) - 1] == '\n') {
                got += n > 0 ? std::size_t(n) : 0;
                break;
            }
            got += std::size_t(n);
        }
        ::close(fds[0]);
        if (got == 0)
            return;
        m_name = ":" + std::string(text, got - (text[got - 1] == '\n' ? 1 : 0));
        m_display = XOpenDisplay(m_name.c_str());
    }
    ~XServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
        stop(m_pid);
    }

    bool isValid() const { return m_display != nullptr; }
    const std::string &name() const { return m_name; }

    // The watched patch as 32-bit pixels.
    std::vector<unsigned long> patch() const
    {
        std::vector<unsigned long> pixels;
        XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), kPatchX, kPatchY, kPatchWidth, kPatchHeight, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(std::size_t(kPatchWidth * kPatchHeight));
        for (int y = 0; y < kPatchHeight; ++y)
            for (int x = 0; x < kPatchWidth; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return pixels;
    }

    // The process environment with `extra` set over it (NAME=value entries).
    static std::vector<std::string> environmentWith(const std::vector<std::string> &extra)
    {
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = name == "DBUS_SESSION_BUS_ADDRESS" || name == "WAYLAND_DISPLAY";
            for (const auto &x : extra)
                replaced = replaced || x.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced)
                env.push_back(entry);
        }
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
    Display *m_display = nullptr;
};

struct Sample {
    double firstPaintMs = 0;
    double idleMiB = 0;
    std::optional<double> quitMs;
};

long residentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void writeShot(const QString &folder, const std::string &label, int run, const std::vector<unsigned long> &pixels)
{
    QDir().mkpath(folder);
    QFile file(QStringLiteral("%1/%2-%3.ppm").arg(folder, QString::fromStdString(label)).arg(run));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray("P6\n") + QByteArray::number(kPatchWidth) + ' ' + QByteArray::number(kPatchHeight) + "\n255\n");
    QByteArray bytes;
    for (unsigned long p : pixels) {
        bytes.append(char((p >> 16) & 0xff));
        bytes.append(char((p >> 8) & 0xff));
        bytes.append(char(p & 0xff));
    }
    file.write(bytes);
}

// Runs a command to its end; true when it exited with 0.
bool runToEnd(const std::vector<std::string> &command, const std::vector<std::string> &environment)
{
    const pid_t pid = spawn(command, environment, true);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Presses Ctrl+Q in the window of `pid` (no window manager: the focus is put on it first); from
// the key to the process's end, or nothing when it did not end within `timeoutSeconds`.
std::optional<double> quitWithCtrlQ(const XServer &x, pid_t pid, double timeoutSeconds)
{
    const std::vector<std::string> env = XServer::environmentWith({"DISPLAY=" + x.name()});
    if (!runToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid), "--name", ".", "windowfocus", "--sync"}, env))
        return std::nullopt;
    const auto pressed = Clock::now();
    if (!runToEnd({"xdotool", "key", "ctrl+q"}, env))
        return std::nullopt;
    while (std::chrono::duration<double>(Clock::now() - pressed).count() < timeoutSeconds) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

// One fresh process: from spawn to the first time at least half of the watched patch changed.
std::optional<Sample> runOnce(const XServer &x, const std::vector<std::string> &command, const std::string &label, int run,
                              int idleSeconds, double timeoutSeconds = 30)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const std::string h = home.path().toStdString();
    for (const char *sub : {"/.config", "/.local/share", "/.cache", "/.local/state"})
        QDir().mkpath(home.path() + QLatin1String(sub));
    const std::vector<unsigned long> empty = x.patch();
    const auto start = Clock::now();
    const pid_t pid = spawn(command,
                            XServer::environmentWith({"DISPLAY=" + x.name(), "QT_QPA_PLATFORM=xcb", "HOME=" + h,
                                                      "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
                                                      "XDG_CACHE_HOME=" + h + "/.cache", "XDG_STATE_HOME=" + h + "/.local/state",
                                                      "XDG_RUNTIME_DIR=" + h}),
                            true);
    if (pid <= 0)
        return std::nullopt;
    std::optional<Sample> sample;
    while (std::chrono::duration<double>(Clock::now() - start).count() < timeoutSeconds) {
        const std::vector<unsigned long> now = x.patch();
        const auto seen = Clock::now();
        std::size_t changed = 0;
        for (std::size_t i = 0; i < now.size() && i < empty.size(); ++i)
            changed += now[i] != empty[i];
        if (!now.empty() && changed * 2 >= now.size()) {
            sample = Sample{std::chrono::duration<double, std::milli>(seen - start).count(), 0, std::nullopt};
            if (qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_SHOTS"))
                writeShot(qEnvironmentVariable("TALLOWBRACKEN_BENCH_SHOTS"), label, run, now);
            break;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (sample && idleSeconds > 0) {
        std::this_thread::sleep_for(start + std::chrono::seconds(idleSeconds) - Clock::now());
        sample->idleMiB = double(residentKiB(pid)) / 1024.0;
    }
    if (sample)
        sample->quitMs = quitWithCtrlQ(x, pid, timeoutSeconds);
    stop(pid);
    return sample;
}

struct Series {
    std::vector<double> paintMs, idleMiB, quitMs;
    int unquit = 0; // runs that Ctrl+Q did not end
};

void printSeries(const std::string &label, const Series &s, int idleSeconds)
{
    if (s.paintMs.empty()) {
        std::printf("  %-28s no run painted\n", label.c_str());
        return;
    }
    std::printf("  %-28s first paint %7.1f ms (%7.1f-%7.1f)", label.c_str(), Bench::median(s.paintMs),
                *std::min_element(s.paintMs.begin(), s.paintMs.end()), *std::max_element(s.paintMs.begin(), s.paintMs.end()));
    if (idleSeconds > 0)
        std::printf("   resident after %d s %6.1f MiB", idleSeconds, Bench::median(s.idleMiB));
    if (!s.quitMs.empty())
        std::printf("   Ctrl+Q to exit %6.1f ms (%6.1f-%6.1f)", Bench::median(s.quitMs), *std::min_element(s.quitMs.begin(), s.quitMs.end()),
                    *std::max_element(s.quitMs.begin(), s.quitMs.end()));
    if (s.unquit > 0)
        std::printf("   %d run(s) not ended by Ctrl+Q", s.unquit);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLOWBRACKEN_BENCH_RUNS") : 5;
    const int idleSeconds = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_IDLE_SECONDS")
                                ? qEnvironmentVariableIntValue("TALLOWBRACKEN_BENCH_IDLE_SECONDS")
                                : 10;
    const std::string ours = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("tallowbracken")).toStdString();
    const std::string peer = QStandardPaths::findExecutable(QStringLiteral("filelight")).toStdString();

    XServer x;
    if (!x.isValid()) {
        std::printf("bench_launch needs Xvfb (Debian package xvfb): scripts/install-deps --bench\n");
        return 1;
    }
    std::printf("Launch to first paint (fresh process, fresh home, Xvfb %s), %d alternating pairs after one warm-up of each\n",
                x.name().c_str(), runs);
    Series a, b;
    std::vector<double> ratios;
    runOnce(x, {ours}, "ours", -1, 0);
    if (!peer.empty())
        runOnce(x, {peer}, "filelight", -1, 0);
    for (int r = 0; r < runs; ++r) {
        std::optional<Sample> sa, sb;
        const auto ourRun = [&] { sa = runOnce(x, {ours}, "ours", r, idleSeconds); };
        const auto peerRun = [&] {
            if (!peer.empty())
                sb = runOnce(x, {peer}, "filelight", r, idleSeconds);
        };
        if (r % 2 == 0) {
            ourRun();
            peerRun();
        } else {
            peerRun();
            ourRun();
        }
        for (auto [sample, series] : {std::pair(&sa, &a), std::pair(&sb, &b)}) {
            if (!*sample)
                continue;
            series->paintMs.push_back((*sample)->firstPaintMs);
            series->idleMiB.push_back((*sample)->idleMiB);
            if ((*sample)->quitMs)
                series->quitMs.push_back(*(*sample)->quitMs);
            else
                ++series->unquit;
        }
        if (sa && sb)
            ratios.push_back(sa->firstPaintMs / std::max(sb->firstPaintMs, 1e-9));
    }
    printSeries("ours: tallowbracken", a, idleSeconds);
    if (peer.empty()) {
        std::printf("  filelight not installed: no comparison (scripts/install-deps --bench)\n");
        return 0;
    }
    printSeries("filelight", b, idleSeconds);
    if (!ratios.empty()) {
        const double ratio = Bench::median(ratios);
        std::printf("  ours / filelight             first paint %.2f (goal <= 0.80: %s)", ratio, ratio <= 0.8 ? "met" : "NOT met");
        if (idleSeconds > 0 && !b.idleMiB.empty()) {
            const double memory = Bench::median(a.idleMiB) / std::max(Bench::median(b.idleMiB), 1e-9);
            std::printf("   idle memory %.2f (goal <= 1.00: %s)", memory, memory <= 1.0 ? "met" : "NOT met");
        }
        std::printf("\n");
    }
    return 0;
}
