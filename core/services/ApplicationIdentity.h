#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// How the desktop knows this program: the id its desktop entry, icon and metadata are installed
// under, and its icon. The icon is the installed hicolor theme's when there is one (a packaged or
// installed program), else the same drawing from the program's own resources (a build folder).
namespace ApplicationIdentity {

QString desktopId();
// The scalable drawing: the installed theme's file, else the bundled one.
QString iconFile();
// For windows.
QIcon icon();
// `pixelSize` square, for views; safe on any thread.
QImage iconImage(int pixelSize);

} // namespace ApplicationIdentity
