#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The settings window's state. Seven preferences are read from the store whenever they are
// asked for (a missing value, or one stored with another type, reads as the default) and written
// at once with their own types: texts as text, switches as Booleans, thresholds as 64-bit
// integers. The user's excluded folders are loaded from "customExclusionsJSON" when the window
// is shown. Each add or remove is applied to the list as stored at that moment (another window
// or instance of the program may have changed it since it was shown), written back compact and
// with escaped slashes, and the shown list becomes the stored one. A stored list that cannot be
// read shows as empty and is not overwritten silently: the view says so, and the first change
// keeps the unreadable value under `exclusionsBackupKey()` before writing the new list. The same
// holds when the preferences file itself could not be read (it is kept aside, see Preferences):
// the view says where the damaged copy is. Until the user goes on with an empty list
// (`goOnWithEmptyList`) or changes the list, no removal runs (see ExclusionManager). Where the
// store is hidden (a link that leads nowhere on the way to it) there is no going on: the view
// names what is in the way, and the list is known again once that is put right. The shown list
// follows the store while the window is open (ExclusionListWatch), as the screens do.
//
// A change that cannot be stored (the store hidden, its lock in the way, its folder not
// writable) is refused where it is made: the value announced is the stored one, so the control
// shows it again, and `saveFailure` says why in the store's words ("Failed to save preferences:
// …") until a later change is stored or the window reads the preferences again; a refusal by a
// store that could not be read goes too once the store reads fine again, as the Exclusions tab's
// warning does.
// Main thread only.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString defaultScanLocation READ defaultScanLocation WRITE setDefaultScanLocation NOTIFY preferencesChanged)
    Q_PROPERTY(bool moveToTrash READ moveToTrash WRITE setMoveToTrash NOTIFY preferencesChanged)
    Q_PROPERTY(bool warnOnLargeDelete READ warnOnLargeDelete WRITE setWarnOnLargeDelete NOTIFY preferencesChanged)
    Q_PROPERTY(qint64 largeFileThresholdMB READ largeFileThresholdMB WRITE setLargeFileThresholdMB NOTIFY preferencesChanged)
    Q_PROPERTY(qint64 oldFileThresholdMonths READ oldFileThresholdMonths WRITE setOldFileThresholdMonths NOTIFY preferencesChanged)
    Q_PROPERTY(QString defaultDuplicateStrategy READ defaultDuplicateStrategy WRITE setDefaultDuplicateStrategy NOTIFY preferencesChanged)
    Q_PROPERTY(QString largeFileThresholdText READ largeFileThresholdText NOTIFY preferencesChanged)
    Q_PROPERTY(QStringList customExclusions READ customExclusions NOTIFY customExclusionsChanged)
    Q_PROPERTY(bool storedExclusionsUnreadable READ storedExclusionsUnreadable NOTIFY customExclusionsChanged)
    Q_PROPERTY(QString unreadableExclusionsText READ unreadableExclusionsText NOTIFY customExclusionsChanged)
    Q_PROPERTY(bool canGoOnWithEmptyList READ canGoOnWithEmptyList NOTIFY customExclusionsChanged)
    Q_PROPERTY(QString saveFailure READ saveFailure NOTIFY saveFailureChanged)
    Q_PROPERTY(QStringList protectedPaths READ protectedPaths CONSTANT)
    Q_PROPERTY(QVariantList scanLocationChoices READ scanLocationChoices CONSTANT)
    Q_PROPERTY(QVariantList fileAgeChoices READ fileAgeChoices CONSTANT)
    Q_PROPERTY(QVariantList duplicateRuleChoices READ duplicateRuleChoices CONSTANT)
    Q_PROPERTY(QString processorNote READ processorNote CONSTANT)
    Q_PROPERTY(int largeFileSliderFrom MEMBER largeFileSliderFrom CONSTANT)
    Q_PROPERTY(int largeFileSliderTo MEMBER largeFileSliderTo CONSTANT)
    Q_PROPERTY(int largeFileSliderStep MEMBER largeFileSliderStep CONSTANT)

