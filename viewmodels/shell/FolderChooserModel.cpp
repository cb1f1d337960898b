/*
 * Backs a folder chooser: setFolder cleans a path, checks with stat that it is a folder, lists its
 * subfolders and drops any picked child, so the shown folder and its listing change together. The
 * chosen folder is the picked child when one is set, otherwise the shown folder. Typed text goes
 * through resolve, which reads "~", "~/…", absolute and relative forms, before openTyped opens it;
 * goUp cuts the path at its last slash.
 */
#include "viewmodels/shell/FolderChooserModel.h"

#include "core/platform/FileNames.h"

#include <QDir>
#include <algorithm>
#include <optional>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool isFolder(const QString &path)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder; an empty path is refused
    // before any call.
    return !path.isEmpty() && ::stat(FileNames::encode(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names of the folders inside `path` (a link to a folder counts), sorted as people read them;
// absent when the folder cannot be read.
std::optional<QStringList> listSubfolders(const QString &path)
{
    QStringList names;
    DIR *dir = ::opendir(FileNames::encode(path).constData());
    if (!dir)
        return std::nullopt;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // fstatat with flags 0 looks the name up in the open directory and follows links, which is
        // why a link to a folder is listed.
        if (::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
            names.append(FileNames::decode(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        // Names equal but for case fall back to exact order, so the sort is strict: "A" comes
        // before "a".
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

FolderChooserModel::FolderChooserModel(QObject *parent)
    : QObject(parent)
{
    showHome();
}

void FolderChooserModel::showHome()
{
    setFolder(QDir::homePath());
}

void FolderChooserModel::setFolder(const QString &path)
{
    const QString cleaned = QDir::cleanPath(path);
    if (!isFolder(cleaned))
        return;
    m_folder = cleaned;
    const std::optional<QStringList> listed = listSubfolders(cleaned);
    m_subfolders = listed.value_or(QStringList());
    // A folder that cannot be read still opens, shown with no subfolders and m_readable false.
    m_readable = listed.has_value();
    emit folderChanged();
    if (!m_picked.isEmpty()) {
        m_picked.clear();
        emit pickedChanged();
    }
    emit choiceChanged();
}

void FolderChooserModel::setPicked(const QString &path)
{
    if (path == m_picked)
        return;
    m_picked = path;
    emit pickedChanged();
    emit choiceChanged();
}

QString FolderChooserModel::chosenFolder() const
{
    return m_picked.isEmpty() ? m_folder : m_picked;
}

bool FolderChooserModel::canChoose() const
{
    return isFolder(chosenFolder());
}

QString FolderChooserModel::folderDisplayName() const
{
    return FileNames::displayName(m_folder);
}

bool FolderChooserModel::openTyped(const QString &text)
{
    const QString path = resolve(text, m_folder, QDir::homePath());
    if (!isFolder(path))
        return false;
    setFolder(path);
    return true;
}

void FolderChooserModel::goUp()
{
    if (!canGoUp())
        return;
    const qsizetype slash = m_folder.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, as in "/Users", means the parent is the root.
    setFolder(slash <= 0 ? QStringLiteral("/") : m_folder.left(slash));
}

QString FolderChooserModel::childPath(const QString &name) const
{
    return QDir::cleanPath(m_folder + QLatin1Char('/') + name);
}

QString FolderChooserModel::displayName(const QString &path) const
{
    return FileNames::displayName(path);
}

QString FolderChooserModel::resolve(const QString &text, const QString &folder, const QString &home)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QString();
    if (typed == QLatin1String("~"))
        return QDir::cleanPath(home);
    if (typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(home + typed.mid(1));
    if (typed.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(typed);
    // Anything else is relative to the shown folder: "src/.." typed in "/tmp" cleans to "/tmp".
    return QDir::cleanPath(folder + QLatin1Char('/') + typed);
}
