/*
 * Exercises the file remover's gate and its two removal modes against a temporary home folder.
 * Each target first goes through validateDeletionTarget, which the tests expect to refuse empty,
 * relative, critical and excluded paths with exact messages before any backend hook is reached.
 * removeItem then moves the item to the Trash or deletes it permanently through a
 * FileRemover::Backend. The tests swap its moveToTrash, removePermanently and runner hooks to
 * count calls, inject failures or record privileged runs. Helpers read and set permission bits and
 * resolve "~" to the temporary home, so checks can confirm that modes, link targets and files
 * outside the target stay as they were. Privileged removal is expected only for permanent removals
 * inside the backend's applications folder, run through pkexec with the path as one argument.
 */
#include "core/platform/FileLocks.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"
#include "core/platform/Process.h"
#include "core/services/CleanRemoval.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "tests/support/Exclusions.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"
#include "tests/support/UntouchableBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the permission bits of the path itself rather than of a link's target, because lstat
// does not follow a final symbolic link. The 07777 mask keeps the setuid, setgid and sticky bits
// along with rwx and drops the file type. A failed lstat yields 0, so a missing path reads as mode
// 0.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// chmod's result is ignored, so a test relies on a later modeOf check where the mode matters.
// chmod follows symbolic links, so callers pass real folders or files.
void setMode(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

// Hands the folders to the support helper setExclusions; the validation and removal tests then
// expect the remover to refuse them and their contents.
void excludeFolders(const QStringList &folders) { setExclusions(folders); }

// The folder under the home Trash where trashed items appear by name. Tests look there to tell a
// trashed item from a deleted one.
QString homeTrashFiles() { return FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()); }

// ---- Validation ---------------------------------------------------------------------------

enum class Expect { criticalPath, exclusion, allowed };

// One row of the validation table: the path handed to the gate, the verdict expected, and the
// standardised path the refusal must report. For example, "/private/var" is expected to be
// reported as "/var".
struct ValidationCase {
    const char *name;
    const char *path;        // "~" stands for the temporary home folder
    // For allowed rows reportedPath is left empty and is never read.
    Expect expect;
    const char *reportedPath; // the standardised path the refusal carries ("~" as above)
};

// Lets gtest print a failing case by its name instead of a byte dump of the struct.
void PrintTo(const ValidationCase &c, std::ostream *os) { *os << c.name; }

// Replaces only a leading '~' with Paths::homePath(). So "~/Desktop" becomes <home>/Desktop and
// "~" becomes the home itself, while a '~' elsewhere is left as it is.
QString inHome(const char *text)
{
    QString path = QString::fromUtf8(text);
    if (path.startsWith(u'~'))
        path = Paths::homePath() + path.mid(1);
    return path;
}

// Joins the temporary-home fixture with gtest's parameter interface, so each ValidationCase runs
// as its own named test.
class ValidationTest : public TempHomeTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, RefusesOrAllowsWithTheExactMessage)
{
    const ValidationCase &c = GetParam();
    // The excluded folder and a child exist on disk in every row. Exclusion rows therefore meet a
    // real folder and its contents, and the row ~/ExcludedData checks that matching goes by whole
    // path components, not a text prefix.
    home.makeDir(QStringLiteral("Excluded/inner"));
    excludeFolders({home.filePath(QStringLiteral("Excluded"))});

    const QString path = inHome(c.path);
    // Each row is checked twice, once as a plain path and once as a file URL, so both overloads
    // must give the same verdict, path and message.
    for (const auto &refusal : {FileRemover::validateDeletionTarget(path),
                                FileRemover::validateDeletionTarget(QUrl::fromLocalFile(path))}) {
        if (c.expect == Expect::allowed) {
            // The streamed message is evaluated only when the expectation fails, that is when a
            // refusal exists, so dereferencing refusal here is reached only with a value.
            EXPECT_FALSE(refusal.has_value()) << refusal->description().toStdString();
            continue;
        }
        // ASSERT ends the row at once when no refusal came, because the lines below dereference
        // it.
        ASSERT_TRUE(refusal.has_value());
        const QString reported = inHome(c.reportedPath);
        // Going by the rows, the reported path has trailing slashes, "." and ".." segments
        // removed, and /private/var appears as /var.
        EXPECT_EQ(refusal->path(), reported);
        if (c.expect == Expect::criticalPath) {
            EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::criticalPathProtected);
            // Critical paths use the "protected system or root directory" wording, quoting the
            // standardised path, not the text the caller gave.
            EXPECT_EQ(refusal->description(), QStringLiteral("Operation blocked: '") + reported
                                                  + QStringLiteral("' is a protected system or root directory and cannot be deleted."));
        } else {
            EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::exclusionProtected);
            EXPECT_EQ(refusal->description(),
                      QStringLiteral("Operation blocked: '") + reported + QStringLiteral("' is in the exclusion list."));
        }
    }
}

