#include "core/platform/Workspace.h"

#include "core/platform/FileNames.h"
#include "core/platform/Process.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <atomic>

namespace {

class DesktopWorkspace final : public Workspace
{
public:
    bool openUrl(const QUrl &url) override
    {
        if (!url.isValid())
            return false;
        return QDesktopServices::openUrl(url);
    }

    bool revealInFileBrowser(const QString &path) override
    {
        if (path.isEmpty())
            return false;
        // Without a session bus the portable answer is the containing folder.
        const QFileInfo info(path);
        return QDesktopServices::openUrl(FileNames::toUrl(info.absolutePath()));
    }

    void openSystemSettings(const QString &page, QObject *context, SettingsFailure failed) override
    {
        openSettingsWith(settingsPrograms(), page, context, std::move(failed));
    }
};

std::atomic<Workspace *> g_override{nullptr};

} // namespace

Workspace::~Workspace() = default;

QStringList Workspace::settingsPrograms()
{
    return {QStringLiteral("/usr/bin/gnome-control-center"), QStringLiteral("/usr/bin/systemsettings")};
}

void Workspace::openSettingsWith(const QStringList &programs, const QString &page, QObject *context,
                                 SettingsFailure failed)
{
    const auto line = [](const QString &why) { return QStringLiteral("Could not open the system settings: %1.").arg(why); };
    // Fixed absolute programs and the page as a single argument: no shell, no command text.
    for (const QString &program : programs) {
        const QFileInfo info(program);
        if (info.isFile() && info.isExecutable()) {
            Process::launch(program, {page}, context, [failed, line](const QString &why) { failed(line(why)); });
            return;
        }
    }
    // Later, as a program's failure is told.
    QTimer::singleShot(0, context, [failed, line] { failed(line(QStringLiteral("no settings program is installed"))); });
}

Workspace &Workspace::shared()
{
    if (Workspace *replacement = g_override.load(std::memory_order_acquire))
        return *replacement;
    static DesktopWorkspace desktop;
    return desktop;
}

Workspace *Workspace::replaceShared(Workspace *replacement)
{
    return g_override.exchange(replacement, std::memory_order_acq_rel);
}
