#pragma once

#include <QString>

// The program's version and build, from the project's own (CMakeLists.txt): the one source that
// --version, the About panel, Settings' About tab, the package and the metadata all show.
// ApplicationVersion.cpp is generated from ApplicationVersion.cpp.in when the project is
// configured.
namespace ApplicationVersion {

// "1.0.1"
QString version();
// "2"
QString build();

} // namespace ApplicationVersion