// The rows cover critical folders written with trailing slashes, dot segments and detours, and the
// home's standard folders, including both Movies and Videos. They also cover exclusions and their
// children, plus near misses that must stay allowed. /usr/lib is expected as an exclusion refusal,
// not a critical one, and /home/someone-else is allowed although /home itself is critical.
INSTANTIATE_TEST_SUITE_P(
    Targets, ValidationTest,
    ::testing::Values(
        ValidationCase{"Root", "/", Expect::criticalPath, "/"},
        ValidationCase{"ApplicationsWithSlash", "/Applications/", Expect::criticalPath, "/Applications"},
        ValidationCase{"PrivateVarStandardises", "/private/var", Expect::criticalPath, "/var"},
        ValidationCase{"DotDotDetour", "/usr/share/../../etc", Expect::criticalPath, "/etc"},
        ValidationCase{"LinuxHomeParent", "/home/", Expect::criticalPath, "/home"},
        ValidationCase{"Home", "~", Expect::criticalPath, "~"},
        ValidationCase{"HomeWithSlash", "~/", Expect::criticalPath, "~"},
        ValidationCase{"Desktop", "~/Desktop", Expect::criticalPath, "~/Desktop"},
        ValidationCase{"DocumentsWithSlash", "~/Documents/", Expect::criticalPath, "~/Documents"},
        ValidationCase{"Downloads", "~/Downloads", Expect::criticalPath, "~/Downloads"},
        ValidationCase{"Library", "~/Library/", Expect::criticalPath, "~/Library"},
        ValidationCase{"ApplicationSupport", "~/Library/Application Support", Expect::criticalPath,
                       "~/Library/Application Support"},
        ValidationCase{"Pictures", "~/Pictures/", Expect::criticalPath, "~/Pictures"},
        ValidationCase{"Movies", "~/Movies", Expect::criticalPath, "~/Movies"},
        ValidationCase{"VideosIsMoviesHere", "~/Videos/", Expect::criticalPath, "~/Videos"},
        ValidationCase{"Music", "~/./Music", Expect::criticalPath, "~/Music"},
        ValidationCase{"ExcludedFolder", "~/Excluded/", Expect::exclusion, "~/Excluded"},
        ValidationCase{"ChildOfExcluded", "~/Excluded/inner/file.txt", Expect::exclusion, "~/Excluded/inner/file.txt"},
        ValidationCase{"ChildOfProtectedSystemFolder", "/usr/lib", Expect::exclusion, "/usr/lib"},
        ValidationCase{"FileInsideDocuments", "~/Documents/report.pdf", Expect::allowed, ""},
        ValidationCase{"SiblingOfExcluded", "~/ExcludedData", Expect::allowed, ""},
        ValidationCase{"BundleInApplications", "/Applications/Editor.app", Expect::allowed, ""},
        ValidationCase{"InsideLibrary", "~/Library/Caches/com.example", Expect::allowed, ""},
        ValidationCase{"OtherUsersHome", "/home/someone-else", Expect::allowed, ""}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return std::string(info.param.name); });

// Plain fixture giving each test a temporary home, shared by the non-parameterised tests below.
class FileRemoverTest : public TempHomeTest {};


TEST_F(FileRemoverTest, EveryCriticalLocationIsRefusedBeforeAnythingIsTouched)
{
    // Written out here rather than taken from the code's own list, so that a location dropped
    // from that list fails this test.
    const char *const locations[] = {"/",          "/System", "/Library", "/usr",   "/bin",  "/sbin",  "/etc",
                                     "/var",       "/private", "/private/var", "/Volumes", "/Users", "/Applications",
                                     "/home",      "/root",   "/boot",    "/opt",   "/lib",  "/lib64", "/media",
                                     "/mnt",       "/run",    "/proc",    "/sys",   "/dev",  "/srv"};
    // Every call below is expected to be refused by the gate, so this backend must never be
    // reached.
    const FileRemover::Backend backend = untouchableBackend();
    for (const char *location : locations) {
        const QString path = QString::fromLatin1(location);
        // Each location is tried bare and with a trailing slash. Both forms must report the same
        // standardised path, so "/usr/" is reported like "/usr".
        for (const QString &given : {path, path + u'/'}) {
            const auto refusal = FileRemover::validateDeletionTarget(given);
            ASSERT_TRUE(refusal.has_value()) << location;
            EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::criticalPathProtected) << location;
            // Paths::standardizedPath is the reference, so the expected text follows the same
            // standardising the gate applies, such as /private/var becoming /var.
            EXPECT_EQ(refusal->path(), Paths::standardizedPath(path));

            // Validation comes first: nothing is looked at or touched, whatever the mode.
            for (const bool toTrash : {true, false}) {
                const auto removal = FileRemover::removeItem(given, toTrash, backend);
                ASSERT_TRUE(removal.has_value()) << location;
                // Both modes are checked, and each removal's refusal must carry the gate's message
                // word for word.
                EXPECT_EQ(removal->kind(), RemovalError::Kind::refused);
                EXPECT_EQ(removal->description(), refusal->description());
            }
            // removePrivileged must refuse too. Only the presence of an error is checked here, not
            // its kind.
            const auto privileged = FileRemover::removePrivileged(given, backend);
            ASSERT_TRUE(privileged.has_value()) << location;
        }
    }
}

