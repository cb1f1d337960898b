#pragma once

#include "core/services/Preferences.h"
#include "tests/support/DuTotal.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>

// What the test home holds as du counts it (each file once, whatever its names), its Trash and the
// preferences store left out: what went to the Trash has left the home as far as emptying the
// Trash frees it, and the preferences are written meanwhile. -1 when du cannot be run.
inline qint64 homeOnDisk(const TempHome &home)
{
    return duTotal(home.path(), {QStringLiteral("-sB1"),
                                 QStringLiteral("--exclude=") + home.filePath(QStringLiteral(".local/share/Trash")),
                                 QStringLiteral("--exclude=") + QFileInfo(Preferences::defaultStorePath()).path()});
}
