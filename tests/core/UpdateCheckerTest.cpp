/*
 * Tests the update checker, first through tables for its static helpers and then through whole
 * checks run against a local HTTP server that answers the release feed request. The helpers cover
 * version comparison, tag cleaning and address acceptance. The UpdateCheckTest fixture points the
 * checker's preferences at that server before each test, and its check helper starts a check and
 * blocks until checkFinished fires. Outcome and release tables drive both user-started and
 * background checks, asserting alert text, the update sheet, parsed release details and the stored
 * background-check time. Later tests cover feed settings that cannot form an address, the
 * once-a-day background limit and overlapping checks.
 */
#include "core/services/Preferences.h"
#include "core/services/UpdateChecker.h"
#include "tests/core/LocalHttpServer.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr int kWaitMs = 30'000; // generous: the answers come from this process in milliseconds

// These texts must match the checker's output exactly, so any change to its wording has to be
// copied here.
const QString kConnectionMessage = QStringLiteral(
    "Could not connect to the update server. Please check your internet connection and try again.");
const QString kUpToDateTitle = QStringLiteral("You're Up to Date!");
// The version in this text depends on SetUp clearing the application version so that the running
// version reads as 1.0.1.
const QString kUpToDateMessage = QStringLiteral("Tallowbracken 1.0.1 is currently the newest version available.");
const QString kFailedTitle = QStringLiteral("Update Check Failed");

// ---------------------------------------------------------------------------------------------
// Version comparison and tag cleaning

struct VersionCase {
    // Each field is a raw version string passed through QString::fromUtf8; newer is the expected
    // result of asking whether candidate is newer than current.
    const char *candidate;
    const char *current;
    bool newer;
};

// Names each generated case after its two versions so a failing row is easy to find in the test
// output.
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.candidate << " vs " << c.current; }

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesDottedNumbers)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(UpdateChecker::isVersionNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer);
}

// The rows show that missing components count as zero ("1.0" equals "1.0.0") and that comparison
// is numeric per component ("1.10" beats "1.9"). Parts that do not read as a number are dropped,
// so "1..2" is 1.2 and "1.2-beta.3" is 1.3, which beats 1.2. A leading plus parses ("+2" beats 1),
// and an empty string beats nothing while "1" beats it.
INSTANTIATE_TEST_SUITE_P(Table, VersionComparison,
                         ::testing::Values(VersionCase{"1.10", "1.9", true}, VersionCase{"1.9", "1.10", false},
                                           VersionCase{"1.0", "1.0.0", false}, VersionCase{"1.0.0.1", "1.0", true},
                                           VersionCase{"2", "1.9.9", true}, VersionCase{"1.0.1", "1.0.1", false},
                                           // "1.2-beta" reads as the single number 1
                                           VersionCase{"1.2-beta", "1.1", false},
                                           VersionCase{"1.2-beta.3", "1.2", true}, VersionCase{"1.2b", "1.1", false},
                                           VersionCase{"1..2", "1.1", true}, VersionCase{"+2", "1", true},
                                           VersionCase{"-1", "0", false}, VersionCase{"1.+", "1.0", false},
                                           // beyond the 64-bit range: not a number, dropped
                                           VersionCase{"99999999999999999999", "1", false},
                                           VersionCase{"9223372036854775807", "1", true},
                                           VersionCase{"", "", false}, VersionCase{"1", "", true}));

// tag is a raw release tag and clean is the exact string cleanVersion is expected to return for
// it.
struct TagCase {
    const char *tag;
    const char *clean;
};

void PrintTo(const TagCase &c, std::ostream *os) { *os << '"' << c.tag << '"'; }

class TagCleaning : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagCleaning, TrimsVersionLettersAndSpacesAtBothEnds)
{
    EXPECT_EQ(UpdateChecker::cleanVersion(QString::fromUtf8(GetParam().tag)), QString::fromUtf8(GetParam().clean));
}

// Only 'v', 'V' and spaces are trimmed, and only at the ends. "version-2" loses only its leading
// v, "1.0 beta" keeps its inner space, a tab is not trimmed, and "vvv" becomes empty.
INSTANTIATE_TEST_SUITE_P(Table, TagCleaning,
                         ::testing::Values(TagCase{"v1.2.3", "1.2.3"}, TagCase{"V 2.0 ", "2.0"},
                                           TagCase{"version-2", "ersion-2"}, TagCase{"vV v1.0vv", "1.0"},
                                           TagCase{"1.0 beta", "1.0 beta"}, TagCase{"vvv", ""},
                                           TagCase{"\t1.0", "\t1.0"}));