TEST_F(FileRemoverTest, AnItemThatVanishesBetweenValidationAndRemovalIsGoneNotRemoved)
{
    // Another process removes the item after it was validated and found, before the removal:
    // the removal took nothing, and says so, rather than failing with the item shown as still there.
    const QString file = home.writeFile(QStringLiteral("Work/gone.txt"), "g");
    // Each hook deletes the item itself before doing the real work, imitating another process that
    // wins the race after validation. The real operation then finds nothing.
    FileRemover::Backend backend;
    backend.removePermanently = [](const QString &path, QString *error, const FileOps::KeepTest &keep) {
        QFile::remove(path);
        return FileOps::removeRecursively(path, error, nullptr, keep);
    };
    backend.moveToTrash = [](const QString &path, QString *error) {
        QFile::remove(path);
        return FileOps::moveToTrash(path, error);
    };
    for (const bool toTrash : {false, true}) {
        SCOPED_TRACE(toTrash ? "to the Trash" : "permanently");
        // Rewritten each round, because the previous round's hook deleted it.
        home.writeFile(QStringLiteral("Work/gone.txt"), "g");
        bool wasGone = false;
        // removeItem is expected to report success with wasGone set, rather than an error that
        // would suggest the file is still present.
        const auto error = FileRemover::removeItem(file, toTrash, backend, &wasGone);
        EXPECT_FALSE(error.has_value()) << error->description().toStdString();
        EXPECT_TRUE(wasGone);

        // Found and removed by this removal: not gone before it.
        home.writeFile(QStringLiteral("Work/kept.txt"), "k");
        // wasGone starts true so the test sees removeItem clear it for an item that was really
        // present.
        wasGone = true;
        // {} is a default backend. The final Trash check shows it does the real work, because
        // kept.txt from the Trash round ends up there.
        EXPECT_FALSE(FileRemover::removeItem(home.filePath(QStringLiteral("Work/kept.txt")), toTrash, {}, &wasGone).has_value());
        EXPECT_FALSE(wasGone);
    }
    // Only kept.txt is in the Trash: gone.txt never reached it, and the permanent round's kept.txt
    // was deleted rather than trashed.
    EXPECT_EQ(QDir(homeTrashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kept.txt")});
}

// Another instance of the program stores an exclusion after this one last looked: the gate and
// the clean-ups' remover read the list as stored now and refuse, touching nothing.
TEST_F(FileRemoverTest, AnExclusionAnotherProcessStoredRefusesTheRemoval)
{
    const QString prefix = home.filePath(QStringLiteral("Library/Caches/com.example.theirs"));
    const QString folder = home.makeDir(QStringLiteral("Library/Caches/com.example.theirs0"));
    const QString file = home.writeFile(QStringLiteral("Library/Caches/com.example.theirs0/data"), "x");
    // Checked before the other process writes, so a refusal afterwards can only come from the
    // newly stored entry.
    EXPECT_FALSE(FileRemover::validateDeletionTarget(file).has_value()) << "not excluded yet";

    // A separate process stores the exclusion, so this process never held it in memory. The
    // refusals below must therefore come from reading the stored list again.
    ASSERT_EQ(runPreferencesClient({QStringLiteral("add-exclusions"), prefix, QStringLiteral("1")}), 0);

    for (const QString &path : {folder, file}) {
        for (const bool toTrash : {true, false}) {
            // The folder and a file inside it, in both modes, must each come back as an exclusion
            // refusal carrying the path exactly as given.
            const std::optional<RemovalError> refused = FileRemover::removeItem(path, toTrash, untouchableBackend());
            ASSERT_TRUE(refused.has_value()) << path.toStdString();
            ASSERT_TRUE(refused->refusal().has_value());
            EXPECT_EQ(refused->refusal()->errorCase(), FileRemoverError::Case::exclusionProtected);
            EXPECT_EQ(refused->refusal()->path(), path);
        }
    }
    // The clean-up over the whole Caches folder gets a remover that fails the test if called at
    // all. The outcome must list something kept and report no failure, and the excluded file must
    // still exist.
    const CleanRemoval::RemovalOutcome outcome = CleanRemoval::removeKeepingExclusions(
        home.filePath(QStringLiteral("Library/Caches")), [](const QString &path, QString *, qint64 *, const FileOps::KeepTest &) {
            ADD_FAILURE() << "removed " << path.toStdString();
            return false;
        });
    EXPECT_FALSE(outcome.kept.isEmpty());
    EXPECT_FALSE(outcome.failed);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(FileRemoverTest, AnEmptyPathOrANonFileUrlIsRefused)
{
    const QString message = QStringLiteral("Operation blocked: Target URL or path is empty.");
    // An empty string, an empty URL and a non-file URL all get the same empty-path refusal and
    // text.
    for (const auto &refusal : {FileRemover::validateDeletionTarget(QString()), FileRemover::validateDeletionTarget(QUrl()),
                                FileRemover::validateDeletionTarget(QUrl(QStringLiteral("https://example.com/x")))}) {
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::emptyPath);
        EXPECT_EQ(refusal->description(), message);
    }
    // The URL overload with only a mode uses the default backend, and the refusal comes before the
    // backend matters.
    const auto removal = FileRemover::removeItem(QUrl(), true);
    ASSERT_TRUE(removal.has_value());
    EXPECT_EQ(removal->description(), message);
}

// Sets the working folder for the life of the object.
class WorkingFolder
{
public:
    // Records the current folder before changing it, so the destructor restores it even when the
    // change failed. changed() lets the test assert that the switch happened.
    explicit WorkingFolder(const QString &folder)
        : m_previous(QDir::currentPath())
        , m_changed(QDir::setCurrent(folder))
    {
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    bool changed() const { return m_changed; }

private:
    QString m_previous;
    // The result of QDir::setCurrent, kept so the test can stop before relying on a working folder
    // it never reached.
    bool m_changed;
};

TEST_F(FileRemoverTest, APathThatIsNotAbsoluteIsRefusedWhateverTheWorkingFolder)
{
    const QString report = home.writeFile(QStringLiteral("Documents/report.txt"), "keep");
    const QString todo = home.writeFile(QStringLiteral("Notes/todo.txt"), "keep");
    // With the home as working folder, "Notes" and the other relative forms would resolve to real
    // items if the gate accepted them. The files surviving at the end show that nothing was
    // resolved.
    WorkingFolder working(home.path());
    ASSERT_TRUE(working.changed());
    const FileRemover::Backend backend = untouchableBackend();
    // The "~" forms count as relative too. No tilde expansion is expected, and the message quotes
    // the path exactly as given.
    for (const QString &path : {QStringLiteral("Documents"), QStringLiteral("Notes"), QStringLiteral("Notes/todo.txt"),
                                QStringLiteral("./Notes"), QStringLiteral("Notes/../Documents"), QStringLiteral("~/Notes"),
                                QStringLiteral("~")}) {
        SCOPED_TRACE(path.toStdString());
        const QString message = QStringLiteral("Operation blocked: '") + path + QStringLiteral("' is not an absolute path.");
        // QUrl::fromLocalFile on a relative path gives a relative URL, which must be refused the
        // same way and with the same message.
        for (const auto &refusal : {FileRemover::validateDeletionTarget(path),
                                    FileRemover::validateDeletionTarget(QUrl::fromLocalFile(path))}) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::relativePath);
            EXPECT_EQ(refusal->description(), message);
        }
        for (bool trash : {true, false}) {
            const auto removal = FileRemover::removeItem(path, trash, backend);
            ASSERT_TRUE(removal.has_value());
            EXPECT_EQ(removal->kind(), RemovalError::Kind::refused);
            EXPECT_EQ(removal->description(), message);
        }
    }
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_TRUE(QFile::exists(todo));
}

TEST_F(FileRemoverTest, AConfiguredStandardFolderAndTheLiteralOneAreBothProtected)
{
    // A user-dirs file points the documents folder at Papers. Both the configured folder and the
    // literal Documents must be critical, while a file inside Papers stays deletable.
    home.writeFile(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    home.makeDir(QStringLiteral("Papers"));
    for (const char *folder : {"Papers", "Documents"}) {
        const auto refusal = FileRemover::validateDeletionTarget(home.filePath(QLatin1String(folder)));
        ASSERT_TRUE(refusal.has_value()) << folder;
        EXPECT_EQ(refusal->errorCase(), FileRemoverError::Case::criticalPathProtected);
    }
    EXPECT_FALSE(FileRemover::validateDeletionTarget(home.filePath(QStringLiteral("Papers/draft.txt"))).has_value());
}

// ---- Modes --------------------------------------------------------------------------------

TEST_F(FileRemoverTest, TrashModeLandsTheItemInTheTrashWithItsRecord)
{
    const QString file = home.writeFile(QStringLiteral("Work/notes.txt"), "notes");
    home.writeFile(QStringLiteral("Work/Project/src/main.cpp"), "int main() {}");
    const QString folder = home.filePath(QStringLiteral("Work/Project"));

    for (const QString &path : {file, folder}) {
        // A file and a folder are each trashed through a file URL. The Trash must hold each by
        // name, along with an info record that has a Path= line and a deletion date
        // FreedesktopTrash can parse.
        const auto error = FileRemover::removeItem(QUrl::fromLocalFile(path), true);
        ASSERT_FALSE(error.has_value()) << error->description().toStdString();
        EXPECT_FALSE(FileOps::exists(path));
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(FileOps::exists(homeTrashFiles() + u'/' + name));
        QFile info(FreedesktopTrash::infoFile(FreedesktopTrash::homeTrashPath(), name));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        const QByteArray text = info.readAll();
        EXPECT_TRUE(text.contains("Path=")) << text.constData();
        EXPECT_TRUE(FreedesktopTrash::parseDeletionDate(text).has_value()) << text.constData();
    }
    // The folder moves as a whole tree, so its nested file is found under the trashed Project.
    EXPECT_TRUE(QFile::exists(homeTrashFiles() + QStringLiteral("/Project/src/main.cpp")));
}

TEST_F(FileRemoverTest, PermanentModeDeletesTheWholeTree)
{
    home.writeSizedFile(QStringLiteral("Old/a/b/blob.bin"), 50000);
    home.writeFile(QStringLiteral("Old/.hidden"), "h");
    const QString folder = home.filePath(QStringLiteral("Old"));
    // Mode 0500 denies owner write on a/b, so its entries cannot be unlinked as things stand. The
    // whole tree, hidden file included, must still be gone, and nothing must appear in the Trash.
    setMode(home.filePath(QStringLiteral("Old/a/b")), 0500);

    const auto error = FileRemover::removeItem(folder, false);
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    EXPECT_FALSE(FileOps::exists(folder));
    EXPECT_FALSE(FileOps::exists(homeTrashFiles() + QStringLiteral("/Old")));
}

TEST_F(FileRemoverTest, AMissingItemIsASuccessAndTouchesNothing)
{
    for (bool trash : {true, false}) {
        bool wasGone = false;
        // A path that never existed is a success that reports wasGone, in both modes.
        EXPECT_FALSE(FileRemover::removeItem(home.filePath(QStringLiteral("never-was")), trash, {}, &wasGone).has_value());
        EXPECT_TRUE(wasGone);
        // A parent that is a regular file means nothing can be at the path either.
        const QString file = home.writeFile(QStringLiteral("plain.txt"), "x");
        // Below a regular file the lookup fails with ENOTDIR rather than ENOENT. That must also
        // count as missing and leave the file untouched.
        EXPECT_FALSE(FileRemover::removeItem(file + QStringLiteral("/child"), trash).has_value());
        EXPECT_TRUE(QFile::exists(file));
    }
}

// One preference row: the value written under the trash-mode key, and whether a removal with no
// mode given must end in the Trash.
struct ModeCase {
    const char *name;
    QVariant stored; // invalid: nothing stored
    bool expectTrash;
};
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class ModePreferenceTest : public TempHomeTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModePreferenceTest, AnAbsentModeFollowsTheStoredPreference)
{
    const ModeCase &c = GetParam();
    if (c.stored.isValid())
        Preferences::shared().setValue(FileRemover::moveToTrashPreferenceKey(), c.stored);
    const QString file = home.writeFile(QStringLiteral("victim.txt"), "v");
    // No mode argument, so the stored preference alone decides between Trash and deletion.
    const auto error = FileRemover::removeItem(file);
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    EXPECT_FALSE(FileOps::exists(file));
    EXPECT_EQ(FileOps::exists(homeTrashFiles() + QStringLiteral("/victim.txt")), c.expectTrash);
}

// Only a real boolean false selects permanent deletion. The text "false" and the number 0 are
// treated like nothing stored, so the default, the Trash, applies.
INSTANTIATE_TEST_SUITE_P(Preference, ModePreferenceTest,
                         ::testing::Values(ModeCase{"Absent", QVariant(), true}, ModeCase{"StoredTrue", QVariant(true), true},
                                           ModeCase{"StoredFalse", QVariant(false), false},
                                           ModeCase{"TextFalseIsNotABoolean", QVariant(QStringLiteral("false")), true},
                                           ModeCase{"NumberZeroIsNotABoolean", QVariant(0), true}),
                         [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

// ---- Links --------------------------------------------------------------------------------

TEST_F(FileRemoverTest, ADanglingLinkIsRemovedItselfInBothModes)
{
    for (bool trash : {true, false}) {
        // Each mode gets its own link name, so the Trash round's info record can be checked
        // afterwards. The link points at a name that does not exist.
        const QString link = home.filePath(trash ? QStringLiteral("dangling-t") : QStringLiteral("dangling-p"));
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("gone")), link));
        const auto error = FileRemover::removeItem(link, trash);
        ASSERT_FALSE(error.has_value()) << error->description().toStdString();
        EXPECT_FALSE(FileOps::exists(link));
        // The link itself lands in the Trash in trash mode, and nowhere in permanent mode.
        EXPECT_EQ(FileOps::exists(homeTrashFiles() + u'/' + QFileInfo(link).fileName()), trash);
    }
    EXPECT_TRUE(FileOps::exists(FreedesktopTrash::infoFile(FreedesktopTrash::homeTrashPath(), QStringLiteral("dangling-t"))));
}

