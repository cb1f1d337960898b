#include "viewmodels/shared/RowDistinction.h"

#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"

namespace RowDistinction {

QString pathFromHome(const QString &path, const QString &homePath)
{
    const QString home = Paths::withoutTrailingSlashes(homePath);
    // The home folder itself, or a "home" of "/", would say nothing shorter.
    if (home.isEmpty() || home == QLatin1String("/") || !Paths::isSameOrInside(path, home))
        return FileNames::displayName(path);
    return FileNames::displayName(QStringLiteral("~") + path.mid(home.size()));
}

} // namespace RowDistinction
