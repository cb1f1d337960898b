#pragma once

#include "tests/support/HomeEnvironment.h"

#include <QElapsedTimer>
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
        if (m_dir.isValid())
            pointHomeEnvironmentAt(m_dir.path());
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