// ---------------------------------------------------------------------------------------------
// Addresses

struct AddressCase {
    // address is parsed as given, and accepted is the expected verdict of the checker's address
    // test for it.
    const char *address;
    bool accepted;
};

void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.address; }

class ServiceAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddress, IsHttpsOrPlainHttpToThisMachineOnly)
{
    EXPECT_EQ(UpdateChecker::isAcceptedServiceAddress(QUrl(QString::fromUtf8(GetParam().address))), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceAddress,
                         ::testing::Values(AddressCase{"https://api.example.com", true},
                                           AddressCase{"http://127.0.0.1:8080", true},
                                           AddressCase{"http://127.3.4.5", true}, AddressCase{"http://localhost:1", true},
                                           AddressCase{"http://[::1]:9", true}, AddressCase{"http://api.example.com", false},
                                           AddressCase{"http://10.0.0.1", false},
                                           AddressCase{"http://localhost.example.com", false},
                                           AddressCase{"ftp://127.0.0.1", false}, AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"https://", false}));

class ReleaseAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ReleaseAddress, IsHttpsWithAHost)
{
    EXPECT_EQ(UpdateChecker::isAcceptedReleaseAddress(QString::fromUtf8(GetParam().address)), GetParam().accepted);
}

// Release links are stricter than the service address: even plain http to loopback is refused, as
// are other schemes, a missing host and unparsable or empty text.
INSTANTIATE_TEST_SUITE_P(Table, ReleaseAddress,
                         ::testing::Values(AddressCase{"https://example.com/r/1", true},
                                           AddressCase{"http://example.com/r/1", false},
                                           AddressCase{"http://127.0.0.1/r/1", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"file:///tmp/Tallowbracken.dmg", false},
                                           AddressCase{"smb://server/share/x.dmg", false},
                                           AddressCase{"https:///nohost", false}, AddressCase{"not an address", false},
                                           AddressCase{"", false}));

// ---------------------------------------------------------------------------------------------
// Checks against a local release feed

class UpdateCheckTest : public TempHomeTest
{
protected:
    // Runs before every fixture test; the loop in
    // AFeedAddressThatCannotBeFormedEndsTheCheckQuietly also calls it directly to reset the three
    // feed settings between rows.
    void SetUp() override
    {
        // Each test depends on the local server, so a server that failed to listen stops the test
        // here instead of producing misleading network failures.
        ASSERT_TRUE(server.isListening());
        QCoreApplication::setApplicationVersion(QString()); // the running version reads as 1.0.1
        auto &prefs = Preferences::shared();
        // Aims the feed at the local server; plain http is allowed because the server's address is
        // on this machine.
        prefs.setValue(UpdateChecker::apiBaseKey(), server.baseAddress());
        prefs.setValue(UpdateChecker::ownerKey(), QStringLiteral("owner-name"));
        // Release pages built from the web base land under this address, as kReleasesPage and
        // kRepositoryPage below expect.
        prefs.setValue(UpdateChecker::webBaseKey(), QStringLiteral("https://web.example.com/"));
    }

    // Runs a check and waits for it to finish.
    void check(bool userInitiated)
    {
        // The spy is attached before the check starts so that an emission during checkForUpdates
        // is not missed.
        QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
        checker.checkForUpdates(userInitiated);
        // A true state straight after the call shows that a check which can form its address runs
        // asynchronously and waits for the server.
        EXPECT_TRUE(checker.isChecking());
        ASSERT_TRUE(finished.wait(kWaitMs));
        EXPECT_FALSE(checker.isChecking());
    }

    // Builds a release body by string concatenation, so tag is not escaped and extra must be
    // comma-ready JSON fields without braces: release("9.0", "\"name\":\"x\"") gives
    // {"tag_name":"9.0","name":"x"}.
    static QByteArray release(const QByteArray &tag, const QByteArray &extra = {})
    {
        QByteArray body = R"({"tag_name":")" + tag + '"';
        if (!extra.isEmpty())
            body += ',' + extra;
        return body + '}';
    }

    LocalHttpServer server;
    UpdateChecker checker;
};

