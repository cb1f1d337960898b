/*
 * Buckets records by group in one pass; operator[] creates a group's list at its first record.
 */
#include "viewmodels/caches/CacheGrouping.h"

QHash<CacheCategory::Group, QList<CacheCategory>> groupCacheCategoriesByGroup(const QList<CacheCategory> &categories)
{
    QHash<CacheCategory::Group, QList<CacheCategory>> groups;
    for (const CacheCategory &category : categories)
        groups[category.group].append(category);
    return groups;
}
