#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One item a clean-up could not remove, and why. `gone`: it was no longer there (another program
// removed or moved it), so nothing of it is left on disk either.
struct RemovalFailure {
    QString path;
    QString message;
    bool gone = false;

    friend bool operator==(const RemovalFailure &, const RemovalFailure &) = default;
};

// What a clean-up did: the bytes it freed and every item it could not remove. Every clean path
// a screen calls returns one, so a partial clean-up is never shown as a plain success.
struct RemovalResult {
    qint64 bytesFreed = 0;
    QList<RemovalFailure> failures; // in the order the clean-up met them

    bool removedAll() const { return failures.isEmpty(); }
    void addFailure(const QString &path, const QString &message) { failures.append({path, message}); }
    void addGone(const QString &path, const QString &message) { failures.append({path, message, true}); }
    // Whether `path` (as given to the clean-up) is among the failures.
    bool failedAt(const QString &path) const;

    friend bool operator==(const RemovalResult &, const RemovalResult &) = default;
};

Q_DECLARE_METATYPE(RemovalResult)
