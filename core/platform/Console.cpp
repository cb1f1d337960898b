#include "core/platform/Console.h"
#include "core/platform/FileNames.h"

#include <QMutex>
#include <cstdio>

namespace Console {

void printLine(const QString &line)
{
    static QMutex mutex;
    // Paths in the line may carry bytes that are not UTF-8: they are written readably.
    QByteArray bytes = FileNames::displayName(line).toUtf8();
    bytes.replace('\n', ' ');
    bytes.append('\n');
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Console
