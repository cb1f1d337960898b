/*
 * Tracks whether the process can read protected locations by trying the probe's paths in order,
 * and runs the two access buttons. Each button call bumps a request counter and gives the
 * workspace a failure callback bound to that number, so only the latest request can set
 * openFailure; closing the prompt or onboarding bumps it too. Every use of the probe's four
 * functions allows for an empty one.
 */
#include "core/services/PermissionMonitor.h"
#include "core/platform/FileNames.h"

#include "core/platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

namespace {

// O_NONBLOCK keeps a FIFO among the paths from hanging the open; only whether open succeeds
// matters, so the descriptor is closed straight away.
bool openReadOnly(const QString &path)
{
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Only the act of reading each folder matters; the entry list is discarded.
void listAndDiscard(const QString &path)
{
    (void)QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString dataHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = Paths::homePath() + QStringLiteral("/.local/share");
    return base;
}

} // namespace

PermissionMonitor::Probe PermissionMonitor::Probe::system()
{
    return Probe{&openReadOnly, &listAndDiscard, &PermissionMonitor::defaultProbePaths,
                 &PermissionMonitor::defaultPrivacyFolders};
}

PermissionMonitor::PermissionMonitor(Probe probe, Workspace *workspace, QObject *parent)
    : QObject(parent)
    , m_probe(std::move(probe))
    , m_workspace(workspace)
{
}

QStringList PermissionMonitor::defaultProbePaths()
{
    return {dataHome() + QStringLiteral("/Trash"), Paths::homePath()};
}

QStringList PermissionMonitor::defaultPrivacyFolders()
{
    const QString home = Paths::homePath();
    return {home + QStringLiteral("/Desktop"), home + QStringLiteral("/Documents"), home + QStringLiteral("/Downloads"),
            dataHome() + QStringLiteral("/Trash/files"), home + QStringLiteral("/.cache")};
}

QString PermissionMonitor::settingsPage() { return QStringLiteral("privacy"); }

Workspace &PermissionMonitor::workspace() const
{
    // When no workspace is given at construction, the shared one is used.
    return m_workspace ? *m_workspace : Workspace::shared();
}

void PermissionMonitor::setHasDismissedPrompt(bool value)
{
    if (m_hasDismissedPrompt == value)
        return;
    m_hasDismissedPrompt = value;
    emit hasDismissedPromptChanged();
}

void PermissionMonitor::setIsShowingOnboarding(bool value)
{
    if (m_isShowingOnboarding == value)
        return;
    m_isShowingOnboarding = value;
    // Closing the sheet drops any failure line and any answer still pending for its request.
    if (!value)
        forgetOpenRequest();
    emit isShowingOnboardingChanged();
}

void PermissionMonitor::setShowFDAPrompt(bool value)
{
    if (m_showFDAPrompt == value)
        return;
    m_showFDAPrompt = value;
    if (!value)
        forgetOpenRequest();
    emit showFDAPromptChanged();
}

quint64 PermissionMonitor::forgetOpenRequest()
{
    setOpenFailure({});
    // Bumping the counter outdates every failure callback made for earlier requests.
    return ++m_openRequest;
}

Workspace::Failure PermissionMonitor::failureOf(quint64 request)
{
    return [this, request](const QString &failure) {
        // For example, a failure answered for request 3 after request 4 began is dropped.
        if (request == m_openRequest)
            setOpenFailure(FileNames::displayName(failure));
    };
}

void PermissionMonitor::setOpenFailure(const QString &failure)
{
    if (failure == m_openFailure)
        return;
    m_openFailure = failure;
    emit openFailureChanged();
}

void PermissionMonitor::checkFullDiskAccess()
{
    bool granted = false;
    const QStringList paths = m_probe.probePaths ? m_probe.probePaths() : QStringList{};
    for (const QString &path : paths) {
        if (m_probe.openForReading && m_probe.openForReading(path)) {
            granted = true;
            break;
        }
    }
    // Notifies only when the outcome flips; one openable path is enough.
    if (granted == m_hasFullDiskAccess)
        return;
    m_hasFullDiskAccess = granted;
    emit hasFullDiskAccessChanged();
}

void PermissionMonitor::registerInPrivacyList()
{
    if (!m_probe.listFolder || !m_probe.privacyFolders)
        return;
    for (const QString &folder : m_probe.privacyFolders())
        m_probe.listFolder(folder);
}

void PermissionMonitor::openFullDiskAccessSettings()
{
    registerInPrivacyList();
    // The folders are listed before the page opens, and forgetOpenRequest runs before the call so
    // its failure callback carries the new number.
    workspace().openSystemSettings(settingsPage(), this, failureOf(forgetOpenRequest()));
}

void PermissionMonitor::revealAppInFinder()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString words = Workspace::notShownText(program);
    // A false return and a later failure both report the same notShownText line, through the same
    // request-bound callback.
    const Workspace::Failure failed = failureOf(forgetOpenRequest());
    // The file manager's own words stay with it: the line says what the screens' notice says.
    if (!workspace().revealInFileBrowser(program, this, [failed, words](const QString &) { failed(words); }))
        failed(words);
}
