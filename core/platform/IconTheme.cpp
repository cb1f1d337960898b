/*
 * Resolves theme icon names to image files by testing fixed paths under each search root, and maps
 * a file to candidate icon names through Qt's MIME database. The search roots live in one
 * function-local list guarded by a mutex. findIconFile takes a copy once per call, so a concurrent
 * setSearchRoots changes only later lookups. Lookups test only whether a path exists and read no
 * theme index.
 */
#include "core/platform/IconTheme.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>

namespace IconTheme {
namespace {

QMutex &rootsMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList &roots()
{
    static QStringList list{QStringLiteral("/usr/share/icons/Adwaita"), QStringLiteral("/usr/share/icons/hicolor")};
    return list;
}

const QStringList &sizeFolders()
{
    static const QStringList sizes{QStringLiteral("512x512"), QStringLiteral("256x256"), QStringLiteral("128x128"),
                                   QStringLiteral("96x96"),   QStringLiteral("64x64"),   QStringLiteral("48x48"),
                                   QStringLiteral("32x32")};
    return sizes;
}

const QStringList &contextFolders()
{
    static const QStringList contexts{QStringLiteral("mimetypes"), QStringLiteral("places"), QStringLiteral("apps"),
                                      QStringLiteral("devices"), QStringLiteral("legacy")};
    return contexts;
}

} // namespace

void setSearchRoots(const QStringList &newRoots)
{
    QMutexLocker lock(&rootsMutex());
    roots() = newRoots;
}

QStringList searchRoots()
{
    QMutexLocker lock(&rootsMutex());
    return roots();
}

QString findIconFile(const QStringList &names, const QStringList &leadingRoots)
{
    const QStringList rootList = leadingRoots + searchRoots();
    for (const QString &name : names) {
        // A name that could leave the theme folder names no icon.
        if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
            continue;
        for (const QString &root : rootList) {
            for (const QString &size : sizeFolders()) {
                for (const QString &context : contextFolders()) {
                    // Size folders run from 512x512 down to 32x32, so the largest PNG wins:
                    // Adwaita/512x512/places/folder.png is taken before
                    // Adwaita/48x48/places/folder.png.
                    const QString candidate = root + u'/' + size + u'/' + context + u'/' + name + QStringLiteral(".png");
                    if (QFileInfo::exists(candidate))
                        return candidate;
                }
            }
            // A scalable SVG is taken only when no size folder of this root holds a PNG for the
            // name, yet before any later root is tried.
            for (const QString &context : contextFolders()) {
                const QString candidate = root + QStringLiteral("/scalable/") + context + u'/' + name + QStringLiteral(".svg");
                if (QFileInfo::exists(candidate))
                    return candidate;
            }
        }
    }
    return {};
}

QStringList iconNamesForFile(const QString &path, bool isDirectory)
{
    if (isDirectory)
        return {QStringLiteral("folder"), QStringLiteral("inode-directory")};
    // MatchExtension judges by the file name alone, so the file's contents are never read.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QStringList names;
    if (type.isValid()) {
        names << type.iconName() << type.genericIconName();
        // Ancestors add the generic icons of parent types, so a type derived from text/plain also
        // offers text-x-generic.
        for (const QString &parent : type.allAncestors())
            names << database.mimeTypeForName(parent).genericIconName();
    }
    names << QStringLiteral("text-x-generic") << QStringLiteral("application-x-generic");
    // removeDuplicates keeps the first occurrence, so the order of preference stays intact and a
    // repeated name costs no extra probes of the disk.
    names.removeDuplicates();
    return names;
}

} // namespace IconTheme
