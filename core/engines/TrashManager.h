#pragma once

#include "core/models/FileItem.h"
#include "core/services/FileRemover.h"
#include "core/services/RemovalResult.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <sys/types.h>
#include <unistd.h>

// Lists the top-level entries of the user's Trash folders (the home Trash first, then the
// per-user Trash folder of every mounted volume) and deletes chosen entries for good through
// FileRemover, never a whole Trash folder and nothing that is not a top-level entry of one of
// the Trash folders it lists. Entry sizes count allocated space and never follow
// a link; the date an entry was trashed comes from its .trashinfo.
// Threading: the operations run one at a time on the manager's own worker thread and hand back
// futures; the destructor waits for the running one. An unreadable folder or entry is left
// out; each failed deletion prints one line, is reported in the result and costs only its own
// bytes.
class TrashManager
{
public:
    // The mount points whose Trash folders are listed.
    using VolumeLister = std::function<QStringList()>;

    static VolumeLister realVolumes();

    explicit TrashManager(VolumeLister volumes = realVolumes(), FileRemover::Backend backend = {},
                          uid_t userId = ::getuid());
    ~TrashManager();
    TrashManager(const TrashManager &) = delete;
    TrashManager &operator=(const TrashManager &) = delete;

    QFuture<QList<FileItem>> listTrashItems();
    // The bytes freed (the listed size of every entry that is gone afterwards, also one that
    // had vanished before) and each entry that could not be deleted. A path that is not an entry
    // of a listed Trash folder's "files" is refused with one printed line and reported.
    QFuture<RemovalResult> deleteItems(const QList<FileItem> &items);

    // The folders whose entries are listed, in listing order (the home Trash first): the
    // "files" folder of each Trash folder, each once even when two mount points show it.
    QStringList trashFolders() const;

    // The top-level entries of one "files" folder, dated from the "info" folder beside it.
    static QList<FileItem> scanTrashFolder(const QString &filesFolder);
    // A folder's size: the allocated size of everything inside it, without hidden entries and
    // without the contents of packages inside it; a file's logical size; 0 when missing.
    static qint64 itemSize(const QString &path);

private:
    QList<FileItem> listNow() const;
    RemovalResult deleteNow(const QList<FileItem> &items) const;

    VolumeLister m_volumes;
    FileRemover::Backend m_backend;
    uid_t m_userId;
    SerialQueue m_pool; // listings and deletions never overlap
};
