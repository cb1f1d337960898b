#pragma once

#include <QString>
#include <QStringList>

// Finds icon image files of the installed freedesktop icon themes (Adwaita, then hicolor),
// without QIcon, so lookups are safe on any thread.
namespace IconTheme {

// The largest full-colour image file for the first of `names` that the themes hold;
// empty when none does. `leadingRoots` (theme folders such as an application's own exported
// hicolor icons) are searched before the installed themes. Each root is searched for PNG
// files in its size folders, then for an SVG file in its "scalable" folder.
QString findIconFile(const QStringList &names, const QStringList &leadingRoots = {});

// The theme icon names that stand for a file: its MIME type's icon, the generic icon of its
// family, then a plain fallback.
QStringList iconNamesForFile(const QString &path, bool isDirectory);

// Roots searched, in order; tests and odd installations may replace them.
void setSearchRoots(const QStringList &roots);
QStringList searchRoots();

} // namespace IconTheme
