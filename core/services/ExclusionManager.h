#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The process-wide list of paths that walks skip and removals refuse: the protected system
// locations followed by the user's folders from the "customExclusionsJSON" preference. The
// preference is re-read at every test (as stored at that moment, whichever instance of the
// program wrote it) and the list rebuilt only when its text changed.
// The user's folders may be unknown: the preferences file could not be read (then it is kept
// aside at once, and the new store records that until the user chooses to go on with an empty
// list), something on the way hides it (a link that leads nowhere: named, never moved, and the
// list is known again once it is put right), or the stored list is in a form that cannot be read. An unknown list is never taken for
// an empty one: unknownReason() says why, and the removal gate refuses every removal meanwhile.
// Thread-safe: one lock guards the cache; matching runs on a snapshot outside it.
class ExclusionManager
{
public:
    static ExclusionManager &shared();

    static const QStringList &protectedPaths();
    static QString preferenceKey() { return QStringLiteral("customExclusionsJSON"); }

    bool isExcluded(const QUrl &url);
    bool isExcluded(const QString &path);
    // For callers that already hold a standardised path.
    bool isExcludedStandardized(const QString &standardizedPath);
    // Only the user's folders: the protected locations guard removals, and measuring walks
    // still count them.
    bool isUserExcluded(const QString &path);
    // The user's folders, standardised, as stored now: for a walk that tests many entries
    // against the list as it was when the walk started (with `matches`).
    QStringList userExclusionSnapshot() { return snapshot(true); }
    // Every entry, the protected locations included, standardised, as stored now.
    QStringList exclusionSnapshot() { return snapshot(); }
    // The matching rule: `standardizedPath` is an entry or lies inside one.
    static bool matches(const QStringList &entries, const QString &standardizedPath);
    // The entries, standardised and the protected locations among them, that lie strictly inside
    // `path`: what a removal of `path` keeps, so what measuring it as an offer leaves out.
    QStringList entriesInside(const QString &path);
    static QStringList entriesInside(const QStringList &entries, const QString &standardizedPath);

    // Why the user's folders are not known now, as a sentence naming the file; absent when they
    // are (an empty list included).
    std::optional<QString> unknownReason();

    QStringList userExclusions();
    QStringList allExclusions();

    // Decodes a JSON array of strings; anything else gives an empty list.
    static QStringList decodeEntries(const QString &json);
    // The same, telling an unreadable text (nothing) from an empty list.
    static std::optional<QStringList> decodeEntryList(const QString &json);
    // The stored form: a compact JSON array with every "/" written as "\/".
    static QString encodeEntries(const QStringList &entries);

private:
    ExclusionManager();
    void rebuild();
    void reloadIfNeeded(); // the lock is held by the caller
    void buildFromTextLocked(const QString &text);
    void readStoredLocked();
    // The standardised entries; with `userOnly`, the user's folders alone.
    QStringList snapshot(bool userOnly = false);

    QMutex lock;
    QString cachedCustomExclusionsJSON;
    QString cachedSource; // the stored value and the store's state the cache was built from
    std::optional<QString> cachedUnknownReason;
    QStringList cachedStandardizedPaths;
    QStringList cachedUserPaths; // the standardised user paths alone
    quint64 seenPreferenceRevision = 0;
};
