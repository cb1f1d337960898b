#pragma once

#include <optional>

// The program's command line, read before any window system starts: --version and --help answer,
// and a wrong option is refused with Qt's line on standard error, so that each works the same in
// a terminal without a display (ssh, a CI job, a packaging script) as on a desktop. The window
// system's own options (-platform, -display…) are known here and left to the application object,
// which takes them out. Needs the QCoreApplication.
namespace CommandLine {

// The exit code when the program is not to start: 0 after --version or --help, 2 after an option
// error. Nothing when it is to start.
std::optional<int> answer();

} // namespace CommandLine
