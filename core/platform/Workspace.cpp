#include "core/platform/Workspace.h"

#include "core/platform/FileNames.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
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

    bool openSystemSettings(const QString &page) override
    {
        // Fixed absolute programs and the page as a single argument: no shell, no command text.
        static const char *const programs[] = {"/usr/bin/gnome-control-center", "/usr/bin/systemsettings"};
        for (const char *program : programs) {
            const QString path = QString::fromLatin1(program);
            if (QFileInfo(path).isExecutable())
                return QProcess::startDetached(path, {page});
        }
        return false;
    }
};

std::atomic<Workspace *> g_override{nullptr};

} // namespace

Workspace::~Workspace() = default;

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
