#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

class RemovalError;
struct KeptItem;

// One item a clean-up could not remove, and why. `gone`: it was no longer there (another program
// removed or moved it), so nothing of it is left on disk either. `linked`: a folder chosen to go
// had become a link, which a clean-up neither follows nor removes: the link and what it leads to
// are left as they are.
struct RemovalFailure {
    QString path;
    QString message;
    bool gone = false;
    bool linked = false;

    friend bool operator==(const RemovalFailure &, const RemovalFailure &) = default;
};

// What a clean-up did: the bytes it freed and every item it could not remove. Every clean path
// a screen calls returns one, so a partial clean-up is never shown as a plain success.
struct RemovalResult {
    RemovalResult() = default;
    RemovalResult(qint64 freed, QList<RemovalFailure> failed = {}) : bytesFreed(freed), failures(std::move(failed)) {}

    qint64 bytesFreed = 0;
    QList<RemovalFailure> failures; // in the order the clean-up met them
    // Of the items the clean-up removed, what another program had already taken from them since
    // they were listed (a folder emptied in part): the listing's figure minus what was there.
    qint64 bytesAlreadyGone = 0;
    // What is left of each item given (by its path as given) that the clean-up could not remove
    // in full, measured again afterwards; an item the engine did not measure is not here.
    QHash<QString, qint64> remainingSizes;

    bool removedAll() const { return failures.isEmpty(); }
    void addFailure(const QString &path, const QString &message) { failures.append({path, message}); }
    // An item that was no longer there when its turn came: another program removed or moved it.
    void addGone(const QString &path) { failures.append({path, goneMessage(), true}); }
    static QString goneMessage()
    {
        return QStringLiteral("It is no longer there: another program removed or moved it after the scan.");
    }
    // A folder chosen to go that is a link now (swapped after the review): left as it is.
    void addLinked(const QString &path) { failures.append({path, linkedMessage(), false, true}); }
    static QString linkedMessage()
    {
        return QStringLiteral("It is a link now, put in place of the folder after it was listed. A link is not "
                              "followed, so it and what it leads to were left as they are.");
    }
    // An item the clean-up kept because it is in the exclusion list now (it may have been added
    // by another window since the scan): said as the deletion gate says a refusal.
    void addExcluded(const QString &path);
    // An item a removal left where it is on purpose (FileRemover::EntryRemoval::kept,
    // CleanRemoval::RemovalOutcome::kept): named as the removal reached it, with its reason in the
    // deletion layer's words. One kept as the user chose counts among those kept; one kept
    // because the exclusion list could not be read is still on disk, and says why.
    void addKept(const KeptItem &kept);
    // The removal of `path` (as given) failed with `error`: one refused because it kept an
    // excluded item inside is named by that item, as the other clean-ups name it, so that it
    // counts among those kept.
    void addFailure(const QString &path, const RemovalError &error);
    // Whether `path` (as given to the clean-up) is among the failures.
    bool failedAt(const QString &path) const;
    // Whether the item at `path` (as given) is still on disk: a failure that was not already gone.
    bool leftAt(const QString &path) const;
    // Whether something at `path` (as given) or inside it is still on disk.
    bool leftAtOrInside(const QString &path) const;
    // How many failures were already gone (addGone); the rest are still on disk.
    int goneCount() const;
    // How many were left because they are links now (addLinked).
    int linkedCount() const;

    friend bool operator==(const RemovalResult &, const RemovalResult &) = default;
};

Q_DECLARE_METATYPE(RemovalResult)

// Gives each record (with `path` and `size`) that the clean-up measured again its remaining
// size; true when one changed.
template <typename Record>
bool applyRemainingSizes(QList<Record> &records, const RemovalResult &result)
{
    bool changed = false;
    for (Record &record : records) {
        const auto found = result.remainingSizes.constFind(record.path);
        if (found != result.remainingSizes.cend() && *found != record.size) {
            record.size = *found;
            changed = true;
        }
    }
    return changed;
}
