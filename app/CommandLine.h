#pragma once

#include <QByteArrayList>

#include <optional>
#include <vector>

// The program's command line, read before any window system starts: --version and --help answer,
// and a wrong option is refused with Qt's line on standard error, so that each works the same in
// a terminal without a display (ssh, a CI job, a packaging script) as on a desktop. The window
// system's own options (-platform, -display…) are known here and left to the application object,
// which takes them out. Needs the QCoreApplication.
namespace CommandLine {

// The exit code when the program is not to start: 0 after --version or --help, 2 after an option
// error. Nothing when it is to start.
std::optional<int> answer();

// The arguments as the window system reads them. Qt takes its own options only as "-name value"
// or "--name value"; the option check accepts "--name=value" and "-name=value" too, as
// QCommandLineParser does, so those are split in two here. Everything else stays as it was.
QByteArrayList forWindowSystem(const QByteArrayList &arguments);

// argc and argv for the application object, made by forWindowSystem from the program's own. The
// application object keeps both and takes its options out of them: this must outlive it.
class WindowSystemArguments
{
public:
    WindowSystemArguments(int argc, char **argv);
    WindowSystemArguments(const WindowSystemArguments &) = delete;
    WindowSystemArguments &operator=(const WindowSystemArguments &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    QByteArrayList m_arguments;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};

} // namespace CommandLine
