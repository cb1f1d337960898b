#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

// What the benchmarks share: a home of their own and the way they time their work.
namespace Bench {

// A temporary home folder: HOME and the XDG folders point into it from here on, so that nothing
// of the user's is read or written. Make it before the application object and any engine.
class TempHome
{
public:
    TempHome()
    {
        if (!m_dir.isValid())
            return;
        const QString home = m_dir.path();
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
        for (const char *name : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_PICTURES_DIR",
                                 "XDG_VIDEOS_DIR", "XDG_MUSIC_DIR"})
            qunsetenv(name);
    }

    // False when the folder could not be made (and nothing was pointed anywhere).
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The middle of `values` once sorted (the upper one of the two middles of an even count).
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How long one run of `work` takes, in milliseconds.
template <typename Work>
double timeMs(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of `runs` timings of `work`, in milliseconds.
template <typename Work>
double medianMs(int runs, Work &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(work));
    return median(std::move(times));
}

} // namespace Bench