TEST_F(UpdateCheckTest, SendsOneGetWithTheFeedPathAndTwoHeaders)
{
    // A 404 answer ends the check quickly, which is all this test needs to inspect the request.
    server.respond(404, {});
    check(true);
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    // The path is built from the owner setting and the application name.
    EXPECT_EQ(request.path, "/repos/owner-name/Tallowbracken/releases/latest");
    EXPECT_EQ(request.headers.value("accept"), "application/vnd.github+json");
    // The expected agent joins the application name, the running version and the platform, so this
    // line assumes a Linux test host.
    EXPECT_EQ(request.headers.value("user-agent"), "Tallowbracken/1.0.1 (Linux)");
    // The request must carry no credentials and, being a GET, no body length.
    EXPECT_FALSE(request.headers.contains("authorization"));
    EXPECT_FALSE(request.headers.contains("cookie"));
    EXPECT_FALSE(request.headers.contains("content-length"));
}

// One row per server behaviour; the same row feeds both the user-started and the background test
// below.
struct OutcomeCase {
    const char *name;
    int status;
    QByteArray body;
    // Mode picks how the local server behaves: a normal answer, a reply that is not HTTP, or no
    // reply at all.
    LocalHttpServer::Mode mode = LocalHttpServer::Mode::answer;
    const char *title = "";   // expected alert title; empty: no alert
    const char *message = "";
    // sheet means the check must find a newer release, raise the update sheet and store it as the
    // available update.
    bool sheet = false;
};

void PrintTo(const OutcomeCase &c, std::ostream *os) { *os << c.name; }

class UpdateOutcome : public UpdateCheckTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(UpdateOutcome, UserInitiatedCheckReportsEveryOutcome)
{
    const OutcomeCase &c = GetParam();
    server.respond(c.status, c.body);
    server.setMode(c.mode);
    // A short transfer timeout keeps the silent-server row from waiting long before it fails.
    checker.setTransferTimeoutMs(500);
    QSignalSpy alerts(&checker, &UpdateChecker::showAlertChanged);
    check(true);

