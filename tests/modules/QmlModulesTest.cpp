// Every QML module the application imports must be installed: a missing one is only reported
// when the file that imports it loads. These tests compile every QML file of the application in a
// real engine and fail on any import that does not resolve, and check that what the program loads
// comes from the packages its Debian package depends on.
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMetaMethod>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

const QString moduleFolder = QStringLiteral(":/qt/qml/Tallowbracken");

// Collects what the engine prints while it is installed.
class MessageCapture
{
public:
    MessageCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList missingModules() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages.filter(QRegularExpression(QStringLiteral("module \"[^\"]+\" is not installed")));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current) {
            QMutexLocker lock(&s_current->m_mutex);
            s_current->m_messages.append(message);
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

QStringList applicationQmlFiles()
{
    QStringList files;
    QDirIterator it(moduleFolder, {QStringLiteral("*.qml")}, QDir::Files);
    while (it.hasNext())
        files.append(it.next().mid(moduleFolder.size() + 1));
    files.sort();
    return files;
}

QString sourceOf(const QString &file)
{
    QFile source(moduleFolder + QLatin1Char('/') + file);
    return source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
}

class QmlModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // As the application does before its first engine.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void SetUp() override { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    TempHome home;
    MessageCapture messages;
    QQmlEngine engine;
};

TEST_F(QmlModules, EveryApplicationFileLoads)
{
    const QStringList files = applicationQmlFiles();
    ASSERT_TRUE(files.contains(QStringLiteral("Main.qml"))) << "the application's QML files are compiled in";
    for (const QString &file : files) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/") + file));
        EXPECT_TRUE(component.isReady()) << file.toStdString() << ": " << component.errorString().toStdString();
    }
    EXPECT_EQ(messages.missingModules(), QStringList());
}

// Qt's own dialogs draw with the desktop's palette whatever the appearance, and load modules of
// their own when they open: the application's choosers are its own sheets (FolderChooserSheet),
// which follow the appearance and dim the window behind them.
TEST(QmlDialogs, TheApplicationUsesItsOwnSheetsNotQtsDialogs)
{
    QStringList declaring;
    for (const QString &file : applicationQmlFiles()) {
        if (sourceOf(file).contains(QRegularExpression(QStringLiteral("^import QtQuick\\.Dialogs\\b"),
                                                       QRegularExpression::MultilineOption)))
            declaring.append(file);
    }
    EXPECT_EQ(declaring, QStringList());
}

// The style's tooltip is a white box with black text in either appearance: every tooltip of the
// application is its own DesignToolTip, which follows it (a bare ToolTip, an attached one or the
// template anywhere else is named here).
TEST(QmlTooltips, EveryTooltipIsTheDesignsOwn)
{
    static const QRegularExpression styleToolTip(QStringLiteral("(?<![\\w.])(?:[A-Za-z_]\\w*\\.)?ToolTip\\b"));
    QStringList declaring;
    for (const QString &file : applicationQmlFiles()) {
        if (file != QLatin1String("DesignToolTip.qml") && sourceOf(file).contains(styleToolTip))
            declaring.append(file);
    }
    EXPECT_EQ(declaring, QStringList());
}

// The modules found above are installed on this machine, which says nothing of whether the
// program's package brings them: scripts/runtime-packages names what the installed program
// needs. Every module the application imports (and what those import in their qmldir files), and
// every module whose plugin Qt loaded for the application's files, comes from a
// package on that list.
QSet<QString> runtimePackages()
{
    QFile list(QStringLiteral(TALLOWBRACKEN_SOURCE_DIR "/scripts/runtime-packages"));
    QSet<QString> packages;
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return packages;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!name.isEmpty())
            packages.insert(name);
    }
    return packages;
}

// The Debian package that installed `file`, or an empty text.
QString owningPackage(const QString &file)
{
    QProcess query;
    query.start(QStringLiteral("/usr/bin/dpkg-query"), {QStringLiteral("-S"), file});
    if (!query.waitForFinished(60000) || query.exitCode() != 0)
        return {};
    for (const QByteArray &line : query.readAllStandardOutput().split('\n')) {
        if (line.startsWith("diversion ") || !line.contains(": "))
            continue;
        // "package:arch: path", or "package: path"
        return QString::fromUtf8(line.left(line.indexOf(": "))).section(QLatin1Char(':'), 0, 0);
    }
    return {};
}

QStringList importedModules(const QString &source)
{
    static const QRegularExpression import(QStringLiteral("^import\\s+([A-Za-z_][\\w.]*)"),
                                           QRegularExpression::MultilineOption);
    QStringList modules;
    for (auto it = import.globalMatch(source); it.hasNext();)
        modules.append(it.next().captured(1));
    return modules;
}

// The installed modules' folders (each with its qmldir): the modules the application's files
// import, and what each module's qmldir imports in turn.
QSet<QString> importedModuleFolders(const QString &qmlFolder)
{
    QStringList pending;
    for (const QString &file : applicationQmlFiles())
        pending += importedModules(sourceOf(file));
    QSet<QString> folders;
    while (!pending.isEmpty()) {
        const QString module = pending.takeLast();
        if (module == QLatin1String("Tallowbracken") || module.startsWith(QLatin1String("Tallowbracken.")))
            continue;
        const QString folder = qmlFolder + QLatin1Char('/') + QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
        if (folders.contains(folder) || !QFileInfo::exists(folder + QStringLiteral("/qmldir")))
            continue;
        folders.insert(folder);
        QFile qmldir(folder + QStringLiteral("/qmldir"));
        if (qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
            pending += importedModules(QString::fromUtf8(qmldir.readAll()));
    }
    return folders;
}

// The folders of the QML modules whose plugins this process has loaded.
QSet<QString> loadedModuleFolders(const QString &qmlFolder)
{
    QSet<QString> folders;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return folders;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf(QFile::encodeName(qmlFolder + QLatin1Char('/')));
        if (at >= 0)
            folders.insert(QFileInfo(QFile::decodeName(line.mid(at))).absolutePath());
    }
    return folders;
}

TEST_F(QmlModules, EveryModuleTheApplicationLoadsComesFromARuntimePackage)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/dpkg-query")))
        GTEST_SKIP() << "no dpkg-query: the modules' packages cannot be told";
    const QSet<QString> listed = runtimePackages();
    ASSERT_FALSE(listed.isEmpty()) << "scripts/runtime-packages is read";

    // Qt loads a module's plugin the first time a file imports it.
    for (const QString &file : applicationQmlFiles())
        QQmlComponent(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/") + file));

    const QString qmlFolder = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    const QSet<QString> imported = importedModuleFolders(qmlFolder);
    const QSet<QString> loaded = loadedModuleFolders(qmlFolder);
    EXPECT_TRUE(imported.contains(qmlFolder + QStringLiteral("/QtQuick"))) << "the imports are found";
    QStringList folders = (imported | loaded).values();
    folders.sort();
    for (const QString &folder : folders) {
        const QString package = owningPackage(folder + QStringLiteral("/qmldir"));
        if (package.isEmpty())
            continue; // a module of a Qt that no package installed
        EXPECT_TRUE(listed.contains(package))
            << package.toStdString() << " (" << folder.toStdString() << ") is missing from scripts/runtime-packages";
    }
}

} // namespace
