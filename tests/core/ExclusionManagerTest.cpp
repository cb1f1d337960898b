/*
 * Tests which paths ExclusionManager reports as excluded. The answer combines a fixed list of
 * protected locations with user entries, which are read from a JSON array stored as text in
 * Preferences under the manager's key. Each test runs in a fresh temporary home from TempHomeTest
 * and queries the shared manager. A new preference value is expected to take effect on the next
 * query, with no reload step. Paths are compared after Paths::standardizedPath and by
 * Paths::isSameOrInside, and both helpers get direct tests at the end.
 */
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class ExclusionManagerTest : public TempHomeTest
{
protected:
    // Stores raw text rather than a list, so tests can also store malformed JSON and check how the
    // manager reacts to it.
    void setExclusions(const QString &json)
    {
        Preferences::shared().setValue(ExclusionManager::preferenceKey(), json);
    }
    bool excluded(const QString &path) { return ExclusionManager::shared().isExcluded(path); }
};

TEST_F(ExclusionManagerTest, WithoutPreferenceOnlyTheProtectedPathsApply)
{
    auto &manager = ExclusionManager::shared();
    EXPECT_TRUE(manager.userExclusions().isEmpty());
    // Equality with protectedPaths shows there are no user entries and that the protected entries
    // come first, in order. User entries are appended after them.
    EXPECT_EQ(manager.allExclusions(), ExclusionManager::protectedPaths());
    // Only the first seven entries are pinned. The list goes on: "/proc" is not among these seven,
    // yet it is excluded just below.
    EXPECT_EQ(ExclusionManager::protectedPaths().mid(0, 7),
              (QStringList{"/System", "/Library/Apple", "/usr", "/bin", "/sbin", "/private/var/db",
                           "/Volumes/Time Machine Backups"}));
    EXPECT_TRUE(excluded(QStringLiteral("/proc/1/status")));
    // The temporary home lies outside every protected location, so later tests can tell user
    // entries apart from the fixed list.
    EXPECT_FALSE(excluded(home.path()));
    EXPECT_FALSE(ExclusionManager::protectedPaths().contains(QStringLiteral("/home")));
}

// One row of the parameterised table: the input path and whether isExcluded must report it.
struct MatchCase {
    const char *path;
    bool excluded;
};

// Makes gtest print a failing parameter as its path instead of as raw struct bytes.
void PrintTo(const MatchCase &c, std::ostream *os) { *os << c.path; }

class ExclusionMatching : public ExclusionManagerTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ExclusionMatching, ExactOrFolderPrefixAfterStandardisation)
{
    EXPECT_EQ(excluded(QString::fromUtf8(GetParam().path)), GetParam().excluded) << GetParam().path;
}

// Matching is case-sensitive ("/system/library" is not excluded) and works on whole components
// ("/SystemData", "/usrlocal" and "/processes" are not excluded). Input is standardised first:
// "/Users/me/../../System/Library" becomes "/System/Library", and "//usr//lib/" becomes
// "/usr/lib". The root "/" alone matches no protected entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExclusionMatching,
    ::testing::Values(MatchCase{"/System", true}, MatchCase{"/System/Library", true}, MatchCase{"/System/", true},
                      MatchCase{"/SystemData", false}, MatchCase{"/system/library", false},
                      MatchCase{"/Volumes/Time Machine Backups/x", true},
                      MatchCase{"/Volumes/Time Machine Backups 2", false},
                      MatchCase{"/Users/me/../../System/Library", true}, MatchCase{"/usr/./lib", true},
                      MatchCase{"//usr//lib/", true}, MatchCase{"/usrlocal", false}, MatchCase{"/", false},
                      MatchCase{"/proc", true}, MatchCase{"/processes", false}));

TEST_F(ExclusionManagerTest, UserEntriesFollowThePreferenceText)
{
    const QString projects = home.makeDir(QStringLiteral("Projects"));
    EXPECT_FALSE(excluded(projects + QStringLiteral("/a")));

    // The entry keeps its tilde. userExclusions gives back the text unchanged, while matching
    // expands it to the home path.
    setExclusions(QStringLiteral("[\"~/Projects\"]"));
    EXPECT_TRUE(excluded(projects + QStringLiteral("/a")));
    EXPECT_TRUE(excluded(QStringLiteral("~/Projects")));
    // "ProjectsOld" shares its first characters with the folder but is not inside it.
    EXPECT_FALSE(excluded(projects + QStringLiteral("Old")));
    EXPECT_EQ(ExclusionManager::shared().userExclusions(), QStringList{QStringLiteral("~/Projects")});
    EXPECT_EQ(ExclusionManager::shared().allExclusions().last(), QStringLiteral("~/Projects"));
    // The user's entries alone: the protected locations are not among them.
    EXPECT_TRUE(ExclusionManager::shared().isUserExcluded(projects + QStringLiteral("/a")));
    // isUserExcluded consults only the user's list, so a protected path is false there but still
    // true for isExcluded.
    EXPECT_FALSE(ExclusionManager::shared().isUserExcluded(QStringLiteral("/usr/lib")));
    EXPECT_TRUE(excluded(QStringLiteral("/usr/lib")));

    // An empty array clears the entries.
    setExclusions(QStringLiteral("[]"));
    EXPECT_FALSE(excluded(projects + QStringLiteral("/a")));
    EXPECT_FALSE(ExclusionManager::shared().isUserExcluded(projects + QStringLiteral("/a")));
}