    // The alert flag is expected exactly when the row names a title, so newer releases and empty
    // titles expect no alert.
    EXPECT_EQ(checker.showAlert(), *c.title != '\0');
    EXPECT_EQ(checker.alertTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(checker.alertMessage(), QString::fromUtf8(c.message));
    EXPECT_EQ(checker.showUpdateSheet(), c.sheet);
    EXPECT_EQ(checker.hasAvailableUpdate(), c.sheet);
    // This relies on the key being unset when the test starts, so its absence shows the check did
    // not write it.
    EXPECT_FALSE(Preferences::shared().contains(UpdateChecker::lastCheckKey()))
        << "a check the user started neither reads nor writes the background timestamp";
}

// A background check reports nothing through the alert, whatever the outcome; only a newer release
// changes what the user sees.
TEST_P(UpdateOutcome, BackgroundCheckShowsOnlyANewerReleaseAndStoresItsTime)
{
    const OutcomeCase &c = GetParam();
    server.respond(c.status, c.body);
    server.setMode(c.mode);
    checker.setTransferTimeoutMs(500);
    // Taken one second early so a stored time within the same second as the start still compares
    // as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    check(false);

    EXPECT_FALSE(checker.showAlert());
    EXPECT_TRUE(checker.alertTitle().isEmpty());
    EXPECT_EQ(checker.showUpdateSheet(), c.sheet);
    const auto stored = Preferences::shared().dateValue(UpdateChecker::lastCheckKey());
    ASSERT_TRUE(stored.has_value()) << "stored after success and failure alike";
    EXPECT_GE(*stored, before);
}

const char *const kUnparsable = "Unable to parse release metadata.";

// A 404 counts as having no release and so reads as up to date, while any other non-200 status,
// 304 included, fails with its code. A body that is not a JSON object (no JSON, empty, a bare
// number) fails with the connection message. An array, a missing tag or a tag that is not text
// fails as unparsable metadata. Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Feed, UpdateOutcome,
    ::testing::Values(
        OutcomeCase{"NoRelease404", 404, {}, LocalHttpServer::Mode::answer, "You're Up to Date!",
                    "Tallowbracken 1.0.1 is currently the newest version available."},
        OutcomeCase{"SameVersion", 200, R"({"tag_name":"v1.0.1"})", LocalHttpServer::Mode::answer,
                    "You're Up to Date!", "Tallowbracken 1.0.1 is currently the newest version available."},
        OutcomeCase{"OlderVersion", 200, R"({"tag_name":"0.9"})", LocalHttpServer::Mode::answer,
                    "You're Up to Date!", "Tallowbracken 1.0.1 is currently the newest version available."},
        OutcomeCase{"NewerVersion", 200, R"({"tag_name":"v1.1.0"})", LocalHttpServer::Mode::answer, "", "", true},
        OutcomeCase{"ServerError", 500, "oops", LocalHttpServer::Mode::answer, "Update Check Failed",
                    "Received server response code: 500"},
        OutcomeCase{"Forbidden", 403, R"({"message":"rate limited"})", LocalHttpServer::Mode::answer,
                    "Update Check Failed", "Received server response code: 403"},
        OutcomeCase{"Redirect304", 304, {}, LocalHttpServer::Mode::answer, "Update Check Failed",
                    "Received server response code: 304"},
        OutcomeCase{"BodyNotJson", 200, "<html>", LocalHttpServer::Mode::answer, "Update Check Failed",
                    "Could not connect to the update server. Please check your internet connection and try again."},
        OutcomeCase{"EmptyBody", 200, "", LocalHttpServer::Mode::answer, "Update Check Failed",
                    "Could not connect to the update server. Please check your internet connection and try again."},
        OutcomeCase{"TopLevelNumber", 200, "3", LocalHttpServer::Mode::answer, "Update Check Failed",
                    "Could not connect to the update server. Please check your internet connection and try again."},
        OutcomeCase{"JsonArray", 200, R"([{"tag_name":"9.0"}])", LocalHttpServer::Mode::answer,
                    "Update Check Failed", kUnparsable},
        OutcomeCase{"NoTag", 200, R"({"name":"9.0"})", LocalHttpServer::Mode::answer, "Update Check Failed",
                    kUnparsable},
        OutcomeCase{"TagNotText", 200, R"({"tag_name":9})", LocalHttpServer::Mode::answer, "Update Check Failed",
                    kUnparsable},
        // The network stack reports an answer that is not HTTP as a broken connection.
        OutcomeCase{"NotHttp", 0, {}, LocalHttpServer::Mode::garbage, "Update Check Failed",
                    "Could not connect to the update server. Please check your internet connection and try again."},
        OutcomeCase{"NoAnswerTimesOut", 0, {}, LocalHttpServer::Mode::silent, "Update Check Failed",
                    "Could not connect to the update server. Please check your internet connection and try again."}),
    [](const ::testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AClosedPortIsAConnectionFailure)
{
    // Listening on port 0 lets the system pick a free port, and the probe closes it when the block
    // ends, leaving a local port with nothing behind it.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    Preferences::shared().setValue(UpdateChecker::apiBaseKey(), QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    check(true);
    EXPECT_EQ(checker.alertTitle(), kFailedTitle);
    EXPECT_EQ(checker.alertMessage(), kConnectionMessage);
}

TEST_F(UpdateCheckTest, ANewerReleaseCarriesItsDetails)
{
    // The tag has a capital V and spaces to show that the raw tag is kept and the cleaned one
    // derived. The first asset is not a disk image, and the size exceeds 32 bits to check it is
    // held as a 64-bit value.
    server.respond(200, release("V 2.1.0 ", R"("name":"Spring","body":"Notes here","html_url":"https://web.example.com/r/2.1","assets":[{"name":"notes.txt","browser_download_url":"https://dl.example.com/notes.txt","size":5},{"name":"Tallowbracken.dmg","browser_download_url":"https://dl.example.com/T.dmg","size":123456789012}])"));
    QSignalSpy updates(&checker, &UpdateChecker::availableUpdateChanged);
    check(false);
    // The availability signal fires exactly once for one found release.
    EXPECT_EQ(updates.size(), 1);
    ASSERT_TRUE(checker.hasAvailableUpdate());
    const AppUpdateInfo &info = *checker.availableUpdate();
    EXPECT_FALSE(info.id.isNull());
    EXPECT_EQ(info.tagName, QStringLiteral("V 2.1.0 "));
    EXPECT_EQ(info.cleanVersion, QStringLiteral("2.1.0"));
    EXPECT_EQ(info.releaseName, QStringLiteral("Spring"));
    EXPECT_EQ(info.releaseNotes, QStringLiteral("Notes here"));
    // The body has no publish time, so none is expected.
    EXPECT_FALSE(info.publishedAt.has_value());
    EXPECT_EQ(info.htmlURL, QUrl(QStringLiteral("https://web.example.com/r/2.1")));
    EXPECT_EQ(info.downloadURL, QUrl(QStringLiteral("https://dl.example.com/T.dmg"))) << "the disk image, not the first asset";
    EXPECT_EQ(info.assetSize, std::optional<qint64>(123456789012));
    EXPECT_TRUE(checker.showUpdateSheet());
    EXPECT_FALSE(checker.showAlert()) << "a newer release raises the sheet and no alert";

    // What the update sheet reads from QML.
    const QVariant value = checker.property("availableUpdate");
    // Reading through the property system shows the type is registered with Qt's meta-type system
    // and is readable as the QML-facing availableUpdate property.
    ASSERT_TRUE(value.canConvert<AppUpdateInfo>());
    EXPECT_EQ(value.value<AppUpdateInfo>().cleanVersion, QStringLiteral("2.1.0"));
}

struct ReleaseCase {
    const char *name;
    // fields is added after the tag by release(), so rows only list what differs.
    QByteArray fields; // besides "tag_name":"9.0"
    const char *html;
    const char *download; // empty: same as html
    std::optional<qint64> size;
    // The defaults are what the checker is expected to fill in when name or body is missing or not
    // text.
    const char *releaseName = "Tallowbracken 9.0";
    const char *notes = "Bug fixes and performance improvements.";
};

void PrintTo(const ReleaseCase &c, std::ostream *os) { *os << c.name; }

class ReleaseDetails : public UpdateCheckTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseDetails, FallbacksAndAssetChoice)
{
    const ReleaseCase &c = GetParam();
    // Version 9.0 is newer than the running 1.0.1, so every row reaches the parsed release.
    server.respond(200, release("9.0", c.fields));
    check(true);
    ASSERT_TRUE(checker.hasAvailableUpdate());
    const AppUpdateInfo &info = *checker.availableUpdate();
    EXPECT_EQ(info.htmlURL.toString(), QString::fromUtf8(c.html));
    EXPECT_EQ(info.downloadURL.toString(), QString::fromUtf8(*c.download ? c.download : c.html));
    EXPECT_EQ(info.assetSize, c.size);
    EXPECT_EQ(info.releaseName, QString::fromUtf8(c.releaseName));
    EXPECT_EQ(info.releaseNotes, QString::fromUtf8(c.notes));
}

const char *const kReleasesPage = "https://web.example.com/owner-name/Tallowbracken/releases";
const char *const kRepositoryPage = "https://web.example.com/owner-name/Tallowbracken";

// A missing or non-text html_url leads to the releases page, but a text link that fails the
// release-address test leads to the repository page. Name and body of other types get the
// defaults, while empty strings are kept. Only https links on names ending in lowercase ".dmg" are
// taken as downloads, skipping non-object assets. Without a usable one the download is the page
// itself. A size is kept only when it is a whole number that fits in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Feed, ReleaseDetails,
    ::testing::Values(
        ReleaseCase{"NothingButTheTag", {}, kReleasesPage, "", std::nullopt},
        ReleaseCase{"NameAndBodyOfOtherTypes", R"("name":1,"body":null,"html_url":7)", kReleasesPage, "",
                    std::nullopt},
        ReleaseCase{"EmptyNameIsKept", R"("name":"","body":"")", kReleasesPage, "", std::nullopt, "", ""},
        ReleaseCase{"UnparsableHtmlUrlGetsTheRepositoryPage", R"("html_url":"https://bad host/x")", kRepositoryPage, "",
                    std::nullopt},
        ReleaseCase{"PlainHttpPageIsNotKept", R"("html_url":"http://web.example.com/r/9")", kRepositoryPage, "",
                    std::nullopt},
        ReleaseCase{"ScriptPageIsNotKept", R"json("html_url":"javascript:alert(1)")json", kRepositoryPage, "", std::nullopt},
        ReleaseCase{"CapitalDmgIsNotADiskImage",
                    R"("html_url":"https://web.example.com/r/9","assets":[{"name":"T.DMG","browser_download_url":"https://dl.example.com/T.DMG","size":10}])",
                    "https://web.example.com/r/9", "", std::nullopt},
        ReleaseCase{"PlainHttpDownloadIsSkipped",
                    R"("assets":[{"name":"a.dmg","browser_download_url":"http://dl.example.com/a.dmg","size":1},{"name":"b.dmg","browser_download_url":"https://dl.example.com/b.dmg","size":2}])",
                    kReleasesPage, "https://dl.example.com/b.dmg", 2},
        ReleaseCase{"OnlyNonHttpsDownloadsKeepThePage",
                    R"("assets":[{"name":"a.dmg","browser_download_url":"file:///tmp/a.dmg","size":1}])", kReleasesPage,
                    "", std::nullopt},
        ReleaseCase{"FractionalSizeIsAbsent",
                    R"("assets":[{"name":"a.dmg","browser_download_url":"https://dl.example.com/a.dmg","size":1.5}])",
                    kReleasesPage, "https://dl.example.com/a.dmg", std::nullopt},
        ReleaseCase{"TextSizeIsAbsent",
                    R"("assets":[{"name":"a.dmg","browser_download_url":"https://dl.example.com/a.dmg","size":"7"}])",
                    kReleasesPage, "https://dl.example.com/a.dmg", std::nullopt},
        ReleaseCase{"OutOfRangeSizeIsAbsent",
                    R"("assets":[{"name":"a.dmg","browser_download_url":"https://dl.example.com/a.dmg","size":1e300}])",
                    kReleasesPage, "https://dl.example.com/a.dmg", std::nullopt},
        ReleaseCase{"AssetsThatAreNotObjectsAreSkipped",
                    R"("assets":[3,"x",{"name":"a.dmg","browser_download_url":"https://dl.example.com/a.dmg"}])",
                    kReleasesPage, "https://dl.example.com/a.dmg", std::nullopt},
        ReleaseCase{"AssetsNotAnArray", R"("assets":{"name":"a.dmg"})", kReleasesPage, "", std::nullopt}),
    [](const ::testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, WhenNoPageAddressCanBeFormedTheWebBaseStandsIn)
{
    const QUrl web(QStringLiteral("https://web.example.com/"));
    // The owner "a b" contains a space, so neither the release nor the repository page can be
    // formed from it, and the rejected "no" link is not used either.
    const auto outcome = UpdateChecker::parseRelease(R"({"tag_name":"9.0","html_url":"no"})", web,
                                                     QStringLiteral("a b"), QStringLiteral("Tallowbracken"));
    ASSERT_TRUE(std::holds_alternative<AppUpdateInfo>(outcome));
    EXPECT_EQ(std::get<AppUpdateInfo>(outcome).htmlURL, web);
    EXPECT_EQ(std::get<AppUpdateInfo>(outcome).downloadURL, web);
}

TEST_F(UpdateCheckTest, ANonHttpsWebBaseSettingFallsBackToTheDefault)
{
    Preferences::shared().setValue(UpdateChecker::webBaseKey(), QStringLiteral("http://web.example.com/"));
    // An http web base is refused in favour of the default instead of being used as given.
    EXPECT_EQ(checker.webBase(), QUrl(UpdateChecker::defaultWebBase()));
    Preferences::shared().setValue(UpdateChecker::webBaseKey(), QStringLiteral("https://mirror.example.com"));
    // An https base without a trailing slash comes back with one added.
    EXPECT_EQ(checker.webBase(), QUrl(QStringLiteral("https://mirror.example.com/")));
}

TEST_F(UpdateCheckTest, AFeedAddressThatCannotBeFormedEndsTheCheckQuietly)
{
    struct Setting {
        QString key;
        QString value;
    };
    // Each row spoils one part of the feed address: plain http to another host, a non-http scheme,
    // a base with a query, or an owner carrying path steps or a query.
    const QList<Setting> settings = {
        {UpdateChecker::apiBaseKey(), QStringLiteral("http://api.example.com")}, // plain http off this machine
        {UpdateChecker::apiBaseKey(), QStringLiteral("ftp://127.0.0.1")},
        {UpdateChecker::apiBaseKey(), QStringLiteral("https://api.example.com/?x=")},
        {UpdateChecker::ownerKey(), QStringLiteral("a/../../admin")},
        {UpdateChecker::ownerKey(), QStringLiteral("owner?x=1")},
    };
    for (const Setting &setting : settings) {
        SCOPED_TRACE(setting.value.toStdString());
        // Resets all feed settings so only this row's bad value is in effect.
        SetUp();
        Preferences::shared().setValue(setting.key, setting.value);
        EXPECT_TRUE(checker.feedURL().isEmpty());
        QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
        QSignalSpy checking(&checker, &UpdateChecker::isCheckingChanged);
        // With no address the check runs synchronously, so the spies can be read straight after
        // the call.
        checker.checkForUpdates(true);
        EXPECT_EQ(finished.size(), 1) << "ends at once";
        EXPECT_EQ(checking.size(), 2) << "on and off again";
        // Even a user-started check shows no alert when its address cannot be formed.
        EXPECT_FALSE(checker.showAlert());
    }
    // No row may reach the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckTest, TheDefaultFeedIsHttps)
{
    Preferences::shared().remove(UpdateChecker::apiBaseKey());
    Preferences::shared().remove(UpdateChecker::ownerKey());
    EXPECT_EQ(checker.feedURL().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(checker.feedURL().path().endsWith(QStringLiteral("/Tallowbracken/releases/latest")));
}

TEST_F(UpdateCheckTest, BackgroundCheckRunsAtMostOnceADay)
{
    auto &prefs = Preferences::shared();
    server.respond(404, {});
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // An hour ago is inside the one-day window, so the background check below must be skipped.
    prefs.setValue(UpdateChecker::lastCheckKey(), anHourAgo);

    QSignalSpy checking(&checker, &UpdateChecker::isCheckingChanged);
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    checker.checkForUpdates(false);
    EXPECT_FALSE(checker.isChecking());
    EXPECT_TRUE(checking.isEmpty()) << "a skipped check does not even touch isChecking";
    EXPECT_TRUE(finished.isEmpty());
    // A skipped check leaves the stored time as it was.
    EXPECT_EQ(prefs.dateValue(UpdateChecker::lastCheckKey()), anHourAgo);

    // A date in the future counts as recent too.
    prefs.setValue(UpdateChecker::lastCheckKey(), QDateTime::currentDateTime().addDays(3));
    checker.checkForUpdates(false);
    EXPECT_TRUE(checking.isEmpty());

    // The user can always check, and that leaves the stored time alone.
    prefs.setValue(UpdateChecker::lastCheckKey(), anHourAgo);
    // The user-started check ignores the stored time, contacts the server and reports up to date
    // from the 404.
    check(true);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(prefs.dateValue(UpdateChecker::lastCheckKey()), anHourAgo);
    EXPECT_EQ(checker.alertTitle(), kUpToDateTitle);
    EXPECT_EQ(checker.alertMessage(), kUpToDateMessage);
}

TEST_F(UpdateCheckTest, BackgroundCheckRunsWhenTheStoredTimeIsOldMissingOrNotADate)
{
    auto &prefs = Preferences::shared();
    server.respond(404, {});
    // One day plus one second ago is just outside the window; the empty value removes the key; a
    // date string and an integer are not read as dates. Every row must lead to a check.
    const QList<QVariant> stored = {QVariant(QDateTime::currentDateTime().addSecs(-86401)), QVariant(),
                                    QVariant(QStringLiteral("2020-01-01T00:00:00")), QVariant(qint64(12345))};
    for (const QVariant &value : stored) {
        SCOPED_TRACE(value.toString().toStdString());
        if (value.isValid())
            prefs.setValue(UpdateChecker::lastCheckKey(), value);
        else
            prefs.remove(UpdateChecker::lastCheckKey());
        // Counting requests before each check shows that every row made a new one.
        const qsizetype asked = server.requests().size();
        check(false);
        EXPECT_EQ(server.requests().size(), asked + 1);
        const auto now = prefs.dateValue(UpdateChecker::lastCheckKey());
        ASSERT_TRUE(now.has_value());
        // The stored time must be fresh, within a minute of now either way.
        EXPECT_LE(std::abs(now->secsTo(QDateTime::currentDateTime())), 60);
    }
    // Background checks show no alert, even for the up-to-date outcome of the 404.
    EXPECT_FALSE(checker.showAlert());
}

TEST_F(UpdateCheckTest, OverlappingChecksEachFinish)
{
    server.respond(404, {});
    QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
    // The second call comes before the first has finished, so two checks overlap.
    checker.checkForUpdates(true);
    checker.checkForUpdates(true);
    // Up to 50 waits of 600 ms each, 30 seconds in all, stopping as soon as both checks have
    // reported.
    for (int i = 0; i < 50 && finished.size() < 2; ++i)
        finished.wait(kWaitMs / 50);
    EXPECT_EQ(finished.size(), 2);
    // The checking flag must be clear once both overlapping checks are done.
    EXPECT_FALSE(checker.isChecking());
}

} // namespace