// A folder outside the target, reachable through links, with a mode and content that a
// removal following links would change.
struct Outside {
    QString folder;
    QString file;
};

Outside makeOutside(const TempHome &home)
{
    // The folder's mode of 0550 gives its owner no write. A remover that followed a link and added
    // owner bits would change it, which later checks against 0550 catch.
    Outside outside{home.makeDir(QStringLiteral("Outside/deep")), home.writeFile(QStringLiteral("Outside/deep/keep.txt"), "keep")};
    setMode(outside.folder, 0550);
    return outside;
}

TEST_F(FileRemoverTest, LinksToFoldersOutsideTheTargetAreRemovedWithoutTouchingTheirTargets)
{
    const Outside outside = makeOutside(home);
    // Recorded before any removal, so the final check catches a change to the file's mode as well
    // as its folder's.
    const mode_t fileMode = modeOf(outside.file);
    for (bool trash : {true, false}) {
        const QString tag = trash ? QStringLiteral("T") : QStringLiteral("P");
        // A linked folder inside the target, and a link given as the target itself.
        // The link goes in before the folder is made read-only: only root may add one after.
        const QString target = home.makeDir(tag + QStringLiteral("/inner"));
        // The link is made first, because once the folder is 0500 its owner can no longer add
        // entries.
        ASSERT_TRUE(QFile::link(outside.folder, target + QStringLiteral("/toOutside")));
        // The target is now read-only, so removing the link inside it needs owner write on the
        // target folder itself, never on what the link points at.
        setMode(target, 0500);
        const QString topLink = home.filePath(tag + QStringLiteral("-link"));
        ASSERT_TRUE(QFile::link(outside.folder, topLink));

        // Both the folder holding a link and a link given directly as the target must disappear,
        // while Outside keeps its file and modes.
        for (const QString &path : {home.filePath(tag), topLink}) {
            const auto error = FileRemover::removeItem(path, trash);
            ASSERT_FALSE(error.has_value()) << error->description().toStdString();
            EXPECT_FALSE(FileOps::exists(path));
        }
        EXPECT_TRUE(QFile::exists(outside.file));
        EXPECT_EQ(modeOf(outside.folder), mode_t(0550));
        EXPECT_EQ(modeOf(outside.file), fileMode);
    }
}

