#include "core/platform/Console.h"

#include <QMutex>
#include <cstdio>

namespace Console {

void printLine(const QString &line)
{
    static QMutex mutex;
    QByteArray bytes = line.toUtf8();
    bytes.replace('\n', ' ');
    bytes.append('\n');
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Console
