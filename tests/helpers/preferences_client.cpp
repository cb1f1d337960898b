// A second process on the preferences file of the test that starts it: it changes the store
// through the program's own code, as another window of the program would. HOME and the XDG
// folders come from the test (a temporary home); it refuses to run with a home outside the
// temporary folder.
//
//   preferences_client add-exclusions <path prefix> <count>   adds <prefix>0 … <prefix>(count-1)
//   preferences_client record-reclaimed <bytes> <times>       adds to the lifetime total
//   preferences_client set-text <key> <text>
//   preferences_client hold-lock-and-die                      dies holding the store's lock
//   preferences_client hold-lock                              holds the store's lock, says "held",
//                                                             and lets it go when its input ends
//   preferences_client exclusions-unknown                     prints why the excluded folders are not
//                                                             known, as a new launch finds them
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "core/state/AppState.h"
#include "viewmodels/shell/SettingsViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    const QString home = QDir(QDir::homePath()).canonicalPath();
    if (temp.isEmpty() || !home.startsWith(temp + u'/') || !Preferences::shared().storePath().startsWith(QDir::homePath()))
        return fail(QStringLiteral("refusing to run with a home outside the temporary folder: ") + home);

    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("add-exclusions") && args.size() == 3) {
        SettingsViewModel settings;
        settings.loadExclusions();
        for (int i = 0, count = args[2].toInt(); i < count; ++i) {
            if (!settings.addExclusion(args[1] + QString::number(i)))
                return fail(QStringLiteral("not added: ") + args[1] + QString::number(i));
        }
        return 0;
    }
    if (command == QLatin1String("record-reclaimed") && args.size() == 3) {
        for (int i = 0, times = args[2].toInt(); i < times; ++i) {
            if (!AppState::addToLifetimeTotal(args[1].toLongLong()))
                return fail(QStringLiteral("not recorded"));
        }
        return 0;
    }
    if (command == QLatin1String("set-text") && args.size() == 3)
        return Preferences::shared().setValue(args[1], args[2]) ? 0 : fail(QStringLiteral("not stored"));
    if (command == QLatin1String("exclusions-unknown")) {
        QTextStream(stdout) << ExclusionManager::shared().unknownReason().value_or(QString()) << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("hold-lock")) {
        QLockFile lock(Preferences::shared().lockPath());
        if (!lock.tryLock(0))
            return fail(QStringLiteral("the lock is taken"));
        QTextStream(stdout) << "held" << Qt::endl;
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        return 0;
    }
    if (command == QLatin1String("hold-lock-and-die")) {
        QLockFile lock(Preferences::shared().lockPath());
        if (!lock.tryLock(0))
            return fail(QStringLiteral("the lock is taken"));
        ::kill(::getpid(), SIGKILL);
    }
    return fail(QStringLiteral("unknown command"));
}
