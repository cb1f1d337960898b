#pragma once

#include <QString>
#include <QtGlobal>

// Which leftovers of applications installed nowhere the App Uninstaller offers as orphans.
// Other screens ask too: what an orphan holds is offered there and nowhere else, and what no
// orphan is offered for stays theirs.
namespace OrphanRules {

// A leftover container (a sandbox container, or a Flatpak application's data folder) is offered
// only when it measures more than this.
constexpr qint64 containerFloor = 1'000'000;

// Whether the data folder ~/.var/app/<id> of a Flatpak application installed nowhere is offered
// as an orphan: named by a valid id that is not Apple's, and larger than containerFloor.
bool offersFlatpakDataFolder(const QString &id, qint64 dataFolderSize);

} // namespace OrphanRules
