/*
 * Decides whether a Flatpak data folder counts as an orphan: a valid non-Apple id, above
 * containerFloor bytes.
 */
#include "core/engines/OrphanRules.h"

#include "core/platform/Flatpak.h"

namespace OrphanRules {

bool offersFlatpakDataFolder(const QString &id, qint64 dataFolderSize)
{
    return Flatpak::isValidApplicationId(id) && !id.startsWith(QLatin1String("com.apple."))
        && dataFolderSize > containerFloor;
}

} // namespace OrphanRules
