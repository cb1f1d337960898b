#pragma once

#include "core/platform/FileNames.h"
#include "core/models/FileItem.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <optional>

// One event of a walk's or a duplicate search's stream. A stream carries its events in order and
// ends after exactly one `completed` or `cancelled` (the duplicate search ends without a final
// event when it is cancelled).
struct ScanProgress {
    enum class Type { filesDiscovered, stageChanged, currentDirectory, error, completed, cancelled };

    // The stages of the duplicate search, in display order; the raw value is the display text.
    enum class Stage { enumerating, groupingBySize, partialHashing, fullHashing, cloneDetection, analyzing };

    Type type = Type::completed;
    QList<FileItem> files;            // filesDiscovered
    Stage stage = Stage::enumerating; // stageChanged
    QString path;                     // currentDirectory: the root about to be walked
    QString message;                  // error

    static ScanProgress filesDiscovered(QList<FileItem> files);
    static ScanProgress stageChanged(Stage stage);
    static ScanProgress currentDirectory(const QString &path);
    static ScanProgress error(const QString &message);
    static ScanProgress completed();
    static ScanProgress cancelled();

    QUrl url() const { return FileNames::toUrl(path); }
    bool isFinal() const { return type == Type::completed || type == Type::cancelled; }

    static const QList<Stage> &allStages();
    static QString rawValue(Stage stage);
    static std::optional<Stage> stageFromRawValue(const QString &raw);
};

size_t qHash(ScanProgress::Stage stage, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(ScanProgress)
