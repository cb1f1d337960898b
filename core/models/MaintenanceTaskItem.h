#pragma once

#include <QList>
#include <QString>
#include <optional>

// One entry of the fixed catalogue of maintenance tasks: what the maintenance screen shows
// about a task before it runs. The id is the key by which the engine runs it and by which its
// last run is stored.
struct MaintenanceTaskItem {
    // The raw value of each case is its display text.
    enum class TaskCategory { memory, storage, system, network };

    QString id;
    QString title;
    QString description;
    QString systemImage;
    QString color; // a named system colour ("purple", "blue", …)
    TaskCategory category = TaskCategory::system;
    bool isRecommended = false;
    QString estimatedDuration;
    bool isSafeForOneClick = false;

    bool operator==(const MaintenanceTaskItem &) const = default;

    // The eight tasks in display order; built once and shared read-only.
    static const QList<MaintenanceTaskItem> &catalogue();
    // The catalogue entries that are both recommended and safe for the one-click pipeline.
    static QList<MaintenanceTaskItem> oneClickTasks();
    static std::optional<MaintenanceTaskItem> find(const QString &id);

    static const QList<TaskCategory> &allCategories();
    static QString rawValue(TaskCategory category);
    // Exactly the four raw values, case-sensitive.
    static std::optional<TaskCategory> categoryFromRawValue(const QString &raw);
};

size_t qHash(MaintenanceTaskItem::TaskCategory category, size_t seed = 0) noexcept;
size_t qHash(const MaintenanceTaskItem &item, size_t seed = 0) noexcept;
