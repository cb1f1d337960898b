/*
 * Keeps a cached, mutex-guarded list of exclusions built from the protected system paths and the
 * user's list stored in Preferences, and records why the user's list is unknown when the store or
 * the stored value cannot be read. Each public query takes the lock and calls reloadIfNeeded,
 * which rereads the store only when the Preferences revision moved. readStoredLocked then rebuilds
 * the cache only when readStored's source signature differs from the cached one. Matching runs on
 * a copied snapshot after the lock is released, and the raw stored text is kept so that
 * userExclusions and allExclusions can decode it again.
 */
#include "core/services/ExclusionManager.h"

#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"
#include "core/services/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Appended to the kept-aside, damaged and unreadable-list messages; the hidden-store message says
// on its own when removals resume.
const QString goOnWords = QStringLiteral(
    " Nothing is removed until they are known again, or until you choose to go on with an empty list in "
    "Settings, Exclusions.");

// What the user's folders are stored as now: the text, and why it cannot be taken as a list.
struct Stored {
    // Empty whenever the store itself is damaged; when the stored value is unreadable it holds
    // that value, and buildFromTextLocked then decodes it to an empty user list.
    QString text;
    std::optional<QString> unknown;
    // Always non-empty ("aside:", "hidden:", "damaged:", "absent" or "value:" with type id and
    // text), so a cache whose cachedSource is still empty is always built on its first read.
    QString source; // the inputs, to tell whether anything changed
};

// Checks run in a fixed order: a damaged store kept aside, then hidden, then otherwise damaged,
// and only then the stored value.
Stored readStored()
{
    Preferences &preferences = Preferences::shared();
    // When the damage is not yet kept aside, keepDamagedAside runs and the damage is queried again
    // so the message can name the aside copy; if that does not succeed, the hidden or damaged
    // branch answers instead.
    std::optional<Preferences::Damage> damage = preferences.damage();
    // Kept aside at once, so that the user finds the damaged copy where the words say it is.
    if (damage && damage->keptAside.isEmpty() && preferences.keepDamagedAside())
        damage = preferences.damage();
    if (damage && !damage->keptAside.isEmpty())
        return {{},
                QStringLiteral("The stored preferences could not be read, so the excluded folders are not known; "
                               "the damaged file is kept as ")
                    + FileNames::displayName(damage->keptAside) + u'.' + goOnWords,
                QStringLiteral("aside:") + damage->keptAside};
    if (damage && damage->hidden)
        return {{},
                QStringLiteral("The stored preferences in ") + FileNames::displayName(damage->storePath)
                    + QStringLiteral(" cannot be reached: ") + damage->reason
                    + QStringLiteral(". The excluded folders are not known, so nothing is removed until the "
                                     "preferences can be reached again."),
                QStringLiteral("hidden:") + damage->reason};
    if (damage)
        return {{},
                QStringLiteral("The stored preferences in ") + FileNames::displayName(damage->storePath)
                    + QStringLiteral(" could not be read (") + damage->reason
                    + QStringLiteral("), so the excluded folders are not known.") + goOnWords,
                QStringLiteral("damaged:") + damage->reason};
    // An absent value is a known, empty list: the empty text fails JSON parsing and decodeEntries
    // turns that into no entries.
    const QVariant value = preferences.value(ExclusionManager::preferenceKey());
    if (!value.isValid())
        return {{}, std::nullopt, QStringLiteral("absent")};
    // A non-string value gives empty text, but its type id still enters the source, so changing
    // the value's type rebuilds the cache.
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    const QString source = QStringLiteral("value:") + QString::number(value.typeId()) + u':' + text;
    if (value.typeId() != QMetaType::QString || !ExclusionManager::decodeEntryList(text))
        return {text,
                QStringLiteral("The excluded folders stored in ") + FileNames::displayName(preferences.storePath())
                    + QStringLiteral(" could not be read, so they are not known.") + goOnWords,
                source};
    return {text, std::nullopt, source};
}

} // namespace

ExclusionManager &ExclusionManager::shared()
{
    // A function-local static is constructed once, on the first call, and that initialisation is
    // thread-safe in C++11 and later.
    static ExclusionManager instance;
    return instance;
}

ExclusionManager::ExclusionManager() { rebuild(); }

const QStringList &ExclusionManager::protectedPaths()
{
    static const QStringList paths{
        QStringLiteral("/System"),
        QStringLiteral("/Library/Apple"),
        QStringLiteral("/usr"),
        QStringLiteral("/bin"),
        QStringLiteral("/sbin"),
        QStringLiteral("/private/var/db"),
        QStringLiteral("/Volumes/Time Machine Backups"),
        // The same roles on Linux: kernel and device file systems, boot files, libraries.
        QStringLiteral("/proc"),
        QStringLiteral("/sys"),
        QStringLiteral("/dev"),
        QStringLiteral("/run"),
        QStringLiteral("/boot"),
        QStringLiteral("/lib"),
        QStringLiteral("/lib64"),
    };
    return paths;
}

QStringList ExclusionManager::decodeEntries(const QString &json) { return decodeEntryList(json).value_or(QStringList()); }

