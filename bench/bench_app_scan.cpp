// Measures the application scan over a synthetic applications folder and home: many bundles of
// many small files with their icons, their Library leftovers, launch agents, group containers
// and orphan folders. Compares the parallel scan with loading the same bundles one by one.
#include "bench/BenchSupport.h"
#include "core/engines/AppUninstaller.h"
#include "core/services/AppIconLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <cstdio>

namespace {

// Makes `dir` with its parents and writes `count` files f0, f1… each of `bytes` copies of 'x'; a
// file that cannot be opened is skipped.
void writeFiles(const QString &dir, int count, int bytes)
{
    QDir().mkpath(dir);
    const QByteArray payload(bytes, 'x');
    for (int i = 0; i < count; ++i) {
        QFile file(QStringLiteral("%1/f%2").arg(dir).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(payload);
    }
}

// The parent folder is made first, so a path deep inside a new bundle works.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

} // namespace

int main(int argc, char **argv)
{
    const Bench::TempHome home;
    if (!home.isValid())
        return 2;
    // Nothing of the real user's is read: preferences, exclusions and icons follow this home.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Each bundle gets 8 Frameworks folders of 400 / 8 = 50 files of 2000 bytes, 800,000 bytes per
    // bundle.
    const int bundles = 240;
    const int filesPerBundle = 400;
    const QString applications = home.path() + QStringLiteral("/Applications");
    const QString library = home.path() + QStringLiteral("/Library");
    QImage icon(512, 512, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);

    QElapsedTimer timer;
    timer.start();
    for (int b = 0; b < bundles; ++b) {
        const QString id = QStringLiteral("com.bench.app%1").arg(b);
        const QString bundle = QStringLiteral("%1/App %2.app").arg(applications).arg(b);
        // The leftovers written below are named after the identifier com.bench.app<b> given here.
        writeText(bundle + QStringLiteral("/Contents/Info.plist"),
                  QStringLiteral("<plist><dict><key>CFBundleIdentifier</key><string>%1</string>"
                                 "<key>CFBundleName</key><string>App %2</string>"
                                 "<key>CFBundleIconFile</key><string>AppIcon.png</string></dict></plist>")
                      .arg(id)
                      .arg(b)
                      .toUtf8());
        QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
        icon.save(bundle + QStringLiteral("/Contents/Resources/AppIcon.png"));
        for (int d = 0; d < 8; ++d)
            writeFiles(QStringLiteral("%1/Contents/Frameworks/F%2").arg(bundle).arg(d), filesPerBundle / 8, 2000);
        writeFiles(library + QStringLiteral("/Application Support/") + id, 40, 1000);
        writeFiles(library + QStringLiteral("/Caches/") + id, 40, 1000);
        writeText(library + QStringLiteral("/Preferences/") + id + QStringLiteral(".plist"), "<plist/>");
        writeText(library + QStringLiteral("/LaunchAgents/") + id + QStringLiteral(".agent.plist"), "<plist/>");
        writeFiles(library + QStringLiteral("/Group Containers/TEAM.") + id, 5, 1000);
    }
    // Orphans: 60 folders Gone0…Gone59, matching no bundle's identifier, each of 300 files of 2000
    // bytes, 36,000,000 bytes in all.
    for (int o = 0; o < 60; ++o)
        writeFiles(QStringLiteral("%1/Application Support/Gone%2").arg(library).arg(o), 300, 2000);
    std::printf("fixture: %d bundles of %d files, leftovers in 5 places each, 60 orphans, built in %lld ms\n", bundles,
                filesPerBundle, static_cast<long long>(timer.elapsed()));

    // Points the system launch agents at a folder inside the temporary home, which is never made,
    // instead of any folder outside it.
    const QString agents = home.path() + QStringLiteral("/MachineLaunchAgents");
    AppUninstallerOptions options;
    options.systemLaunchAgentsFolder = agents;
    AppUninstaller engine(home.path(), QStringList{applications}, options);
    for (int round = 0; round < 3; ++round) {
        // Cleared before each timing, so neither pass finds icons that the other one loaded.
        AppIconLoader::clearCache();
        timer.restart();
        // result() blocks until the scan's future finishes, so the time covers the whole parallel
        // scan.
        const QList<InstalledApp> found = engine.scanApplications().result();
        const qint64 parallelMs = timer.elapsed();
        qint64 leftovers = 0;
        for (const InstalledApp &record : found)
            leftovers += record.leftoverSize();

        AppIconLoader::clearCache();
        timer.restart();
        int loaded = 0;
        // One by one: each *.app folder is loaded in turn, and only those that give a record are
        // counted.
        for (const QString &name : QDir(applications).entryList({QStringLiteral("*.app")}, QDir::Dirs))
            loaded += engine.loadInstalledApp(applications + u'/' + name).has_value() ? 1 : 0;
        const qint64 serialMs = timer.elapsed();

        // idealThreadCount is what the machine offers, printed for comparison; it is not read from
        // the engine.
        std::printf("round %d: scan %lld ms (%lld records, %lld leftover bytes) on %d threads; one by one %lld ms (%d apps)\n",
                    round + 1, static_cast<long long>(parallelMs), static_cast<long long>(found.size()),
                    static_cast<long long>(leftovers), QThread::idealThreadCount(), static_cast<long long>(serialMs),
                    loaded);
    }
    return 0;
}