TEST_F(ExclusionManagerTest, UnreadableTextMeansNoUserEntries)
{
    const QString projects = home.makeDir(QStringLiteral("Projects"));
    // None of these is a JSON array of strings: plain text, an object, an array with one number
    // beside a valid path, and an empty string. A single bad element discards the whole list,
    // valid path included.
    for (const QString &json : {QStringLiteral("not json"), QStringLiteral("{\"a\": \"/x\"}"),
                                QStringLiteral("[\"%1\", 3]").arg(projects), QString()}) {
        setExclusions(json);
        EXPECT_TRUE(ExclusionManager::shared().userExclusions().isEmpty()) << json.toStdString();
        EXPECT_FALSE(excluded(projects)) << json.toStdString();
        // The protected list keeps applying whatever the preference holds.
        EXPECT_TRUE(excluded(QStringLiteral("/usr/bin"))) << json.toStdString();
        // No entries, but not an empty list either: which folders the user meant is unknown.
        EXPECT_TRUE(ExclusionManager::shared().unknownReason().has_value()) << json.toStdString();
    }
    // A text stored as another type is no text at all.
    Preferences::shared().setValue(ExclusionManager::preferenceKey(), 42);
    EXPECT_TRUE(ExclusionManager::shared().userExclusions().isEmpty());
    EXPECT_TRUE(ExclusionManager::shared().unknownReason().has_value());
    // Known again once a list is stored, an empty one included.
    setExclusions(QStringLiteral("[]"));
    EXPECT_FALSE(ExclusionManager::shared().unknownReason().has_value());
}

TEST_F(ExclusionManagerTest, RootAndEmptyEntries)
{
    // An entry of "/" excludes the root itself but not the home below it. This differs from
    // Paths::isSameOrInside, which counts every absolute path as inside "/".
    setExclusions(QStringLiteral("[\"/\"]"));
    EXPECT_TRUE(excluded(QStringLiteral("/")));
    EXPECT_FALSE(excluded(home.path()));

    // An empty entry excludes every path, although isSameOrInside treats an empty folder as
    // containing nothing.
    setExclusions(QStringLiteral("[\"\"]"));
    EXPECT_TRUE(excluded(home.path()));
    EXPECT_TRUE(excluded(QStringLiteral("/anything")));
}

TEST_F(ExclusionManagerTest, UrlsAndUnicodeFormsStandardiseAlike)
{
    // The folder is created with a precomposed "é", and the entry spells it as "e" plus a
    // combining accent. Standardisation must bring both to one form for the match to succeed.
    const QString folder = home.makeDir(QStringLiteral("Caf\u00e9"));
    setExclusions(QStringLiteral("[\"%1\"]").arg(home.path() + QStringLiteral("/Cafe\u0301")));
    EXPECT_TRUE(excluded(folder + QStringLiteral("/x")));
    // The QUrl overload must resolve ".." the same way: "other/../Café/y" lands inside the
    // excluded folder.
    EXPECT_TRUE(ExclusionManager::shared().isExcluded(
        QUrl::fromLocalFile(home.path() + QStringLiteral("/other/../Caf\u00e9/y"))));
}

TEST(StandardizedPath, Rules)
{
    const QString homePath = Paths::homePath();
    // "~" expands to Paths::homePath. A dot component and a trailing slash are dropped, and ".."
    // above the root stays at the root ("/a/../../b" gives "/b"). A relative path is returned
    // unchanged, with its ".." kept.
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("~")), homePath);
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("~/a/./b/")), homePath + QStringLiteral("/a/b"));
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("/a/../../b")), QStringLiteral("/b"));
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("rel/../x")), QStringLiteral("rel/../x"));
    // "/private" is dropped only when the rest names an existing item.
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("/private/tmp")), QStringLiteral("/tmp"));
    // Nothing exists at "/no-such-dir-here", so the "/private" prefix stays.
    EXPECT_EQ(Paths::standardizedPath(QStringLiteral("/private/no-such-dir-here")),
              QStringLiteral("/private/no-such-dir-here"));
}

TEST(PathInsideFolder, ComponentByComponent)
{
    struct Case {
        const char *path;
        const char *folder;
        bool inside;
    };
    // Comparison is by component. A trailing slash on either side is ignored, so "/a/b/" is inside
    // "/a/b" and "/a/b/c" is inside "/a/b/". "/a/bc" is not inside "/a/b". A relative path is not
    // inside "/", and an empty folder contains nothing. A doubled slash in "/a//b" still counts as
    // inside "/a/".
    for (const Case c : {Case{"/a/b", "/a/b", true}, Case{"/a/b/c", "/a/b", true}, Case{"/a/b/", "/a/b", true},
                         Case{"/a/b/c", "/a/b/", true}, Case{"/a/bc", "/a/b", false}, Case{"/a", "/a/b", false},
                         Case{"/a/b", "/", true}, Case{"/", "/", true}, Case{"/", "/a", false},
                         Case{"a/b", "/", false}, Case{"/a/b", "", false}, Case{"/a//b", "/a/", true}}) {
        EXPECT_EQ(Paths::isSameOrInside(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), c.inside)
            << c.path << " in " << c.folder;
    }
}

} // namespace