public:
    static QString defaultScanLocationKey() { return QStringLiteral("defaultScanLocation"); }
    static QString moveToTrashKey() { return QStringLiteral("moveToTrash"); }
    static QString warnOnLargeDeleteKey() { return QStringLiteral("warnOnLargeDelete"); }
    static QString largeFileThresholdKey() { return QStringLiteral("largeFileThresholdMB"); }
    static QString oldFileThresholdKey() { return QStringLiteral("oldFileThresholdMonths"); }
    static QString duplicateStrategyKey() { return QStringLiteral("defaultDuplicateStrategy"); }
    static QString exclusionsBackupKey() { return QStringLiteral("customExclusionsJSONUnreadable"); }

    // The large-file slider's range and step, in megabytes.
    static constexpr int largeFileSliderFrom = 50;
    static constexpr int largeFileSliderTo = 1000;
    static constexpr int largeFileSliderStep = 25;

    explicit SettingsViewModel(QObject *parent = nullptr);

    QString defaultScanLocation() const;
    bool moveToTrash() const;
    bool warnOnLargeDelete() const;
    qint64 largeFileThresholdMB() const;
    qint64 oldFileThresholdMonths() const;
    QString defaultDuplicateStrategy() const;
    QString largeFileThresholdText() const;

    void setDefaultScanLocation(const QString &value);
    void setMoveToTrash(bool value);
    void setWarnOnLargeDelete(bool value);
    void setLargeFileThresholdMB(qint64 value);
    void setOldFileThresholdMonths(qint64 value);
    void setDefaultDuplicateStrategy(const QString &value);

    QStringList customExclusions() const { return m_customExclusions; }
    // The stored list is not known: it, or the whole preferences file, could not be read.
    bool storedExclusionsUnreadable() const { return m_storedUnreadable; }
    // Why, and where the damaged copy is kept; empty when the list is known.
    QString unreadableExclusionsText() const { return m_unreadableText; }
    // False while the store is hidden: no list can be stored until what hides it is put right.
    bool canGoOnWithEmptyList() const { return m_storedUnreadable && !m_hidden; }
    QStringList protectedPaths() const;
    // Why the last change made here could not be stored; empty when it was.
    QString saveFailure() const { return m_saveFailure; }

    // Each choice is {text, value} in display order.
    QVariantList scanLocationChoices() const;
    QVariantList fileAgeChoices() const;
    QVariantList duplicateRuleChoices() const;
    QString processorNote() const;

    // Announces every preference again, for a window shown anew.
    Q_INVOKABLE void reload();
    // The slider's value stored as the nearest step of its grid, in whole megabytes.
    Q_INVOKABLE void storeLargeFileThreshold(double sliderValue);

    // Reads the stored list; an unreadable one shows as empty.
    Q_INVOKABLE void loadExclusions();
    // Adds a folder: "~" stands for the home folder and trailing slashes are dropped. Returns
    // false, writing nothing, for an empty or relative path or one already stored, and false
    // when the list could not be stored.
    Q_INVOKABLE bool addExclusion(const QString &path);
    // The folder chooser's answer; an empty or non-local address adds nothing.
    Q_INVOKABLE bool addExclusionUrl(const QUrl &url);
    // Removes every stored entry equal to `path`; true when one was removed and stored.
    Q_INVOKABLE bool removeExclusion(const QString &path);
    // The user's choice while the stored list is not known: go on with an empty one (an
    // unreadable list is kept under the backup key; a damaged file stays where it was kept).
    // True when stored; the list is known again, and removals run again.
    Q_INVOKABLE bool goOnWithEmptyList();

    // The path as the list keeps it: "~" expanded, trailing slashes dropped; empty when the
    // result is not an absolute path.
    static QString normalizedExclusionPath(const QString &path, const QString &home);

signals:
    void preferencesChanged();
    void customExclusionsChanged();
    void saveFailureChanged();

private:
    // Writes the value with its own type; announces it when it differs from what was shown.
    void store(const QString &key, const QVariant &value, bool changed);
    // Keeps why a change could not be stored (`failure`), or forgets it once one was.
    void noteSaved(bool stored, const QString &failure);
    // The store as it is now, seen by the watch: the list, and whether a refusal still holds.
    void followStore();
    // Applies `edit` to the stored list (an unreadable one counts as empty and is kept under the
    // backup key) and stores the result unless `edit` returns false.
    bool changeExclusions(const std::function<bool(QStringList &entries)> &edit);
    // The list a stored value holds: empty when absent, nothing when it cannot be read.
    static std::optional<QStringList> decodeStoredList(const QVariant &stored);

    QStringList m_customExclusions;
    bool m_storedUnreadable = false;
    QString m_unreadableText;
    bool m_hidden = false;
    QString m_saveFailure;
    bool m_failureFromDamage = false; // the store could not be read when the change was refused
};
