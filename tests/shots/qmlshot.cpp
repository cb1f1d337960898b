// Renders a QML file to a PNG offscreen, so that screens can be looked at.
//   qmlshot [--module] [--pref key=value]... [--eval js]... <file.qml> <out.png> [width height]
// With --module, the file is taken from the compiled-in Tallowbracken module (e.g. Main.qml);
// otherwise it is a QML file on disk, usually a fixture that imports Tallowbracken and shows
// one component with sample data. A root Window is grabbed as it is; any other root item is
// placed in a window of the given size (default 1100 by 720). --pref stores a preference before
// anything loads ("true"/"false" store Booleans, whole numbers integers, anything else text);
// --eval runs a script in the root object's scope once it is created.
#include "core/services/Preferences.h"

#include <QDir>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "tests/shots/fixtures/AppUninstallerFixture.h"
#include "tests/shots/fixtures/CacheFixture.h"
#include "tests/shots/fixtures/DeveloperFixture.h"
#include "tests/shots/fixtures/LargeFilesFixture.h"
#include "tests/shots/fixtures/DuplicateFixture.h"
#include "tests/shots/fixtures/ShellStateFixture.h"
#include "tests/shots/fixtures/SmartCleanFixture.h"
#include "tests/shots/fixtures/MaintenanceFixture.h"
#include "tests/shots/fixtures/SpaceLensFixture.h"
#include "tests/shots/fixtures/TrashFixture.h"
#include "tests/support/FakeWorkspace.h"
#include "viewmodels/shared/IconImageProvider.h"

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screens rendered for a look never read the real user's folders.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("TALLOWBRACKEN_SHOT_KEEP_HOME")) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/.cache")));
    }
    // Nor do they open anything on the desktop.
    FakeWorkspace workspace;
    ScopedWorkspace installedWorkspace(workspace);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    bool fromModule = false;
    QStringList scripts;
    Preferences::shared().reload();
    // A shot never asks the network: the background update check counts as just done.
    Preferences::shared().setValue(QStringLiteral("lastBackgroundUpdateCheckTimestamp"), QDateTime::currentDateTime());
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--module")) {
            fromModule = true;
        } else if (option == QLatin1String("--eval") && !args.isEmpty()) {
            scripts.append(args.takeFirst());
        } else if (option == QLatin1String("--pref") && !args.isEmpty()) {
            const QString setting = args.takeFirst();
            const qsizetype eq = setting.indexOf(u'=');
            if (eq <= 0) {
                std::fprintf(stderr, "--pref takes key=value\n");
                return 2;
            }
            const QString key = setting.left(eq);
            const QString value = setting.mid(eq + 1);
            bool isNumber = false;
            const qint64 number = value.toLongLong(&isNumber);
            if (value == QLatin1String("true") || value == QLatin1String("false"))
                Preferences::shared().setValue(key, value == QLatin1String("true"));
            else if (isNumber)
                Preferences::shared().setValue(key, number);
            else
                Preferences::shared().setValue(key, value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qmlshot [--module] <file.qml> <out.png> [width height]\n");
        return 2;
    }
    const QUrl source = fromModule ? QUrl(QStringLiteral("qrc:/qt/qml/Tallowbracken/") + args.at(0))
                                   : QUrl::fromLocalFile(QFileInfo(args.at(0)).absoluteFilePath());
    const QString output = args.at(1);
    const int width = args.size() >= 4 ? args.at(2).toInt() : 1100;
    const int height = args.size() >= 4 ? args.at(3).toInt() : 720;

    AppUninstallerFixture::registerType();
    CacheFixture::registerType();
    DeveloperFixture::registerType();
    LargeFilesFixture::registerType();
    DuplicateFixture::registerType();
    ShellStateFixture::registerType();
    SmartCleanFixture::registerType();
    SpaceLensFixture::registerType();
    MaintenanceFixture::registerType();
    TrashFixture::registerType();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    IconImageProvider::install(&engine);
    QQmlComponent component(&engine, source);
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject *root = component.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    for (const QString &script : scripts) {
        QQmlExpression expression(engine.rootContext(), root, script);
        expression.evaluate();
        if (expression.hasError()) {
            std::fprintf(stderr, "%s\n", qPrintable(expression.error().toString()));
            return 1;
        }
    }

    QQuickWindow *window = qobject_cast<QQuickWindow *>(root);
    std::unique_ptr<QQuickWindow> ownWindow;
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(root);
        if (!item) {
            std::fprintf(stderr, "root object is neither a Window nor an Item\n");
            return 1;
        }
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->resize(width, height);
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(width, height));
        window->setColor(Qt::white);
    } else if (args.size() >= 4) {
        window->resize(width, height);
    }
    window->show();

    // Let bindings, loaders and short animations settle before the grab.
    const int settleMs = qEnvironmentVariableIntValue("TALLOWBRACKEN_SHOT_DELAY_MS");
    QTimer::singleShot(settleMs > 0 ? settleMs : 600, &app, [&] {
        const QImage image = window->grabWindow();
        QDir().mkpath(QFileInfo(output).absolutePath());
        if (image.isNull() || !image.save(output)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(output));
            app.exit(1);
            return;
        }
        std::printf("%s (%dx%d)\n", qPrintable(output), image.width(), image.height());
        app.exit(0);
    });
    const int rc = app.exec();
    delete root;
    return rc;
}
