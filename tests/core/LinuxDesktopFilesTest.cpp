/*
 * Tests the Linux desktop helpers against files built under a temporary home. KeyFile is checked
 * on parsing, escapes, Exec splitting, translated values and reading limits. Paths is checked on
 * XDG base folders, and Flatpak on ids, installations, uninstall arguments and configuration. A
 * fake /proc table ties running processes to sandboxed applications. Fixtures that change LANGUAGE
 * save it first and restore it in TearDown.
 */
#include "core/platform/Flatpak.h"
#include "core/platform/KeyFile.h"
#include "core/platform/Paths.h"
#include "core/platform/RunningApplications.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/Fifos.h"
#include "tests/support/FlatpakFixture.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- key files ---------------------------------------------------------------------------

TEST(KeyFile, ReadsGroupsKeysAndEscapesAsTheDesktopDoes)
{
    // Spaces around '=' are trimmed, a blank line is allowed, and a new [group] header starts a
    // second group holding its own Name.
    const std::optional<KeyFile> file = KeyFile::fromData(
        "# a comment\n"
        "[Desktop Entry]\n"
        "Name = Spaced Out\n"
        "Comment=line\\none\\ttab\\\\slash\\sspace\n"
        "Exec=\"/home/u/My Apps/Tool.AppImage\" --flag %U\n"
        "Key[with]=brackets stay in the key\n"
        "Path/Like=keys keep slashes\n"
        "\n"
        "[Desktop Action New]\n"
        "Name=Other group\n");
    ASSERT_TRUE(file.has_value());
    const QString group = QStringLiteral("Desktop Entry");
    EXPECT_EQ(file->value(group, QStringLiteral("Name")), QStringLiteral("Spaced Out"));
    EXPECT_EQ(file->value(group, QStringLiteral("Comment")), QStringLiteral("line\none\ttab\\slash space"));
    EXPECT_EQ(file->value(group, QStringLiteral("Path/Like")), QStringLiteral("keys keep slashes"));
    EXPECT_EQ(file->value(QStringLiteral("Desktop Action New"), QStringLiteral("Name")), QStringLiteral("Other group"));
    EXPECT_FALSE(file->value(group, QStringLiteral("Missing")).has_value());
    EXPECT_FALSE(file->value(QStringLiteral("No Group"), QStringLiteral("Name")).has_value());
    EXPECT_TRUE(file->hasGroup(group));
    // The quoted path with spaces stays one argument with its quotes removed, and the %U field
    // code is passed through unexpanded.
    EXPECT_EQ(KeyFile::execArguments(*file->value(group, QStringLiteral("Exec"))),
              (QStringList{"/home/u/My Apps/Tool.AppImage", "--flag", "%U"}));
}

TEST(KeyFile, AFileWithALineThatIsNoEntryIsRejectedWhole)
{
    // One unparseable line, or a key before any group, rejects the whole file, while empty data is
    // a valid file with no groups.
    EXPECT_FALSE(KeyFile::fromData("[Desktop Entry]\nName=x\nthis line is nothing\n").has_value());
    EXPECT_FALSE(KeyFile::fromData("Name=before any group\n").has_value());
    EXPECT_TRUE(KeyFile::fromData("").has_value());
    // A quote that never closes yields no arguments at all rather than a partial list.
    EXPECT_TRUE(KeyFile::execArguments(QStringLiteral("\"unterminated")).isEmpty());
}

struct LocaleCase {
    const char *language;
    const char *expected;
};
void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.language; }

// Saves LANGUAGE when the fixture is constructed, before the test changes it; a null saved value
// means it was unset.
class KeyFileLocales : public ::testing::TestWithParam<LocaleCase>
{
protected:
    void TearDown() override
    {
        if (m_previous.isNull())
            qunsetenv("LANGUAGE");
        else
            qputenv("LANGUAGE", m_previous);
    }
    QByteArray m_previous = qgetenv("LANGUAGE");
};

