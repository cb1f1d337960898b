#pragma once

#include "core/services/RemovalResult.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the last clean-up of a screen could not remove, for the screen to show (the shared
// CleanupFailureSheet does): the bytes it did free, and each item left with the reason. A
// clean-up that removed everything shows nothing. Main thread only; owned by a view model.
class CleanupReport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a view model.")
    Q_PROPERTY(bool hasFailures READ hasFailures NOTIFY changed)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY changed)
    Q_PROPERTY(qint64 bytesFreed READ bytesFreed NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // [{path, message}] in the order the clean-up met them.
    Q_PROPERTY(QVariantList failures READ failureValues NOTIFY changed)

public:
    explicit CleanupReport(QObject *parent = nullptr);

    // What the clean-up did with what it took, as the texts say it: "freed" (the default), "moved
    // to the Trash", or "permanently deleted" (a removal that could have gone to the Trash).
    enum class Disposal { freed, movedToTrash, deletedPermanently };
    void setDisposal(Disposal disposal) { m_disposal = disposal; }
    // For clean-ups that move items to the Trash: the texts say "moved" rather than "removed".
    void setMovesToTrash(bool moves) { setDisposal(moves ? Disposal::movedToTrash : Disposal::freed); }

    // Shows what `result` left behind (nothing when it removed everything).
    void report(const RemovalResult &result);
    // A clean-up that gave no result at all: one line saying so.
    void reportNoResult(const QString &what);
    Q_INVOKABLE void dismiss();

    bool hasFailures() const { return !m_result.failures.isEmpty(); }
    int failureCount() const { return int(m_result.failures.size()); }
    qint64 bytesFreed() const { return m_result.bytesFreed; }
    const RemovalResult &result() const { return m_result; }
    // The items still on disk, and apart from them those kept because they are in the exclusion
    // list, the mount points kept, those that were already gone and those left because they are
    // links now: "2 Items Could Not Be Removed", "4 Items Could Not Be Moved to the Trash, 1 Was
    // Already Gone", "1 Excluded Item Was Kept", "1 Mount Point Was Kept", "1 Item Was Already
    // Gone", "1 Item Was Left as a Link".
    QString title() const;
    static QString titleOf(const RemovalResult &result, bool movesToTrash = false);
    // "1 Item Could Not Be Removed", "3 Items Could Not Be Moved to the Trash".
    static QString titleFor(int failureCount, bool movesToTrash = false);
    // "1 Excluded Item Was Kept", "2 Excluded Items Were Kept".
    static QString keptTitle(int count);
    // "1 Mount Point Was Kept", "2 Mount Points Were Kept".
    static QString mountPointsTitle(int count);
    // What was freed or moved, how many items are still on disk and how many were already gone:
    // "544 KB was freed. 1 item could not be removed and is still on disk."
    QString message() const;
    static QString summaryOf(const RemovalResult &result, Disposal disposal = Disposal::freed);
    // "freed", "moved to the Trash" or "permanently deleted".
    static QString disposalText(Disposal disposal);
    // "1 item could not be removed and is still on disk." (moved to the Trash: "…still where it was.")
    static QString stillOnDisk(int count, bool movesToTrash = false);
    // "1 item was already gone." (none: empty)
    static QString alreadyGone(int count);
    // "1 item was kept because it is in the exclusion list." (none: empty)
    static QString keptExcluded(int count);
    // "1 item was kept because another volume is mounted there." (none: empty)
    static QString keptMountPoints(int count);
    // "1 chosen folder is a link now and was left as it is: a link is not followed." (none: empty)
    static QString leftAsLinks(int count);
    // What the clean-up left: the items still on disk, those kept because they are excluded, the
    // mount points kept, those that were already gone and the folders left as links, then, once each, the reasons
    // the items kept while the excluded folders were not known share.
    // "1 item could not be removed and is still on disk. 1 item was already gone."
    static QString leftBehind(const RemovalResult &result, bool movesToTrash = false);

    // What became of an item a clean-up did not take: already gone, left as a link, kept because
    // excluded, a mount point kept, or still on disk for a reason of its own (in that order of
    // precedence).
    enum class Left { gone, linked, keptExcluded, keptMountPoint, stays };
    static Left leftOf(const RemovalFailure &failure);

    // How a clean-up's failures divide: kept because excluded, mount points kept, already gone
    // and left as links apart from the rest, which could not be removed and are still on disk.
    struct Counts {
        int stays = 0;
        int kept = 0;
        int mountPoints = 0;
        int gone = 0;
        int linked = 0;
    };
    static Counts countsOf(const RemovalResult &result);
    // Whether the failure is an item kept because it is in the exclusion list.
    static bool isKeptExcluded(const RemovalFailure &failure);
    // Whether the failure is a mount point kept inside what the clean-up took, with the folders
    // that hold it (FileRemoverError::mountPointProtected): no removal enters another volume.
    static bool isKeptMountPoint(const RemovalFailure &failure);
    // Whether the item stays on purpose, excluded or a mount point: nothing of it failed.
    static bool isKept(const RemovalFailure &failure) { return isKeptExcluded(failure) || isKeptMountPoint(failure); }
    // One item's words as a report lists them: its own, without the reason that every item kept
    // while the excluded folders are not known shares (sharedReasons says it once).
    static QString itemMessage(const QString &path, const QString &message);
    // Those shared reasons, each once, in the order the clean-up met them.
    static QStringList sharedReasons(const RemovalResult &result);
    QVariantList failureValues() const;

signals:
    void changed();

private:
    bool movesToTrash() const { return m_disposal == Disposal::movedToTrash; }

    RemovalResult m_result;
    Disposal m_disposal = Disposal::freed;
};