std::optional<QStringList> ExclusionManager::decodeEntryList(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Anything but an array is unreadable: "{}" gives nothing, "[]" gives an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QStringList entries;
    for (const QJsonValue &value : doc.array()) {
        // One non-string element, as in ["/a", 3], makes the whole list unreadable instead of
        // being skipped.
        if (!value.isString())
            return std::nullopt;
        entries.append(value.toString());
    }
    return entries;
}

QString ExclusionManager::encodeEntries(const QStringList &entries)
{
    // JSON reads "\/" back as "/", so decodeEntryList returns exactly the entries that were
    // encoded: ["/tmp"] is stored as ["\/tmp"].
    const QByteArray compact = QJsonDocument(QJsonArray::fromStringList(entries)).toJson(QJsonDocument::Compact);
    // Only strings hold a "/" in an array of strings, so escaping every one is exact.
    return QString::fromUtf8(compact).replace(u'/', QStringLiteral("\\/"));
}

// The caller holds the lock. Protected paths come first in cachedStandardizedPaths, and both
// groups are standardised on every rebuild.
void ExclusionManager::buildFromTextLocked(const QString &text)
{
    cachedCustomExclusionsJSON = text;
    QStringList standardized;
    for (const QString &path : protectedPaths())
        standardized.append(Paths::standardizedPath(path));
    QStringList user;
    for (const QString &path : decodeEntries(text))
        user.append(Paths::standardizedPath(path));
    cachedUserPaths = user;
    cachedStandardizedPaths = standardized + user;
}

void ExclusionManager::readStoredLocked()
{
    const Stored stored = readStored();
    // The same inputs as last time (the revision moved, but the value did not) leave the cache
    // untouched.
    if (stored.source == cachedSource && !cachedSource.isEmpty())
        return;
    cachedSource = stored.source;
    cachedUnknownReason = stored.unknown;
    buildFromTextLocked(stored.text);
}

void ExclusionManager::rebuild()
{
    QMutexLocker locker(&lock);
    // The revision is taken before reading, so a write made between the two only causes one extra
    // read at the next check and is never missed.
    seenPreferenceRevision = Preferences::shared().revision();
    readStoredLocked();
}

void ExclusionManager::reloadIfNeeded()
{
    // The revision moves whenever the stored values change, by a write of this process or of
    // another instance (it looks at the store file): an unchanged revision saves decoding the
    // preference on the walks' hot path.
    const quint64 revision = Preferences::shared().revision();
    if (revision == seenPreferenceRevision)
        return;
    seenPreferenceRevision = revision;
    readStoredLocked();
}

std::optional<QString> ExclusionManager::unknownReason()
{
    QMutexLocker locker(&lock);
    reloadIfNeeded();
    return cachedUnknownReason;
}

// Returns a copy made under the lock, which callers then match against without holding it.
QStringList ExclusionManager::snapshot(bool userOnly)
{
    QMutexLocker locker(&lock);
    reloadIfNeeded();
    return userOnly ? cachedUserPaths : cachedStandardizedPaths;
}

// An entry matches itself and anything below it at a "/" boundary: "/usr" matches "/usr" and
// "/usr/lib" but not "/usrlocal".
bool ExclusionManager::matches(const QStringList &entries, const QString &path)
{
    for (const QString &entry : entries) {
        // A path shorter than the entry can be neither the entry nor inside it.
        if (path.size() < entry.size())
            continue;
        if (path.size() == entry.size()) {
            if (path == entry)
                return true;
        } else if (path.startsWith(entry) && path.at(entry.size()) == u'/') {
            return true;
        }
    }
    return false;
}

QStringList ExclusionManager::entriesInside(const QString &path)
{
    return entriesInside(snapshot(), Paths::standardizedPath(path));
}

QStringList ExclusionManager::entriesInside(const QStringList &entries, const QString &standardizedPath)
{
    QStringList inside;
    for (const QString &entry : entries) {
        // An entry equal to the path is left out, so only entries below it remain.
        if (entry != standardizedPath && Paths::isSameOrInside(entry, standardizedPath))
            inside.append(entry);
    }
    return inside;
}

bool ExclusionManager::isExcludedStandardized(const QString &path) { return matches(snapshot(), path); }

// Tests against the user's folders only, with the protected paths left out.
bool ExclusionManager::isUserExcluded(const QString &path) { return matches(snapshot(true), Paths::standardizedPath(path)); }

bool ExclusionManager::isExcluded(const QString &path) { return isExcludedStandardized(Paths::standardizedPath(path)); }

bool ExclusionManager::isExcluded(const QUrl &url) { return isExcludedStandardized(Paths::standardizedPath(url)); }

QStringList ExclusionManager::userExclusions()
{
    QMutexLocker locker(&lock);
    reloadIfNeeded();
    // Entries as stored, neither standardised nor validated; unreadable text yields an empty list.
    return decodeEntries(cachedCustomExclusionsJSON);
}

QStringList ExclusionManager::allExclusions()
{
    QMutexLocker locker(&lock);
    reloadIfNeeded();
    // Unlike exclusionSnapshot, these paths are not standardised.
    return protectedPaths() + decodeEntries(cachedCustomExclusionsJSON);
}
