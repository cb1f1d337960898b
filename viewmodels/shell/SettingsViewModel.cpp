/*
 * Backs the settings window on top of the shared `Preferences` store. Preference getters read the
 * store on every call, and setters go through `store`, which records success or failure in
 * `noteSaved` and announces `preferencesChanged`. Exclusion edits run inside `Preferences::update`
 * against the values stored at that moment. Every edit then calls `noteSaved` and
 * `loadExclusions`, so the shown list, the unreadable flag and the warning text always come from
 * the store. `followStore`, driven by the watch made in the constructor, repeats that reload for
 * changes made elsewhere.
 */
#include "viewmodels/shell/SettingsViewModel.h"

#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "viewmodels/shared/ExclusionListWatch.h"

#include <QStorageInfo>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QVariantMap>

namespace {

// Typed reads: a value stored with another type reads as the default, as a missing one does.
QString textPreference(const QString &key, const QString &fallback)
{
    return Preferences::shared().stringValue(key).value_or(fallback);
}

bool boolPreference(const QString &key, bool fallback)
{
    const QVariant value = Preferences::shared().value(key);
    // Only a value stored as a Boolean counts; a stored integer 1 or the text "true" reads as the
    // fallback.
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

qint64 integerPreference(const QString &key, qint64 fallback)
{
    const QVariant value = Preferences::shared().value(key);
    // Any integer type listed below converts to 64 bits; a floating-point value such as 100.0, or
    // text, reads as the fallback.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    default:
        return fallback;
    }
}

// The root file system's label, else "System Disk".
QString rootVolumeName()
{
    const QString label = QStorageInfo::root().name();
    return label.isEmpty() ? QStringLiteral("System Disk") : label;
}

QVariantMap choice(const QString &text, const QVariant &value)
{
    // Each choice is a map the view reads by the keys "text" (the label) and "value" (what is
    // stored).
    return QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
}

} // namespace

// The watch is parented to this model, so it stops notifying when the model is destroyed.
SettingsViewModel::SettingsViewModel(QObject *parent)
    : QObject(parent)
{
    // The shown list follows the store while the window is open: another window's change, the
    // store hidden, or put right again.
    connect(new ExclusionListWatch(this), &ExclusionListWatch::changed, this, &SettingsViewModel::followStore);
}

void SettingsViewModel::followStore()
{
    loadExclusions();
    // A change refused because the store could not be read would be stored now: the notice goes
    // with the Exclusions tab's own warning. One refused by a readable store (its lock in the
    // way, its folder not writable) says nothing of what a look at the store can see.
    if (m_failureFromDamage && !Preferences::shared().damage())
        noteSaved(true, {});
}

QString SettingsViewModel::defaultScanLocation() const
{
    return textPreference(defaultScanLocationKey(), QStringLiteral("User Home"));
}
bool SettingsViewModel::moveToTrash() const { return boolPreference(moveToTrashKey(), true); }
bool SettingsViewModel::warnOnLargeDelete() const { return boolPreference(warnOnLargeDeleteKey(), true); }
// Missing or non-integer values read as 100 MB and 6 months.
qint64 SettingsViewModel::largeFileThresholdMB() const { return integerPreference(largeFileThresholdKey(), 100); }
qint64 SettingsViewModel::oldFileThresholdMonths() const { return integerPreference(oldFileThresholdKey(), 6); }
QString SettingsViewModel::defaultDuplicateStrategy() const
{
    return textPreference(duplicateStrategyKey(), QStringLiteral("Keep Newest"));
}

QString SettingsViewModel::largeFileThresholdText() const
{
    // For example, 250 stored reads as "250 MB", and a missing value reads as "100 MB".
    return QString::number(largeFileThresholdMB()) + QStringLiteral(" MB");
}

void SettingsViewModel::store(const QString &key, const QVariant &value, bool changed)
{
    QString failure;
    const bool stored = Preferences::shared().setValue(key, value, &failure);
    noteSaved(stored, failure);
    // A value that could not be stored is announced too: the control shows the stored one again.
    if (!stored || changed)
        emit preferencesChanged();
}

void SettingsViewModel::noteSaved(bool stored, const QString &failure)
{
    // The line names paths, which may carry bytes that are not UTF-8.
    const QString shown = stored ? QString() : FileNames::displayName(failure);
    // Recomputed on every call, so any later successful store clears it; `followStore` uses it to
    // drop a refusal once the store reads fine again.
    m_failureFromDamage = !stored && Preferences::shared().damage().has_value();
    // Emits only when the shown text changes, so repeated identical failures or successes signal
    // once.
    if (shown == m_saveFailure)
        return;
    m_saveFailure = shown;
    emit saveFailureChanged();
}

void SettingsViewModel::setDefaultScanLocation(const QString &value)
{
    // `changed` compares with what the store read before the write. With nothing stored,
    // `setMoveToTrash(true)` still writes true but announces nothing, since the default was
    // already true.
    store(defaultScanLocationKey(), value, value != defaultScanLocation());
}

