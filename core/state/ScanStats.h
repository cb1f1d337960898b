#pragma once

#include "core/models/CleanCategory.h"

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The state of one category in the full scan: pending, being scanned, or completed with its
// byte total. Two statuses are equal when the case matches and, for completed, the bytes too.
struct CategoryScanStatus {
    enum class State { pending, scanning, completed };

    State state = State::pending;
    qint64 bytes = 0; // meaningful only when completed

    static CategoryScanStatus pending() { return {State::pending, 0}; }
    static CategoryScanStatus scanning() { return {State::scanning, 0}; }
    static CategoryScanStatus completed(qint64 bytes) { return {State::completed, bytes}; }

    // "pending", "scanning" or "completed", for the views.
    QString stateName() const;

    friend bool operator==(const CategoryScanStatus &a, const CategoryScanStatus &b)
    {
        return a.state == b.state && (a.state != State::completed || a.bytes == b.bytes);
    }
};

// The live figures of the full scan.
struct ScanStats {
    Q_GADGET
    Q_PROPERTY(qint64 filesScanned MEMBER filesScanned CONSTANT)
    Q_PROPERTY(qint64 bytesAnalyzed MEMBER bytesAnalyzed CONSTANT)
    Q_PROPERTY(double elapsedTime MEMBER elapsedTime CONSTANT)
    Q_PROPERTY(QString currentPath MEMBER currentPath CONSTANT)
    Q_PROPERTY(int currentStageIndex MEMBER currentStageIndex CONSTANT)
    Q_PROPERTY(int totalStages MEMBER totalStages CONSTANT)
    Q_PROPERTY(QString currentStageName MEMBER currentStageName CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    // Category title -> {"state": "pending" | "scanning" | "completed", "bytes": number}.
    Q_PROPERTY(QVariantMap categoryStatuses READ categoryStatusesValue CONSTANT)

public:
    qint64 filesScanned = 0;  // records the finished stages returned
    qint64 bytesAnalyzed = 0; // sum of the finished stages' byte totals
    double elapsedTime = 0;   // seconds; fractional while running, whole once finished
    QString currentPath;      // a label of where the stage looks, not a resolved path
    int currentStageIndex = 0;
    int totalStages = 5;      // a scan starts its own record with 4
    QString currentStageName;
    double progress = 0;
    QHash<CleanCategory, CategoryScanStatus> categoryStatuses;

    QVariantMap categoryStatusesValue() const;
};

Q_DECLARE_METATYPE(ScanStats)