TEST_F(FileRemoverTest, TheItemRemovedIsTheOneValidatedWhateverSlashesDotsOrLinksThePathHolds)
{
    // Real/Excluded is on the exclusion list; a link in Plain points into Real.
    home.writeFile(QStringLiteral("Real/Excluded/keep.txt"), "keep");
    home.writeFile(QStringLiteral("Real/Excluded/inner/keep2.txt"), "keep");
    home.writeFile(QStringLiteral("Real/victim.txt"), "keep");
    excludeFolders({home.filePath(QStringLiteral("Real/Excluded"))});
    const QString plain = home.makeDir(QStringLiteral("Plain"));
    const QString link = plain + QStringLiteral("/link");

    for (bool trash : {true, false}) {
        // A trailing "/" or "/." would make the kernel resolve the link into Real/Excluded. The
        // link itself is expected to go while the excluded folder's files stay.
        for (const QString &suffix : {QStringLiteral("/"), QStringLiteral("/.")}) {
            // Re-created each round, because the previous round removed it.
            ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Real/Excluded")), link));
            const auto error = FileRemover::removeItem(QUrl::fromLocalFile(link + suffix), trash);
            EXPECT_FALSE(error.has_value()) << error->description().toStdString();
            EXPECT_FALSE(FileOps::exists(link));
            EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/Excluded/keep.txt"))));
            EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/Excluded/inner/keep2.txt"))));
            ::unlink(QFile::encodeName(link).constData()); // a failed run must not spoil the next
        }
        // Validated as Plain/victim.txt (nothing there); the kernel would find Real/victim.txt.
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Real/Excluded")), link));
        // This succeeds because nothing exists at the validated Plain/victim.txt, and
        // Real/victim.txt must survive.
        const auto error = FileRemover::removeItem(link + QStringLiteral("/../victim.txt"), trash);
        EXPECT_FALSE(error.has_value()) << error->description().toStdString();
        EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/victim.txt"))));
        ::unlink(QFile::encodeName(link).constData());
    }
}

