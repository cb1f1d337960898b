#pragma once

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// A home folder where the catalogues of the cleaning screens meet: developer caches inside
// ~/.cache and ~/Library/Caches, crash reports inside the logs, a Flatpak application installed
// nowhere with a cache in its data folder (and an installed one with a cache), Qt's shader cache
// and this program's own cache folder, a cache named with a version, the user's build archives.
// Every file's size is a whole number of 4 KiB blocks, so that its length is the space it holds.
namespace OverlapHome {

inline void writeFile(const QString &home, const QString &relative, qint64 kib)
{
    const QString path = home + u'/' + relative;
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(1024, 'x');
    for (qint64 i = 0; i < kib; ++i)
        file.write(block);
}

// A Flatpak application installed in the installation at `installation`.
inline void installFlatpak(const QString &installation, const QString &id)
{
    const QString deployment = installation + QStringLiteral("/app/") + id + QStringLiteral("/current/active");
    QDir().mkpath(deployment);
    QFile metadata(deployment + QStringLiteral("/metadata"));
    if (metadata.open(QIODevice::WriteOnly))
        metadata.write("[Application]\nname=" + id.toUtf8() + "\n");
}

inline void build(const QString &home)
{
    struct Entry {
        const char *path;
        qint64 kib;
    };
    static constexpr Entry entries[] = {
        // Developer rows in both cache folders, and one outside them.
        {".cache/pip/http-v2/a/b/wheel", 2400},
        {".cache/yarn/v6/npm-react-18.2.0/package.tgz", 1200},
        {".cache/JetBrains/IntelliJIdea2026.2/index/stubs", 3600},
        {"Library/Caches/Homebrew/downloads/pkg.tar.gz", 1800},
        {"Library/Caches/com.apple.dt.Xcode/index.db", 900},
        {".npm/_cacache/content-v2/sha512/ab", 1400},
        {"Library/Developer/Xcode/DerivedData/Editor-abcdefghijklmnop/Build/app", 2200},
        {"Library/Developer/Xcode/Archives/2026-12-01/Editor.xcarchive/Products/app", 1000},
        // Caches of their own.
        {"Library/Caches/com.spotify.client/Storage/data.bin", 2000},
        {".cache/gstreamer-1.0/registry.x86_64.bin", 200},
        {".cache/fontconfig/a.cache-8", 100},
        // Logs with crash reports inside.
        {"Library/Logs/install.log", 120},
        {"Library/Logs/DiagnosticReports/editor-2026-12-01.crash", 256},
        // A Flatpak application installed nowhere, and an installed one.
        {".var/app/org.example.Gone/data/state.db", 1600},
        {".var/app/org.example.Gone/cache/blob", 700},
        {".var/app/org.gnome.Maps/cache/tiles/osm/12/1.png", 800},
        // What this program writes while it runs.
        {".cache/qtshadercache-x86_64-little_endian-lp64/shader", 400},
    };
    for (const Entry &entry : entries)
        writeFile(home, QString::fromLatin1(entry.path), entry.kib);
    installFlatpak(home + QStringLiteral("/.local/share/flatpak"), QStringLiteral("org.gnome.Maps"));
    const QString own = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (own.startsWith(home + u'/'))
        writeFile(home, own.mid(home.size() + 1) + QStringLiteral("/qmlcache/main.qmlc"), 300);
}

} // namespace OverlapHome
