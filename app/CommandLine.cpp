/*
 * Answers the command line with a plain QCoreApplication before any window system exists, then
 * rewrites the arguments for the QGuiApplication that follows. One table of the window system's
 * options serves three ends. The checking parser registers them hidden so they are not refused. A
 * parser of their own lists them for --help-all. forWindowSystem looks them up by name when it
 * splits "name=value" forms. WindowSystemArguments keeps the rewritten bytes together with a
 * null-terminated pointer array into them.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// What QGuiApplication and its X11 plugin take out of the arguments themselves. Qt lists them
// under --help-all only once a QGuiApplication exists, and that needs a display.
struct WindowSystemOption {
    const char *name;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// Names are unique and written without dashes; --help-all lists them in this order.
constexpr WindowSystemOption windowSystemOptions[] = {
    {"platform", "platformName[:options]", "Window system plugin (xcb, wayland, offscreen…) and its options."},
    {"platformpluginpath", "path", "Path to the window system plugins."},
    {"platformtheme", "theme", "Platform theme."},
    {"plugin", "plugin", "Additional plugin to load; can be given several times."},
    {"qwindowgeometry", "geometry", "Geometry of the main window in X11 syntax, like 1000x700+50+50."},
    {"qwindowicon", "icon", "Default window icon."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"reverse", nullptr, "Lays windows out from right to left (a debugging aid)."},
    {"session", "session", "Restores the application from an earlier session."},
    {"display", "display", "X11 display name; overrides $DISPLAY."},
    {"name", "name", "X11 instance name."},
    {"nograb", nullptr, "X11: never grab the mouse (useful in debuggers)."},
    {"dograb", nullptr, "X11: grab the mouse even in a debugger."},
    {"visual", "id", "X11: ID of the visual to use."},
    {"geometry", "geometry", "X11: the same as --qwindowgeometry."},
    {"icon", "icon", "X11: the same as --qwindowicon."},
    {"title", "title", "X11: the same as --qwindowtitle."},
};

// Exact, case-sensitive match of a name already stripped of its dashes and of any "=value";
// nullptr for any other word, such as "Platform".
const WindowSystemOption *windowSystemOption(const QByteArray &name)
{
    for (const WindowSystemOption &option : windowSystemOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// An option with a valueName takes one value, the rest are switches. The checking parser passes
// HiddenFromHelp and the listing parser no flags, so only --help-all shows them.
void addWindowSystemOptions(QCommandLineParser &parser, QCommandLineOption::Flags flags)
{
    for (const WindowSystemOption &option : windowSystemOptions) {
        QCommandLineOption described(QString::fromLatin1(option.name), QString::fromUtf8(option.description));
        if (option.valueName)
            described.setValueName(QString::fromLatin1(option.valueName));
        described.setFlags(flags);
        parser.addOption(described);
    }
}

// Qt's own spelling of the window system's options is one dash and a word.
void parseWordsAsLongOptions(QCommandLineParser &parser)
{
    // Without this mode "-platform" would be read as the short options p, l, a… and refused; "-h"
    // still matches, since "h" is one of help's names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

// The window system's options as Qt's --help-all lists them, after its own heading.
QString windowSystemHelp()
{
    // Cuts the usage line and Qt's "Options:" heading, so that only the option lines follow the
    // heading Qt itself uses.
    QCommandLineParser listing;
    parseWordsAsLongOptions(listing);
    addWindowSystemOptions(listing, {});
    const QString text = listing.helpText();
    const QString heading = QStringLiteral("Options:\n");
    return QStringLiteral("\nQt specific options:\n") + text.mid(text.indexOf(heading) + heading.size());
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

namespace CommandLine {

std::optional<int> answer()
{
    QCommandLineParser parser;
    parseWordsAsLongOptions(parser);
    parser.setApplicationDescription(QStringLiteral("See where the space on your disk goes and get it back."));
    // Named by hand rather than with addHelpOption(): Qt's --help-all would list the options of an
    // application object without a window system, which are none.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption helpAll(QStringLiteral("help-all"), QStringLiteral("Displays help including Qt specific options."));
    parser.addOption(help);
    parser.addOption(helpAll);
    parser.addVersionOption();
    // Registering them keeps "-display :1" or "-platform offscreen" from being refused, and keeps
    // their values from being taken as the program's own arguments.
    addWindowSystemOptions(parser, QCommandLineOption::HiddenFromHelp);

    if (!parser.parse(QCoreApplication::arguments())) {
        // The line QCommandLineParser::process() prints; the exit code of a usage error.
        print(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + parser.errorText() + u'\n');
        return 2;
    }
    // Checked before --help, so that a command line with both gets the longer text.
    if (parser.isSet(helpAll)) {
        print(stdout, parser.helpText() + windowSystemHelp());
        return 0;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    return std::nullopt;
}

// For example "prog --platform=offscreen -title -x -- -display=:1" becomes "prog -platform
// offscreen -title -x -- -display=:1". The first option is split, the value of -title is taken
// whatever it looks like, and everything after "--" is copied as it is.
QByteArrayList forWindowSystem(const QByteArrayList &arguments)
{
    QByteArrayList result;
    result.reserve(arguments.size());
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (i == 0 || optionsEnded || !argument.startsWith('-') || argument == "-") {
            result.append(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            result.append(argument);
            continue;
        }
        const QByteArray word = argument.mid(argument.startsWith("--") ? 2 : 1);
        const qsizetype equals = word.indexOf('=');
        const QByteArray name = equals < 0 ? word : word.left(equals);
        const WindowSystemOption *option = windowSystemOption(name);
        // Only a valued option written with "=" is rewritten, to one dash and its name; switches,
        // unknown options and "-name value" forms are kept verbatim.
        result.append(option && option->valueName && equals >= 0 ? '-' + name : argument);
        if (!option || !option->valueName)
            continue;
        if (equals >= 0)
            result.append(word.mid(equals + 1));
        else if (i + 1 < arguments.size())
            result.append(arguments.at(++i)); // the value, whatever it looks like
    }
    return result;
}

WindowSystemArguments::WindowSystemArguments(int argc, char **argv)
{
    QByteArrayList given;
    for (int i = 0; i < argc; ++i)
        given.append(QByteArray(argv[i]));
    m_arguments = forWindowSystem(given);
    // data() on each non-const element detaches it from any buffer still shared with `given`, so
    // every pointer leads into bytes this object alone owns, which stay put while m_arguments is
    // left unchanged.
    for (QByteArray &argument : m_arguments)
        m_pointers.push_back(argument.data());
    // Counted before the terminating nullptr is pushed, so argv()[argc()] is nullptr as in C's
    // main; the application object lowers it through the reference as it removes its options.
    m_argc = int(m_arguments.size());
    m_pointers.push_back(nullptr);
}

} // namespace CommandLine