TEST_F(FileRemoverTest, ClearingLocksAddsOnlyOwnerBitsToFoldersAndNeverFollowsLinks)
{
    const Outside outside = makeOutside(home);
    const QString root = home.makeDir(QStringLiteral("Locked/sub"));
    const QString file = home.writeFile(QStringLiteral("Locked/sub/readonly.txt"), "r");
    setMode(file, 0444);
    ASSERT_TRUE(QFile::link(outside.folder, home.filePath(QStringLiteral("Locked/sub/link"))));
    // Mode 0050 leaves the owner no rights at all on sub, so its entries cannot be listed or
    // removed until owner bits are added.
    setMode(home.filePath(QStringLiteral("Locked/sub")), 0050);
    setMode(home.filePath(QStringLiteral("Locked")), 0505);
    const QString topLink = home.filePath(QStringLiteral("link-to-outside"));
    ASSERT_TRUE(QFile::link(outside.folder, topLink));

    FileRemover::clearLocks(home.filePath(QStringLiteral("Locked")));
    FileRemover::clearLocks(topLink);

    // Owner rwx is added to folders while group and other bits stay: 0505 becomes 0705 and 0050
    // becomes 0750. The file keeps 0444, and the linked Outside folder keeps 0550.
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("Locked"))), mode_t(0705));
    EXPECT_EQ(modeOf(home.filePath(QStringLiteral("Locked/sub"))), mode_t(0750));
    EXPECT_EQ(modeOf(file), mode_t(0444));
    EXPECT_EQ(modeOf(outside.folder), mode_t(0550));
    EXPECT_TRUE(QFile::exists(outside.file));

    // A missing path is passed only to show the call completes without a failure.
    FileRemover::clearLocks(home.filePath(QStringLiteral("missing"))); // never fails
}

TEST_F(FileRemoverTest, ClearingLocksClearsTheImmutableAttributeButNotBehindALink)
{
    const QString file = home.writeFile(QStringLiteral("Frozen/inner/data.txt"), "d");
    const QString outsideFile = home.writeFile(QStringLiteral("OutsideFrozen/data.txt"), "o");
    // Each guard tries to set the immutable attribute, and the test skips when either could not be
    // set.
    ImmutableFlag inner(file);
    ImmutableFlag outsideGuard(outsideFile);
    if (!inner.isSet() || !outsideGuard.isSet())
        GTEST_SKIP() << "the immutable attribute cannot be set here (needs the capability and a supporting file system)";
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("OutsideFrozen")), home.filePath(QStringLiteral("Frozen/link"))));

    FileRemover::clearLocks(home.filePath(QStringLiteral("Frozen")));
    EXPECT_FALSE(FileLocks::isImmutable(file));
    // The file inside the folder is freed, while the one reached only through Frozen/link keeps
    // the attribute.
    EXPECT_TRUE(FileLocks::isImmutable(outsideFile));
}

// ---- Failures -----------------------------------------------------------------------------

TEST_F(FileRemoverTest, AFailedMoveToTheTrashLeavesTheItemInPlace)
{
    // A regular file where the Trash folder belongs makes every move fail.
    FileOps::removeRecursively(FreedesktopTrash::homeTrashPath());
    // A regular file at the Trash path makes the home Trash unusable, so the move must fail.
    home.writeFile(QStringLiteral(".local/share/Trash"), "not a folder");
    const QString folder = home.makeDir(QStringLiteral("Keep/sub"));
    home.writeFile(QStringLiteral("Keep/sub/file.txt"), "f");

    const auto error = FileRemover::removeItem(home.filePath(QStringLiteral("Keep")), true);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), RemovalError::Kind::fileSystem);
    EXPECT_FALSE(error->description().isEmpty());
    // The failure is a file-system error with a non-empty text, and the tree under Keep is left
    // whole.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Keep/sub/file.txt"))));
}

// Neither mode falls back to the other: a refused move to the Trash is never followed by a
// deletion, and a refused deletion never ends in the Trash. The error is the asked operation's.
struct NoFallbackCase {
    const char *name;
    bool toTrash;
    int attempts; // the move is tried again once the locks are cleared
    const char *error;
};

class NoFallbackTest : public FileRemoverTest, public ::testing::WithParamInterface<NoFallbackCase> {};