void SettingsViewModel::setMoveToTrash(bool value) { store(moveToTrashKey(), value, value != moveToTrash()); }

void SettingsViewModel::setWarnOnLargeDelete(bool value) { store(warnOnLargeDeleteKey(), value, value != warnOnLargeDelete()); }

void SettingsViewModel::setLargeFileThresholdMB(qint64 value) { store(largeFileThresholdKey(), value, value != largeFileThresholdMB()); }

void SettingsViewModel::setOldFileThresholdMonths(qint64 value) { store(oldFileThresholdKey(), value, value != oldFileThresholdMonths()); }

void SettingsViewModel::setDefaultDuplicateStrategy(const QString &value)
{
    store(duplicateStrategyKey(), value, value != defaultDuplicateStrategy());
}

void SettingsViewModel::storeLargeFileThreshold(double sliderValue)
{
    // A NaN or infinite slider value stores nothing.
    if (!std::isfinite(sliderValue))
        return;
    // The nearest step of the slider's grid, in whole megabytes.
    const double clamped = std::clamp(sliderValue, double(largeFileSliderFrom), double(largeFileSliderTo));
    // For example, 137 is clamped to 137, gives (137 − 50) / 25 = 3.48 and rounds to 3 steps, so
    // 125 MB. 2000 is clamped to 1000, gives 38 steps, so 1000 MB.
    const qint64 steps = qRound64((clamped - largeFileSliderFrom) / largeFileSliderStep);
    setLargeFileThresholdMB(largeFileSliderFrom + steps * largeFileSliderStep);
}

QStringList SettingsViewModel::protectedPaths() const { return ExclusionManager::protectedPaths(); }

QVariantList SettingsViewModel::scanLocationChoices() const
{
    // Only the label names the root volume; the values are the fixed texts that
    // `defaultScanLocation` stores and compares.
    return {choice(QStringLiteral("User Home Directory (~/)"), QStringLiteral("User Home")),
            choice(QStringLiteral("Entire %1 (/)").arg(rootVolumeName()), QStringLiteral("Macintosh HD"))};
}

QVariantList SettingsViewModel::fileAgeChoices() const
{
    // Values are month counts as 64-bit integers, matching what the setter writes.
    return {choice(QStringLiteral("1 Month"), qint64(1)), choice(QStringLiteral("3 Months"), qint64(3)),
            choice(QStringLiteral("6 Months"), qint64(6)), choice(QStringLiteral("1 Year"), qint64(12)),
            choice(QStringLiteral("2 Years"), qint64(24))};
}

QVariantList SettingsViewModel::duplicateRuleChoices() const
{
    return {choice(QStringLiteral("Keep Newest File"), QStringLiteral("Keep Newest")),
            choice(QStringLiteral("Keep Oldest File"), QStringLiteral("Keep Oldest")),
            choice(QStringLiteral("Keep File with Shortest Path"), QStringLiteral("Keep Shortest Path"))};
}

QString SettingsViewModel::processorNote() const
{
    // The architecture the program was built for, not necessarily the machine it runs on.
    return QStringLiteral("Built for %1 processors, with Qt Concurrent thread pools doing the heavy lifting.")
        .arg(QSysInfo::buildCpuArchitecture());
}

void SettingsViewModel::reload()
{
    // Forgets any earlier save failure before everything is announced again.
    noteSaved(true, {});
    emit preferencesChanged();
}

void SettingsViewModel::loadExclusions()
{
    Preferences &preferences = Preferences::shared();
    // A damaged file found now is kept aside at once, so that the words can say where.
    preferences.keepDamagedAside();
    const std::optional<Preferences::Damage> damage = preferences.damage();
    const QVariant stored = preferences.value(ExclusionManager::preferenceKey());
    const std::optional<QStringList> decoded = decodeStoredList(stored);
    // While the file is damaged, the list shows empty even if a value was read; an undecodable
    // list also shows empty.
    const QStringList shown = damage ? QStringList() : decoded.value_or(QStringList());
    QString text;
    // The first matching case wins: damaged and kept aside, hidden, damaged but not kept aside,
    // then only the list undecodable. Empty text means the list is known.
    if (damage && !damage->keptAside.isEmpty())
        text = QStringLiteral("The stored preferences could not be read, so the excluded folders are not known. "
                              "The damaged copy is kept as %1. Nothing is cleaned or removed until you go on "
                              "with an empty list.")
                   .arg(FileNames::displayName(damage->keptAside));
    else if (damage && damage->hidden)
        text = QStringLiteral("The stored preferences in %1 cannot be reached: %2. The excluded folders are not "
                              "known, so nothing is cleaned or removed until that is put right.")
                   .arg(FileNames::displayName(damage->storePath), damage->reason);
    else if (damage)
        text = QStringLiteral("The stored preferences in %1 could not be read (%2), nor kept aside. Nothing is "
                              "cleaned or removed until they can be read or you go on with an empty list.")
                   .arg(FileNames::displayName(damage->storePath), damage->reason);
    else if (!decoded)
        text = QStringLiteral("The saved list could not be read; it is kept as a backup when you go on with an "
                              "empty list or change this list. Nothing is cleaned or removed until then.");
    const bool unreadable = !text.isEmpty();
    const bool hidden = damage && damage->hidden;
    // Nothing is announced when the watch reports a store that looks the same as before.
    if (shown == m_customExclusions && unreadable == m_storedUnreadable && text == m_unreadableText && hidden == m_hidden)
        return;
    m_customExclusions = shown;
    m_storedUnreadable = unreadable;
    m_hidden = hidden;
    m_unreadableText = text;
    emit customExclusionsChanged();
}

