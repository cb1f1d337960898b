#pragma once

#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

// Stores `paths` as the user's exclusion list, written as the program writes it (a JSON array
// of texts, escaped), so that any path can be excluded, quotes and backslashes included.
inline void setExclusions(const QStringList &paths)
{
    Preferences::shared().setValue(ExclusionManager::preferenceKey(),
                                   QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact)));
}