TEST_P(NoFallbackTest, TheRefusedModeFailsWithItsOwnErrorAndTheOtherIsNeverTried)
{
    const NoFallbackCase &c = GetParam();
    int asked = 0;
    int other = 0;
    // Each stands for either operation (a permanent removal is also told what to keep).
    const auto refuse = [&](const QString &, QString *error, const auto &...) {
        ++asked;
        *error = QStringLiteral("refused %1").arg(asked);
        return false;
    };
    const auto succeed = [&](const QString &, QString *, const auto &...) {
        ++other;
        return true;
    };
    FileRemover::Backend backend;
    // The asked mode's hook refuses and the other hook succeeds, so any fallback would raise other
    // and turn the result into success.
    backend.moveToTrash = c.toTrash ? std::function<bool(const QString &, QString *)>(refuse) : succeed;
    backend.removePermanently = c.toTrash ? decltype(backend.removePermanently)(succeed) : refuse;
    const QString file = home.writeFile(QStringLiteral("keep.txt"), "k");
    const auto error = FileRemover::removeItem(file, c.toTrash, backend);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), RemovalError::Kind::fileSystem);
    EXPECT_EQ(error->description(), QString::fromLatin1(c.error));
    EXPECT_EQ(asked, c.attempts);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(QFile::exists(file));
}

// Trash mode is expected to try twice and report the second error, while permanent mode tries
// once.
INSTANTIATE_TEST_SUITE_P(Modes, NoFallbackTest,
                         ::testing::Values(NoFallbackCase{"TrashNeverFallsBackToDeletion", true, 2, "refused 2"},
                                           NoFallbackCase{"DeletionNeverFallsBackToTheTrash", false, 1, "refused 1"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileRemoverTest, RealFileSystemFailuresAreReportedInBothModes)
{
    // A name longer than the file system allows: the item cannot be confirmed missing, so the
    // attempts run and their error is reported rather than taken for success.
    const QString tooLong = home.filePath(QString(300, u'n'));
    for (bool trash : {true, false}) {
        const auto error = FileRemover::removeItem(tooLong, trash);
        ASSERT_TRUE(error.has_value()) << (trash ? "trash" : "permanent");
        EXPECT_EQ(error->kind(), RemovalError::Kind::fileSystem);
    }

    // An immutable folder keeps its entries from being unlinked or renamed, even for root.
    const QString file = home.writeFile(QStringLiteral("Sealed/item.txt"), "i");
    // An immutable folder keeps its entries from being unlinked or renamed, so neither mode can
    // succeed. The test skips where the attribute cannot be set.
    ImmutableFlag sealed(home.filePath(QStringLiteral("Sealed")));
    if (!sealed.isSet())
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    for (bool trash : {true, false}) {
        const auto error = FileRemover::removeItem(file, trash);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), RemovalError::Kind::fileSystem);
        EXPECT_TRUE(QFile::exists(file));
    }
    // A failed trash attempt must leave no copy of the item in the Trash.
    EXPECT_FALSE(FileOps::exists(homeTrashFiles() + QStringLiteral("/item.txt")));
}

TEST_F(FileRemoverTest, AnImmutableFileReachesTheTrashOnTheSecondMove)
{
    const QString file = home.writeFile(QStringLiteral("locked.txt"), "l");
    ImmutableFlag guard(file);
    if (!guard.isSet())
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    // The first move fails on the attribute. Once the locks are cleared, the second move is
    // expected to succeed, as the test name says.
    const auto error = FileRemover::removeItem(file, true);
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    EXPECT_FALSE(FileOps::exists(file));
    EXPECT_TRUE(FileOps::exists(homeTrashFiles() + QStringLiteral("/locked.txt")));
}

// ---- The administrator removal ----------------------------------------------------------

struct RecordedRun {
    QString program;
    QStringList arguments;
};

class PrivilegedRemovalTest : public TempHomeTest
{
protected:
    // Permanent removal always fails with a permission error, so removeItem turns to the
    // privileged path. The runner records each command and, when the faked result succeeds and
    // removeOnSuccess is set, deletes the last argument as the real command would.
    PrivilegedRemovalTest()
    {
        applications = home.makeDir(QStringLiteral("Applications"));
        backend.applicationsFolder = applications;
        backend.removePermanently = [](const QString &, QString *error, const FileOps::KeepTest &) {
            *error = QStringLiteral("Permission denied");
            return false;
        };
        backend.runner = [this](const QString &program, const QStringList &arguments, int) {
            runs.append({program, arguments});
            if (result.succeeded() && removeOnSuccess)
                FileOps::removeRecursively(arguments.last());
            return result;
        };
        // The default result is a started process with exit code 0, so tests that do not set
        // result see success.
        result.started = true;
        result.exitCode = 0;
    }

    QString applications;
    FileRemover::Backend backend;
    QList<RecordedRun> runs;
    ProcessResult result;
    // Cleared by a test to mimic a command that claims success but leaves the item in place.
    bool removeOnSuccess = true;
};

