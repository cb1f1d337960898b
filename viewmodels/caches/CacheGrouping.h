#pragma once

#include "core/models/CacheCategory.h"

#include <QHash>
#include <QList>

// Splits cache records into one list per group; each list keeps the input order, so a sorted
// input gives sorted sections. A group with no record has no key.
QHash<CacheCategory::Group, QList<CacheCategory>> groupCacheCategoriesByGroup(const QList<CacheCategory> &categories);