TEST_P(KeyFileLocales, PicksTheUsersTranslationElseThePlainValue)
{
    qputenv("LANGUAGE", GetParam().language);
    const std::optional<KeyFile> file =
        KeyFile::fromData("[Desktop Entry]\nName=Files\nName[de]=Dateien\nName[pt_BR]=Arquivos\nName[sr@latin]=Datoteke\n");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->localizedValue(QStringLiteral("Desktop Entry"), QStringLiteral("Name")), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(file->value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")), QStringLiteral("Files"));
}

// Expected matches: de_AT has no exact entry and falls back to de, and pt_PT finds no pt entry so
// it gets the plain value. sr@latin matches with its modifier. In the list "fr:de", fr has no
// translation, so de is used next. "C" gets the plain value.
INSTANTIATE_TEST_SUITE_P(Cases, KeyFileLocales,
                         ::testing::Values(LocaleCase{"de_AT", "Dateien"}, LocaleCase{"pt_BR", "Arquivos"},
                                           LocaleCase{"pt_PT", "Files"}, LocaleCase{"sr@latin", "Datoteke"},
                                           LocaleCase{"fr:de", "Dateien"}, LocaleCase{"C", "Files"}));

// The file is 23 bytes, so a limit of 10 rejects it. Folders, missing paths and FIFOs are rejected
// too, while a link to a regular file is accepted.
TEST_F(TempHomeTest, KeyFilesAreReadOnlyFromSmallRegularFiles)
{
    const QString plain = home.writeFile(QStringLiteral("a.desktop"), "[Desktop Entry]\nName=A\n");
    EXPECT_TRUE(KeyFile::readFile(plain).has_value());
    EXPECT_FALSE(KeyFile::readFile(plain, 10).has_value()); // larger than allowed
    EXPECT_FALSE(KeyFile::readFile(home.makeDir(QStringLiteral("folder.desktop"))).has_value());
    EXPECT_FALSE(KeyFile::readFile(home.filePath(QStringLiteral("missing.desktop"))).has_value());
    // A FIFO in the file's place is never read from (reading would wait for a writer forever).
    const QString fifo = home.filePath(QStringLiteral("fifo.desktop"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The read runs on another thread so that a blocking open cannot hang the test itself; a
    // failure here is reported as the FIFO having been opened to be read.
    const QFuture<bool> readFifo = QtConcurrent::run([fifo] { return KeyFile::readFile(fifo).has_value(); });
    ASSERT_TRUE(finishesWithoutAWriter({fifo}, readFifo)) << "the FIFO was opened to be read";
    EXPECT_FALSE(readFifo.result());
    // A link to an entry is read: Flatpak's exported entries are links.
    ASSERT_TRUE(QFile::link(plain, home.filePath(QStringLiteral("link.desktop"))));
    EXPECT_TRUE(KeyFile::readFile(home.filePath(QStringLiteral("link.desktop"))).has_value());
}

// --- XDG base folders --------------------------------------------------------------------

struct XdgCase {
    const char *name;
    const char *variable; // below the home folder; null: unset
    const char *expected; // below the home folder
    bool literal = false; // the variable as written, not below the home folder
};
void PrintTo(const XdgCase &c, std::ostream *os) { *os << c.name; }

class XdgBaseFolders : public TempHomeTest, public ::testing::WithParamInterface<XdgCase> {};

// Only the "absolute" case is honoured. A relative value, the home itself, the root and the home's
// parent all fall back to <home>/.cache.
TEST_P(XdgBaseFolders, TheVariableCountsOnlyWhenItIsAbsoluteAndHoldsNoHome)
{
    const XdgCase &c = GetParam();
    if (!c.variable)
        qunsetenv("XDG_CACHE_HOME");
    else if (c.literal)
        qputenv("XDG_CACHE_HOME", c.variable);
    else
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QString::fromUtf8(c.variable))));
    EXPECT_EQ(Paths::xdgBaseFolder(Paths::XdgBase::cache, home.path()), home.filePath(QString::fromUtf8(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XdgBaseFolders,
    ::testing::Values(XdgCase{"unset", nullptr, ".cache"}, XdgCase{"absolute", "elsewhere/cache", "elsewhere/cache"},
                      XdgCase{"relative", "relative/cache", ".cache", true}, XdgCase{"the home itself", "", ".cache"},
                      XdgCase{"the root", "/", ".cache", true}, XdgCase{"a parent of the home", "..", ".cache"}),
    [](const ::testing::TestParamInfo<XdgCase> &info) {
        // Test names may hold only letters, digits and underscores, so spaces in the case names
        // become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(TempHomeTest, AnotherHomeUsesItsOwnDefaultFolders)
{
    // This value points into the test home, yet for another home the defaults are still its own
    // .cache, .config and .local/share.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("elsewhere"))));
    const QString other = home.makeDir(QStringLiteral("other-home"));
    EXPECT_EQ(Paths::xdgBaseFolder(Paths::XdgBase::cache, other), other + QStringLiteral("/.cache"));
    EXPECT_EQ(Paths::xdgBaseFolder(Paths::XdgBase::config, other), other + QStringLiteral("/.config"));
    EXPECT_EQ(Paths::xdgBaseFolder(Paths::XdgBase::data, other), other + QStringLiteral("/.local/share"));
}

// --- Flatpak -----------------------------------------------------------------------------

struct IdCase {
    const char *id;
    bool valid;
};
void PrintTo(const IdCase &c, std::ostream *os) { *os << '"' << c.id << '"'; }

class FlatpakIds : public ::testing::TestWithParam<IdCase> {};

// The cases require at least three dot-separated segments, no empty segment and no leading digit
// in a segment. A hyphen is accepted only in the last segment, and an underscore may begin one.
// Slashes, spaces and non-ASCII letters are rejected.
TEST_P(FlatpakIds, FollowFlatpaksOwnRule)
{
    EXPECT_EQ(Flatpak::isValidApplicationId(QString::fromUtf8(GetParam().id)), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatpakIds,
    ::testing::Values(IdCase{"org.mozilla.firefox", true}, IdCase{"com.github.tchx84.Flatseal", true},
                      IdCase{"org.example.my-app", true}, IdCase{"io._underscore.App", true},
                      IdCase{"org.example", false}, IdCase{"firefox", false}, IdCase{"", false},
                      IdCase{"org..example.App", false}, IdCase{".org.example.App", false}, IdCase{"org.example.App.", false},
                      IdCase{"org.my-example.App", false}, IdCase{"org.example.1App", false}, IdCase{"-org.example.App", false},
                      IdCase{"org.example/../App", false}, IdCase{"org.example.Äpp", false}, IdCase{"org.example. App", false},
                      IdCase{"..", false}));

TEST(FlatpakIds, AtMost255Characters)
{
    const QString base = QStringLiteral("org.example.");
    // The 12-character prefix plus 243 'a's makes exactly 255 characters and passes; one more 'a'
    // makes 256 and fails.
    EXPECT_TRUE(Flatpak::isValidApplicationId(base + QString(255 - base.size(), u'a')));
    EXPECT_FALSE(Flatpak::isValidApplicationId(base + QString(256 - base.size(), u'a')));
}

TEST_F(TempHomeTest, InstalledApplicationsAreTheDeployedOnesNamedByTheirMetadata)
{
    const QString installation = home.filePath(QStringLiteral("flatpak"));
    // The installation folder does not exist yet, which gives an empty list rather than an unknown
    // result.
    EXPECT_EQ(Flatpak::installedApplications({installation, true}), QList<Flatpak::Application>{});

    const QString app = makeFlatpakApp(installation, {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"),
                                                      QStringLiteral("2.4.1"), Qt::red});
    makeFlatpakApp(installation, {QStringLiteral("org.example.Bare"), {}, {}, {}});
    // Not applications: an invalid name, a half-removed folder, metadata naming another id, a link.
    home.makeDir(QStringLiteral("flatpak/app/not-an-id/current/active"));
    home.makeDir(QStringLiteral("flatpak/app/org.example.Removed"));
    home.writeFile(QStringLiteral("flatpak/app/org.example.Other/current/active/metadata"), "[Application]\nname=org.example.Editor\n");
    ASSERT_TRUE(QFile::link(app, installation + QStringLiteral("/app/org.example.Linked")));

    const std::optional<QList<Flatpak::Application>> apps = Flatpak::installedApplications({installation, true});
    ASSERT_TRUE(apps.has_value());
    QStringList ids;
    for (const Flatpak::Application &a : *apps)
        ids.append(a.id);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"org.example.Bare", "org.example.Editor"}));
    // The listing order is not fixed, so the editor is picked by its id.
    const Flatpak::Application &editor = apps->at(apps->at(0).id == QLatin1String("org.example.Editor") ? 0 : 1);
    EXPECT_EQ(editor.folder, app);
    EXPECT_TRUE(editor.isUserInstallation);
    EXPECT_EQ(Flatpak::releaseVersion(editor), QStringLiteral("2.4.1"));
    EXPECT_TRUE(QFile::exists(Flatpak::desktopEntryPath(editor)));
    // Bare was made without a version, so its release version is empty; installedApplication looks
    // up one id directly.
    EXPECT_EQ(Flatpak::releaseVersion(*Flatpak::installedApplication({installation, false}, QStringLiteral("org.example.Bare"))),
              QString());
    // An id climbing out of the app folder is refused instead of being resolved as a path.
    EXPECT_FALSE(Flatpak::installedApplication({installation, false}, QStringLiteral("../app")).has_value());
}

TEST_F(TempHomeTest, AnInstallationThatCannotBeListedIsUnknownNotEmpty)
{
    // Something that is not a folder where the applications should be cannot be listed.
    home.writeFile(QStringLiteral("flatpak/app"), "not a folder");
    // A file where the app folder should be makes the installation unknown (nullopt), while an
    // absent installation is known to be empty.
    EXPECT_FALSE(Flatpak::installedApplications({home.filePath(QStringLiteral("flatpak")), false}).has_value());
    EXPECT_EQ(Flatpak::installedApplications({home.filePath(QStringLiteral("absent")), false}), QList<Flatpak::Application>{});
}

TEST(FlatpakCommands, UninstallArgumentsAreFixed)
{
    EXPECT_EQ(Flatpak::uninstallArguments(QStringLiteral("org.example.App"), true),
              (QStringList{"uninstall", "--noninteractive", "--user", "org.example.App"}));
    EXPECT_EQ(Flatpak::uninstallArguments(QStringLiteral("org.example.App"), false),
              (QStringList{"uninstall", "--noninteractive", "--system", "org.example.App"}));
    // An extra installation is named; the default ones keep their switch.
    EXPECT_EQ(Flatpak::uninstallArguments(QStringLiteral("org.example.App"), Flatpak::Installation(QStringLiteral("/media/f"), false, QStringLiteral("sd"))),
              (QStringList{"uninstall", "--noninteractive", "--installation=sd", "org.example.App"}));
    // This Installation has no name, so it keeps --system rather than --installation=.
    EXPECT_EQ(Flatpak::uninstallArguments(QStringLiteral("org.example.App"), Flatpak::Installation(QStringLiteral("/var/lib/flatpak"), false)),
              (QStringList{"uninstall", "--noninteractive", "--system", "org.example.App"}));
}

TEST_F(TempHomeTest, ExtraInstallationsComeFromTheConfigurationFilesInNameOrder)
{
    const QString folder = home.filePath(QStringLiteral("installations.d"));
    // Absent: none configured.
    EXPECT_EQ(Flatpak::configuredInstallations(folder).value_or(QList<Flatpak::Installation>{{}}).size(), 0);

    // Only .conf files are read, in name order: a.conf comes before b.conf though written later.
    // Only [Installation "..."] groups count, a trailing slash is trimmed from Path, and neither
    // entry is a user installation.
    home.writeFile(QStringLiteral("installations.d/b.conf"),
                   "[Installation \"sd\"]\nPath=/media/sd/flatpak/\nDisplayName=SD card\n[Remote \"x\"]\nPath=/nowhere\n");
    home.writeFile(QStringLiteral("installations.d/a.conf"), "[Installation \"extra\"]\nPath=/opt/flatpak\n");
    home.writeFile(QStringLiteral("installations.d/notes.txt"), "[Installation \"ignored\"]\nPath=/ignored\n");
    const std::optional<QList<Flatpak::Installation>> found = Flatpak::configuredInstallations(folder);
    ASSERT_TRUE(found.has_value());
    QStringList described;
    for (const Flatpak::Installation &installation : *found)
        described.append(installation.name + u'=' + installation.path + (installation.isUser ? QStringLiteral(" user") : QString()));
    EXPECT_EQ(described, (QStringList{"extra=/opt/flatpak", "sd=/media/sd/flatpak"}));

    // One installation somewhere relative to a working folder, or one file that cannot be read,
    // makes the whole configuration unknown.
    home.writeFile(QStringLiteral("installations.d/c.conf"), "[Installation \"relative\"]\nPath=flatpak\n");
    EXPECT_FALSE(Flatpak::configuredInstallations(folder).has_value());
    home.writeFile(QStringLiteral("installations.d/c.conf"), "no key file here\n");
    EXPECT_FALSE(Flatpak::configuredInstallations(folder).has_value());
    // The variables move the defaults, as they move Flatpak's own.
    qputenv("FLATPAK_SYSTEM_DIR", "/srv/flatpak/");
    qputenv("FLATPAK_CONFIG_DIR", "/srv/etc-flatpak");
    EXPECT_EQ(Flatpak::defaultSystemInstallationPath(), QStringLiteral("/srv/flatpak"));
    EXPECT_EQ(Flatpak::defaultInstallationsConfigFolder(), QStringLiteral("/srv/etc-flatpak/installations.d"));
    qputenv("FLATPAK_SYSTEM_DIR", "relative");
    EXPECT_EQ(Flatpak::defaultSystemInstallationPath(), QStringLiteral("/var/lib/flatpak"));
}

// A process table as /proc shows it: <pid>/exe, <pid>/stat and <pid>/root.
class FlatpakProcesses : public TempHomeTest
{
protected:
    // Builds one process entry. exe links to a path inside the sandbox, stat holds the pid, a
    // command name and the state letter, and root links to a folder that holds .flatpak-info only
    // when one is given.
    void addProcess(int pid, const QString &flatpakInfo, char state = 'S')
    {
        const QString dir = home.makeDir(QStringLiteral("proc/%1").arg(pid));
        ASSERT_TRUE(QFile::link(QStringLiteral("/app/bin/program"), dir + QStringLiteral("/exe")));
        // The command name holds a space inside its parentheses, so the state letter cannot be
        // taken by simply splitting the line on spaces.
        home.writeFile(QStringLiteral("proc/%1/stat").arg(pid), QStringLiteral("%1 (prog ram) %2 1 1").arg(pid).arg(state).toUtf8());
        const QString root = home.makeDir(QStringLiteral("roots/%1").arg(pid));
        if (!flatpakInfo.isEmpty())
            home.writeFile(QStringLiteral("roots/%1/.flatpak-info").arg(pid), flatpakInfo.toUtf8());
        ASSERT_TRUE(QFile::link(root, dir + QStringLiteral("/root")));
    }
    QString proc() const { return home.filePath(QStringLiteral("proc")); }
};

TEST_F(FlatpakProcesses, ASandboxIsKnownByTheIdItsFlatpakInfoNames)
{
    const QString id = QStringLiteral("org.example.Editor");
    // Extra keys such as runtime do not stop a match.
    addProcess(4101, QStringLiteral("[Application]\nname=org.example.Editor\nruntime=runtime/x/y/z\n"));
    addProcess(4102, QStringLiteral("[Application]\nname=org.example.Editor\n"));
    addProcess(4103, QStringLiteral("[Application]\nname=org.example.EditorPlus\n"));
    addProcess(4104, {});                                                 // not sandboxed
    addProcess(4105, QStringLiteral("[Runtime]\nname=org.example.Editor\n")); // a runtime, not the application
    addProcess(4106, QStringLiteral("[Application]\nname=org.example.Editor\n"), 'Z'); // a zombie
    addProcess(4107, QStringLiteral("[Application]\nname=../../etc\n"));

    // An unsandboxed process, an id that is not a valid application id and an absent pid all give
    // an empty string.
    EXPECT_EQ(Flatpak::applicationOfProcess(4101, proc()), id);
    EXPECT_EQ(Flatpak::applicationOfProcess(4104, proc()), QString());
    EXPECT_EQ(Flatpak::applicationOfProcess(4107, proc()), QString());
    EXPECT_EQ(Flatpak::applicationOfProcess(4999, proc()), QString());

    QList<pid_t> pids;
    // Only 4101 and 4102 match. EditorPlus differs in id, 4105's info names a runtime, and 4106 is
    // a zombie.
    for (const RunningApplication &app : RunningApplications::withBundleIdentifier(id, proc()))
        pids.append(app.pid);
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (QList<pid_t>{4101, 4102}));
    // A shorter id that is a prefix of the running ones matches none of them.
    EXPECT_TRUE(RunningApplications::withBundleIdentifier(QStringLiteral("org.example"), proc()).isEmpty());

    // All running sandboxes at once: each application once, never a zombie's or a runtime's.
    EXPECT_EQ(RunningApplications::flatpakApplications(proc()),
              (QSet<QString>{QStringLiteral("org.example.Editor"), QStringLiteral("org.example.EditorPlus")}));
}

} // namespace
