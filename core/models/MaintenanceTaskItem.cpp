/*
 * Builds the fixed catalogue of maintenance tasks once, in display order, and answers every lookup
 * over it: the one-click subset, a task by id, and the mapping between each category and its
 * display text. Each query walks the one shared list that catalogue() returns, so an entry added
 * in buildCatalogue appears in all of them. Category hashing and parsing both go through the
 * display text, so rawValue and the enum must stay in step.
 */
#include "core/models/MaintenanceTaskItem.h"

#include <QHashFunctions>

namespace {

using Category = MaintenanceTaskItem::TaskCategory;

// Makes the eight entries in the order the screen shows them; it runs only once, from catalogue().
QList<MaintenanceTaskItem> buildCatalogue()
{
    // Turns literal UTF-8 text into the struct's QStrings, so each entry stays one call whose
    // arguments follow the field order: id, title, description, image, colour, category,
    // recommended, duration, one-click.
    auto item = [](const char *id, const char *title, const char *description, const char *systemImage,
                   const char *color, Category category, bool recommended, const char *duration, bool oneClick) {
        return MaintenanceTaskItem{QString::fromUtf8(id),          QString::fromUtf8(title),
                                   QString::fromUtf8(description), QString::fromUtf8(systemImage),
                                   QString::fromUtf8(color),       category,
                                   recommended,                    QString::fromUtf8(duration),
                                   oneClick};
    };
    // The first five entries are both recommended and one-click, so they form oneClickTasks(); the
    // last three are neither.
    return {
        item("free_ram", "Free Inactive RAM",
             "Forces the kernel to release inactive file-backed page caches, instantly restoring RAM to the free "
             "memory pool.",
             "memorychip", "purple", Category::memory, true, "Fast (~2s)", true),
        item("thin_snapshots", "Reclaim Purgeable APFS Space",
             "Thins hidden local APFS Time Machine snapshots that lock up gigabytes of purgeable disk space.",
             "clock.arrow.circlepath", "blue", Category::storage, true, "Fast (~4s)", true),
        item("flush_dns", "Flush DNS Cache",
             "Clears the DNS resolver's cache and signals the resolver to resolve domain lookup issues.",
             "network", "teal", Category::network, true, "Instant (<1s)", true),
        item("rebuild_quicklook", "Rebuild Thumbnail Cache",
             "Resets the thumbnail cache and its generators, resolving stuck previews and thumbnail "
             "glitches in the file manager.",
             "eye.fill", "cyan", Category::system, true, "Fast (~2s)", true),
        item("clean_diagnostics", "Purge Diagnostic Reports",
             "Removes accumulated obsolete app crash dumps (.ips/.crash) and diagnostic logs from "
             "~/Library/Logs/DiagnosticReports.",
             "doc.badge.gearshape.fill", "orange", Category::storage, true, "Fast (~2s)", true),
        item("rebuild_launch_services", "Rebuild Application Database",
             "Fixes duplicated or incorrect apps appearing in the file manager's 'Open With' contextual menu.",
             "arrow.triangle.2.circlepath", "orange", Category::system, false, "Moderate (~15s)", false),
        item("reindex_spotlight", "Reindex Desktop Search",
             "Forces the desktop search to re-index internal drive contents, fixing missing search results.",
             "magnifyingglass", "indigo", Category::system, false, "Slow (~2m)", false),
        item("verify_disk_integrity", "Verify Startup Disk Integrity",
             "Performs a safe, non-destructive check of the APFS container and volume structures to ensure "
             "filesystem health.",
             "externaldrive.badge.checkmark", "mint", Category::storage, false, "Moderate (~25s)", false),
    };
}

} // namespace

const QList<MaintenanceTaskItem> &MaintenanceTaskItem::catalogue()
{
    // This function-local static is built on the first call, with initialisation the language
    // makes thread-safe. The returned reference then stays valid for the rest of the program.
    static const QList<MaintenanceTaskItem> entries = buildCatalogue();
    return entries;
}

QList<MaintenanceTaskItem> MaintenanceTaskItem::oneClickTasks()
{
    QList<MaintenanceTaskItem> tasks;
    // Catalogue order is kept, and a task needs both flags: one that is recommended but not
    // one-click is left out.
    for (const MaintenanceTaskItem &task : catalogue()) {
        if (task.isRecommended && task.isSafeForOneClick)
            tasks.append(task);
    }
    return tasks;
}

std::optional<MaintenanceTaskItem> MaintenanceTaskItem::find(const QString &id)
{
    // A linear search over eight entries with exact id comparison; the first match is returned.
    for (const MaintenanceTaskItem &task : catalogue()) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

const QList<MaintenanceTaskItem::TaskCategory> &MaintenanceTaskItem::allCategories()
{
    // Listed in the enum's declaration order; categoryFromRawValue tries exactly these, so a new
    // case must be added here too.
    static const QList<TaskCategory> cases = {Category::memory, Category::storage, Category::system,
                                              Category::network};
    return cases;
}

QString MaintenanceTaskItem::rawValue(TaskCategory category)
{
    // Every case returns, so the empty string after the switch is reached only for a value outside
    // the enum.
    switch (category) {
    case Category::memory:
        return QStringLiteral("Memory & RAM");
    case Category::storage:
        return QStringLiteral("Storage & Disk");
    case Category::system:
        return QStringLiteral("System Services");
    case Category::network:
        return QStringLiteral("Network & DNS");
    }
    return {};
}

std::optional<MaintenanceTaskItem::TaskCategory> MaintenanceTaskItem::categoryFromRawValue(const QString &raw)
{
    // Inverts rawValue by trying each category: "Storage & Disk" gives storage, while "storage &
    // disk" or "storage" gives nullopt.
    for (const TaskCategory category : allCategories()) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

size_t qHash(MaintenanceTaskItem::TaskCategory category, size_t seed) noexcept
{
    // Hashing by the display text stays consistent with equality because each case has its own
    // distinct text.
    return qHash(MaintenanceTaskItem::rawValue(category), seed);
}

size_t qHash(const MaintenanceTaskItem &item, size_t seed) noexcept
{
    // Covers every field that the defaulted operator== compares, so equal items hash equal; the
    // category goes through the overload above.
    return qHashMulti(seed, item.id, item.title, item.description, item.systemImage, item.color, item.category,
                      item.isRecommended, item.estimatedDuration, item.isSafeForOneClick);
}
