#pragma once

#include "core/models/FileItem.h"
#include "core/platform/FileInfo.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

// A set of two or more files of one size whose whole contents have the same SHA-256.
// Identified by `id`; it has no equality of its own.
struct DuplicateGroup {
    QUuid id;
    QString hash;          // full-file SHA-256, 64 lower-case hexadecimal characters
    qint64 fileSize = 0;   // the size of the first file; every file of the group has it
    QList<FileItem> files;
    bool isAPFSClone = false; // every file shares the physical location of its first block

    // The file a copy's path named when the detection read its contents (links followed), and
    // how many names that file had then: a copy whose file keeps a name the move does not take
    // frees nothing when it goes. When its status had last changed as it was read
    // (FileInfo::statusChangeTime): contents rewritten since, whatever its date says, move it on.
    struct ScannedFile {
        QUuid fileID;
        FileIdentity identity;
        quint32 links = 1;
        std::optional<qint64> statusChanged = std::nullopt;
    };
    // One for each file the detection compared; none in a group made without a detection.
    QList<ScannedFile> scannedFiles;
    std::optional<FileIdentity> scannedIdentity(const QUuid &fileID) const;
    const ScannedFile *scannedFile(const QUuid &fileID) const;

    DuplicateGroup() = default;
    DuplicateGroup(QString hash, qint64 fileSize, QList<FileItem> files);
};

// The rule that picks the copy of each group to keep. The raw value is the display text.
enum class DuplicateKeepStrategy { keepNewest, keepOldest, keepFirst, manual };

namespace DuplicateKeepStrategies {
const QList<DuplicateKeepStrategy> &allCases();
QString rawValue(DuplicateKeepStrategy strategy);
std::optional<DuplicateKeepStrategy> fromRawValue(const QString &raw);
} // namespace DuplicateKeepStrategies

size_t qHash(DuplicateKeepStrategy strategy, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(DuplicateGroup)
