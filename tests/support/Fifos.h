#pragma once

#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QFuture>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

// Opens and closes the write end of each FIFO that has a reader waiting: a reader blocked in
// open() or read() on one goes on (and reads the end of the data).
inline void openWriteEnds(const QStringList &fifos)
{
    for (const QString &fifo : fifos) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
}

// Waits for work that must never wait for a writer on one of `fifos`. Should it block on one
// all the same, the FIFOs' write ends are opened until it ends and the answer is false: the
// test fails instead of hanging the suite.
template <typename T>
bool finishesWithoutAWriter(const QStringList &fifos, const QFuture<T> &future)
{
    if (waitUntil([&future] { return future.isFinished(); }))
        return true;
    waitUntil([&] {
        openWriteEnds(fifos);
        return future.isFinished();
    });
    return false;
}