TEST_F(PrivilegedRemovalTest, AnItemInsideTheApplicationsFolderIsHandedToPkexecAsOneArgument)
{
    // Quotes, an apostrophe, $HOME and backticks would change meaning if the path went through a
    // shell. The test expects the name to reach the command as one argument, unaltered.
    const QString weird = QStringLiteral("Odd \"name\" it's $HOME `id`.app");
    const QString bundle = home.writeFile(QStringLiteral("Applications/") + weird + QStringLiteral("/Contents/binary"), "b");
    const QString path = applications + u'/' + weird;

    const auto error = FileRemover::removeItem(path, false, backend);
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].program, QStringLiteral("/usr/bin/pkexec"));
    // rm -rf, then "--" so a name starting with '-' is not read as an option, then the item's path
    // under the canonical applications folder.
    EXPECT_EQ(runs[0].arguments, (QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-rf"), QStringLiteral("--"),
                                              QFileInfo(applications).canonicalFilePath() + u'/' + weird}));
    EXPECT_FALSE(QFile::exists(bundle));
}

TEST_F(PrivilegedRemovalTest, FailuresBecomeThePlainErrorAndNeverSuccess)
{
    struct Case {
        const char *name;
        bool started;
        int exitCode;
        QByteArray standardError;
        bool removes;
        QString expected;
    };
    const QString generic = QStringLiteral("Privileged removal failed.");
    // Standard error without its trailing newline becomes the message when there is one, and the
    // generic text otherwise. A zero exit that leaves the item in place is still a failure.
    const QList<Case> cases{
        {"prompt dismissed", true, 126, "Error executing command as another user: Request dismissed\n", false,
         QStringLiteral("Error executing command as another user: Request dismissed")},
        {"failed without a message", true, 127, {}, false, generic},
        {"pkexec missing", false, -1, {}, false, generic},
        {"claims success but the item is still there", true, 0, {}, false, generic},
    };
    for (const Case &c : cases) {
        // Re-created each round; the item must still exist after every case.
        const QString path = home.writeFile(QStringLiteral("Applications/Tool.app/bin"), "x");
        // Reset first so no field from the previous case carries over.
        result = ProcessResult{};
        result.started = c.started;
        result.exitCode = c.exitCode;
        result.standardError = c.standardError;
        removeOnSuccess = c.removes;
        const auto error = FileRemover::removeItem(applications + QStringLiteral("/Tool.app"), false, backend);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->kind(), RemovalError::Kind::privileged) << c.name;
        // Every privileged failure carries the same domain and code 1, whatever its cause.
        EXPECT_EQ(error->domain(), QStringLiteral("TallowbrackenFileRemover"));
        EXPECT_EQ(error->code(), 1);
        EXPECT_EQ(error->description(), c.expected) << c.name;
        EXPECT_TRUE(QFile::exists(path)) << c.name;
    }

    // The real runner with no pkexec at the given place.
    FileRemover::Backend real = backend;
    // An empty runner makes removeItem start the process itself, here aimed at a pkexec path that
    // does not exist.
    real.runner = {};
    real.pkexecProgram = home.filePath(QStringLiteral("no-such-pkexec"));
    const auto error = FileRemover::removeItem(applications + QStringLiteral("/Tool.app"), false, real);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), RemovalError::Kind::privileged);
    EXPECT_EQ(error->description(), generic);
}

TEST_F(PrivilegedRemovalTest, NothingOutsideTheApplicationsFolderEscalates)
{
    const QString outside = home.makeDir(QStringLiteral("Elsewhere"));
    const QString victim = home.writeFile(QStringLiteral("Elsewhere/victim.txt"), "v");
    // A link inside the applications folder that leads out of it, to a folder holding a file that
    // must survive.
    ASSERT_TRUE(QFile::link(outside, applications + QStringLiteral("/Linked")));
    home.writeFile(QStringLiteral("ApplicationsOld/Tool.app/bin"), "x");
    const QString inside = home.writeFile(QStringLiteral("Applications/Inside.app/bin"), "x");

    struct Case {
        QString path;
        bool trash;
    };
    const QList<Case> cases{
        {home.filePath(QStringLiteral("ApplicationsOld/Tool.app")), false}, // a sibling with a longer name
        {applications + QStringLiteral("/Linked/victim.txt"), false},       // through a linked folder
        {applications + QStringLiteral("/../Elsewhere/victim.txt"), false}, // a detour out of the folder
        {applications + QStringLiteral("/Inside.app"), true},               // Trash mode never escalates
        {home.filePath(QStringLiteral("apps-link/Inside.app")), false},     // into the folder only through a link
    };
    // Made after the case list, which holds only strings. It must exist before the loop, so the
    // last case reaches a real item through the link.
    ASSERT_TRUE(QFile::link(applications, home.filePath(QStringLiteral("apps-link"))));
    // The Trash hook refuses, so the trash-mode case ends in a file-system error instead of
    // succeeding without any escalation.
    backend.moveToTrash = [](const QString &, QString *error) {
        *error = QStringLiteral("move refused");
        return false;
    };
    for (const Case &c : cases) {
        const auto error = FileRemover::removeItem(c.path, c.trash, backend);
        ASSERT_TRUE(error.has_value()) << c.path.toStdString();
        // Each case must fail as the ordinary file-system error, and the runner is never called.
        EXPECT_EQ(error->kind(), RemovalError::Kind::fileSystem) << c.path.toStdString();
    }
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(QFile::exists(inside));

    // Called directly, removePrivileged must still refuse a path that leaves the folder through a
    // link. It reports the privileged kind and starts no process.
    const auto direct = FileRemover::removePrivileged(applications + QStringLiteral("/Linked/victim.txt"), backend);
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(direct->kind(), RemovalError::Kind::privileged);
    EXPECT_TRUE(runs.isEmpty());

    // The home itself fails the gate first, so the refusal kind wins over the privileged one.
    const auto refused = FileRemover::removePrivileged(home.path(), backend);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), RemovalError::Kind::refused);
}

} // namespace
