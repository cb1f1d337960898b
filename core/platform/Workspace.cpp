/*
 * The desktop's own Workspace services and the process-wide switch to a replacement.
 * DesktopWorkspace hands openUrl and revealInFileBrowser to openWith with the xdg-open found by
 * opener(), and openSystemSettings to openSettingsWith with the fixed settings programs. Starting
 * the program and reporting its failure are left to Process::launch. shared() returns an installed
 * override when there is one, else a function-local DesktopWorkspace.
 */
#include "core/platform/Workspace.h"

#include "core/platform/FileNames.h"
#include "core/platform/Process.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>

namespace {

bool isProgram(const QString &path)
{
    // A link to an executable file counts, as QFileInfo follows it; a folder with execute
    // permission does not.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

class DesktopWorkspace final : public Workspace
{
public:
    bool openUrl(const QUrl &url, QObject *context, Failure failed) override
    {
        // An invalid URL returns false before anything starts, and `failed` is never called.
        if (!url.isValid())
            return false;
        return openWith(opener(), url, context, std::move(failed));
    }

    bool revealInFileBrowser(const QString &path, QObject *context, Failure failed) override
    {
        if (path.isEmpty())
            return false;
        // Without a session bus the portable answer is the containing folder.
        const QFileInfo info(path);
        // Only the containing folder is opened: for "/a/b.txt" that is "/a", so the item itself is
        // not selected.
        return openWith(opener(), FileNames::toUrl(info.absolutePath()), context, std::move(failed));
    }

    void openSystemSettings(const QString &page, QObject *context, Failure failed) override
    {
        openSettingsWith(settingsPrograms(), page, context, std::move(failed));
    }
};

// Null means the desktop's services. The acquire load in shared() pairs with the exchange in
// replaceShared, so a replacement installed on one thread is seen fully built on another.
std::atomic<Workspace *> g_override{nullptr};

// A file or an address that nothing opened, as shown.
QString notOpened(const QString &shown)
{
    return QStringLiteral("Could not open \u201c%1\u201d. No application opened it.").arg(shown);
}

} // namespace

Workspace::~Workspace() = default;

QString Workspace::notShownText(const QString &path)
{
    return QStringLiteral("Could not show \u201c%1\u201d in a folder. No file manager opened it.").arg(FileNames::displayName(path));
}

QString Workspace::notOpenedText(const QString &path) { return notOpened(FileNames::displayName(path)); }

QString Workspace::pageNotOpenedText(const QUrl &url) { return notOpened(url.toDisplayString()); }

bool Workspace::openWith(const QString &opener, const QUrl &url, QObject *context, Failure failed)
{
    // When no xdg-open is found, opener() is empty and fails this test, so openUrl returns false
    // without launching.
    if (!isProgram(opener))
        return false;
    // The address as one argument, encoded: no shell, and no byte of a file name lost.
    Process::launch(opener, {QString::fromLatin1(url.toEncoded())}, context, std::move(failed));
    // True means only that a launch was asked for; a later failure reaches `failed` through
    // Process::launch.
    return true;
}

QString Workspace::opener() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

QStringList Workspace::settingsPrograms()
{
    return {QStringLiteral("/usr/bin/gnome-control-center"), QStringLiteral("/usr/bin/systemsettings")};
}

void Workspace::openSettingsWith(const QStringList &programs, const QString &page, QObject *context, Failure failed)
{
    const auto line = [](const QString &why) { return QStringLiteral("Could not open the system settings: %1.").arg(why); };
    // Fixed absolute programs and the page as a single argument: no shell, no command text.
    for (const QString &program : programs) {
        if (isProgram(program)) {
            Process::launch(program, {page}, context, [failed, line](const QString &why) { failed(line(why)); });
            // Only the first installed program is started; if it fails, the later ones are not
            // tried.
            return;
        }
    }
    // Later, as a program's failure is told.
    if (context && failed)
        QTimer::singleShot(0, context, [failed, line] { failed(line(QStringLiteral("no settings program is installed"))); });
}

Workspace &Workspace::shared()
{
    if (Workspace *replacement = g_override.load(std::memory_order_acquire))
        return *replacement;
    // Built on the first call that finds no override, and used from then on.
    static DesktopWorkspace desktop;
    return desktop;
}

Workspace *Workspace::replaceShared(Workspace *replacement)
{
    // Returns the previous override, so ScopedWorkspace can put it back when it ends.
    return g_override.exchange(replacement, std::memory_order_acq_rel);
}
