#include "tests/support/TempHome.h"

#include "core/services/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void pointEnvironmentAt(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    for (const char *name : {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_PICTURES_DIR",
                             "XDG_VIDEOS_DIR", "XDG_MUSIC_DIR"})
        qunsetenv(name);
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    Preferences::shared().reload();
}

} // namespace

TempHome::TempHome()
    : m_previousHome(qgetenv("HOME"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary home folder");
    pointEnvironmentAt(m_dir.path());
}

TempHome::~TempHome()
{
    // Back to the process-wide temporary home that the test main set up.
    pointEnvironmentAt(QFile::decodeName(m_previousHome));
}

QString TempHome::filePath(const QString &relative) const { return m_dir.filePath(relative); }

QString TempHome::makeDir(const QString &relative) const
{
    const QString p = filePath(relative);
    QDir().mkpath(p);
    return p;
}

QString TempHome::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString p = filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write fixture file");
    return p;
}

QString TempHome::writeSizedFile(const QString &relative, qint64 size, char fill) const
{
    const QString p = filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write fixture file");
    const QByteArray chunk(64 * 1024, fill);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            throw std::runtime_error("cannot write fixture file");
        left -= n;
    }
    return p;
}