bool SettingsViewModel::goOnWithEmptyList()
{
    QString failure;
    const bool stored = Preferences::shared().update([](Preferences::Values &values) {
        const QVariant current = values.value(ExclusionManager::preferenceKey());
        // The unreadable-store marker is dropped whether or not the list itself decodes.
        const bool damaged = values.remove(Preferences::unreadableStoreKey()) > 0;
        // A readable or absent list stays as it is. The callback then returns true only if the
        // marker was removed, and false when nothing in `values` changed.
        if (decodeStoredList(current))
            return damaged;
        // The undecodable value is kept under the backup key before the empty list replaces it.
        values.insert(exclusionsBackupKey(), current);
        values.insert(ExclusionManager::preferenceKey(), ExclusionManager::encodeEntries({}));
        return true;
    }, &failure);
    noteSaved(stored, failure);
    loadExclusions();
    // True only when the write succeeded and the reload finds the list known. It is false while
    // the file is still damaged or hidden.
    return stored && !m_storedUnreadable;
}

std::optional<QStringList> SettingsViewModel::decodeStoredList(const QVariant &stored)
{
    // An absent value is a known, empty list, not an unreadable one.
    if (!stored.isValid())
        return QStringList();
    // A value stored with any type but text, such as a number, is unreadable.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return ExclusionManager::decodeEntryList(stored.toString());
}

bool SettingsViewModel::changeExclusions(const std::function<bool(QStringList &)> &edit)
{
    bool changed = false;
    QString failure;
    const bool stored = Preferences::shared().update([&](Preferences::Values &values) {
        const QVariant current = values.value(ExclusionManager::preferenceKey());
        const std::optional<QStringList> decoded = decodeStoredList(current);
        QStringList entries = decoded.value_or(QStringList());
        // When `edit` declines (a duplicate, or nothing to remove), `values` stays untouched and
        // the callback reports no change.
        if (!edit(entries))
            return false;
        // A readable list is replaced without a backup; only an undecodable value is kept.
        if (!decoded)
            values.insert(exclusionsBackupKey(), current);
        // A change made while the list is not known starts it anew, as going on with an empty one does.
        values.remove(Preferences::unreadableStoreKey());
        values.insert(ExclusionManager::preferenceKey(), ExclusionManager::encodeEntries(entries));
        changed = true;
        return true;
    }, &failure);
    noteSaved(stored, failure);
    // What is stored now, this change and every other window's included (or the list as it
    // stayed, when the change could not be stored).
    loadExclusions();
    // A declined edit returns false even though the update itself succeeded.
    return stored && changed;
}

QString SettingsViewModel::normalizedExclusionPath(const QString &path, const QString &home)
{
    QString result = path;
    if (result == QLatin1String("~"))
        result = home;
    else if (result.startsWith(QLatin1String("~/")))
        result = Paths::withoutTrailingSlashes(home) + result.mid(1);
    // Empty and relative paths are rejected, as is "~name", which is not expanded.
    if (!result.startsWith(u'/'))
        return {};
    return Paths::withoutTrailingSlashes(result);
}

bool SettingsViewModel::addExclusion(const QString &path)
{
    const QString normalized = normalizedExclusionPath(path, Paths::homePath());
    if (normalized.isEmpty())
        return false;
    return changeExclusions([&](QStringList &entries) {
        // Exact string comparison on normalized paths, so "/a/" and "/a" count as one entry.
        if (entries.contains(normalized))
            return false;
        entries.append(normalized);
        return true;
    });
}

bool SettingsViewModel::addExclusionUrl(const QUrl &url)
{
    // Only `file:` URLs can be added; anything else is refused before conversion.
    if (!url.isLocalFile())
        return false;
    return addExclusion(FileNames::fromUrl(url));
}

bool SettingsViewModel::removeExclusion(const QString &path)
{
    // Matches `path` exactly as given, without normalizing it, and removes every copy.
    return changeExclusions([&](QStringList &entries) { return entries.removeAll(path) > 0; });
}
