/*
 * Helpers that turn a finished scan stream, a QFuture of ScanProgress events, into lists a test
 * can compare: the event types in order, the files that filesDiscovered events report, and paths
 * sorted so that discovery order does not matter.
 */
#pragma once

#include "core/models/ScanProgress.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <ostream>

inline void PrintTo(ScanProgress::Stage stage, std::ostream *os) { *os << ScanProgress::rawValue(stage).toStdString(); }

// Waits for a stream to end and returns its events in order.
inline QList<ScanProgress> collectEvents(QFuture<ScanProgress> future)
{
    // Blocks until the stream has ended, so results() holds every event.
    future.waitForFinished();
    return future.results();
}

inline QList<ScanProgress::Type> eventTypes(const QList<ScanProgress> &events)
{
    QList<ScanProgress::Type> types;
    for (const ScanProgress &e : events)
        types.append(e.type);
    return types;
}

inline QStringList sortedPaths(const QList<FileItem> &files)
{
    QStringList paths;
    for (const FileItem &f : files)
        paths.append(f.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

inline QList<FileItem> discoveredFiles(const QList<ScanProgress> &events)
{
    QList<FileItem> files;
    for (const ScanProgress &e : events) {
        if (e.type == ScanProgress::Type::filesDiscovered)
            files += e.files;
    }
    return files;
}
