/*
 * Drives UpdateChecker end to end against a local HTTP server. A processor subclass fixes the
 * running version and the release-notes address, the checker's thread fetches either the version
 * record or the change log, and a recording listener counts the callbacks delivered through the
 * message loop. Parameterised cases cover record parsing, failed or oversized replies and version
 * ordering, while other tests inspect the raw requests or destroy the checker mid-request. The
 * static helpers for version text, comparison and Windows names are called directly.
 */
#include "framework/update/UpdateChecker.h"
#include "product/processor/PluginAudioProcessor.h"
#include "support/LocalHttpServer.h"
#include "support/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <tuple>
#include <memory>

namespace
{
using vm::pluginCore::UpdateChecker;
using vm::test::LocalHttpServer;

// The checker appends a document name to this path, so requests arrive as this path plus
// "/lastVersion.php" or "/changeLogWin.php".
constexpr const char* servicePath = "/releaseNotes/brolt2";

/** The product processor with its version and release-notes address under the test's control. */
class TestProcessor : public vm::Brolt2::PluginAudioProcessor
{
public:
    juce::String version { "1.0.0" };
    juce::String releaseNotesUrl;

    juce::String getVersionString (bool removeWhitespace) const override
    {
        // Removes spaces, tabs and line breaks when asked, so "1.2.0 beta 3" becomes "1.2.0beta3",
        // as the user agent test expects.
        return removeWhitespace ? version.removeCharacters (" \t\r\n") : version;
    }

    juce::String getReleaseNotesUrl() const override { return releaseNotesUrl; }
};

struct RecordingUpdateListener : public UpdateChecker::Listener
{
    void versionInfoReceived (bool isNewer, juce::int64 date) override
    {
        // Only the last callback's values are kept; the counters show whether and how often a run
        // reported.
        ++versionCalls;
        newVersion = isNewer;
        releaseDate = date;
    }

    void changeLogReceived (const juce::String& text) override
    {
        ++changeLogCalls;
        changeLog = text;
    }

    int versionCalls = 0, changeLogCalls = 0;
    bool newVersion = false;
    // Starts at -1 so that a run which reported nothing stays distinct from a reported date of 0.
    juce::int64 releaseDate = -1;
    juce::String changeLog;
};

/** Pumps the message loop until `done` or a generous deadline; the checker reports through it. */
template <typename Predicate>
bool pumpUntil (Predicate done, int timeoutMs = 15000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // Runs the dispatch loop in 5 ms slices so that callbacks posted by the checker's thread are
    // delivered here. The final done() lets a report that lands on the deadline still count.
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// The fields are status, body and two flags. The third flag is false only in the cases that send
// no length, and the fourth is true only for the stalled reply.
LocalHttpServer::Reply okReply (std::string body) { return { 200, std::move (body), true, false }; }

struct CheckerFixture : public ::testing::Test
{
    TestProcessor processor;
    RecordingUpdateListener listener;
    std::unique_ptr<UpdateChecker> checker;

    void makeChecker (const juce::String& runningVersion, const std::string& serverAddress)
    {
        processor.version = runningVersion;
        processor.releaseNotesUrl = juce::String (serverAddress) + servicePath;
        // The listener is added before any thread runs, so no report can be missed.
        checker = std::make_unique<UpdateChecker> (processor);
        checker->addListener (&listener);
        // baseUrl is also set from the processor's address after construction, so every request
        // goes to the local server.
        checker->baseUrl = juce::URL (processor.getReleaseNotesUrl());
    }

    /** One run of the thread, waited for through the message loop as the editor would see it. */
    void runOnce (bool changeLogMode)
    {
        // Callbacks of both kinds are counted before the run, so the check after pumping requires
        // exactly one new report per run, whichever kind it is.
        const auto before = listener.versionCalls + listener.changeLogCalls;
        // A previous run must have ended before changeLogMode is changed and the thread restarted.
        // With true, the thread requests changeLogWin.php instead of the version record.
        ASSERT_TRUE (checker->waitForThreadToExit (15000));
        checker->changeLogMode = changeLogMode;
        checker->startThread();
        ASSERT_TRUE (pumpUntil ([&] { return listener.versionCalls + listener.changeLogCalls > before; }));
        EXPECT_EQ (listener.versionCalls + listener.changeLogCalls, before + 1);
    }
};

//==============================================================================
struct RecordCase
{
    const char* name;
    const char* running;
    std::string reply;
    bool expectNewer;
    // The date the listener should receive; it is 0 when the record carries none.
    juce::int64 expectDate;
};

struct VersionRecordTest : public CheckerFixture, public ::testing::WithParamInterface<RecordCase> {};

TEST_P (VersionRecordTest, ReportsWhetherTheServedVersionIsNewer)
{
    const auto& c = GetParam();
    LocalHttpServer server ([&] (const std::string&) { return okReply (c.reply); });
    makeChecker (c.running, server.getAddress());

    runOnce (false);

    EXPECT_EQ (listener.versionCalls, 1);
    EXPECT_EQ (listener.changeLogCalls, 0);
    EXPECT_EQ (listener.newVersion, c.expectNewer);
    EXPECT_EQ (listener.releaseDate, c.expectDate);
}

// Each case runs one version check. "Older" runs 1.1.0 against a served 1.0.9, so isNewer is false
// but the date 7 is still reported. Keys match regardless of case, a later duplicate overrides an
// earlier one, a quoted semicolon does not split a pair, and numbers beyond int64 saturate to its
// maximum.
INSTANTIATE_TEST_SUITE_P (
    Replies, VersionRecordTest,
    ::testing::Values (
        RecordCase { "Newer", "1.0.0", "winVersion:1.2.0;winReleaseDate:1765432100000", true, 1765432100000 },
        RecordCase { "Equal", "1.0.0", "winVersion:1.0.0;winReleaseDate:7", false, 7 },
        RecordCase { "Older", "1.1.0", "winVersion:1.0.9;winReleaseDate:7", false, 7 },
        RecordCase { "KeysIgnoreCase", "1.0.0", "WINVERSION:1.2.0;WinReleaseDate:42", true, 42 },
        RecordCase { "CapitalKeyEqualVersion", "1.0.0", "WINVERSION:1.0.0", false, 0 },
        RecordCase { "SpacesAroundVersion", "1.0.0", "winVersion:  1.2.0  ;winReleaseDate:3", true, 3 },
        RecordCase { "QuotedSemicolonDoesNotSplit", "1.0.0",
                     "winVersion:1.0.0;notes:\"fixed a crash;winVersion:9.9.9\"", false, 0 },
        RecordCase { "LaterDuplicateKeyWins", "1.0.0", "winVersion:9.0.0;WinVersion:1.0.0", false, 0 },
        RecordCase { "PairWithoutColonHasEmptyValue", "1.0.0", "winVersion:1.0.1;winVersion", false, 0 },
        RecordCase { "EmptyReply", "1.0.0", "", false, 0 },
        RecordCase { "BetaOfNextPatch", "1.0.0", "winVersion:1.0.1 beta 1", true, 0 },
        RecordCase { "BetaOlderThanRunningRelease", "1.0.1", "winVersion:1.0.1 beta 1", false, 0 },
        RecordCase { "DoubleDigitPatch", "1.0.9", "winVersion:1.0.10", true, 0 },
        RecordCase { "HugeNumbersSaturate", "1.0.0",
                     "winVersion:99999999999999999999.0.0;winReleaseDate:99999999999999999999999",
                     true, std::numeric_limits<juce::int64>::max() }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// An empty record leaves the latest version at 0.0.0 as a release. latestBeta is 99, the same
// value parseVersionText gives any release.
TEST_F (CheckerFixture, EmptyReplyMeansVersionZeroAsARelease)
{
    LocalHttpServer server ([] (const std::string&) { return okReply (""); });
    makeChecker ("1.0.0", server.getAddress());
    runOnce (false);

    EXPECT_EQ (checker->latestMajor, 0);
    EXPECT_EQ (checker->latestMinor, 0);
    EXPECT_EQ (checker->latestPatch, 0);
    EXPECT_FALSE (checker->latestIsBeta);
    EXPECT_EQ (checker->latestBeta, 99);
}

//==============================================================================
TEST_F (CheckerFixture, SendsPlainGetRequestsWithTheIdentifyingUserAgent)
{
    LocalHttpServer server ([] (const std::string& path)
    {
        return okReply (path.find ("changeLogWin.php") != std::string::npos ? "log" : "winVersion:2.0.0");
    });
    // A beta suffix in the running version shows the whitespace removal in the agent: "1.2.0 beta
    // 3" is sent as "1.2.0beta3".
    makeChecker ("1.2.0 beta 3", server.getAddress());

    runOnce (false);
    runOnce (true);

    const auto requests = server.getRequests();
    // One version run and one change-log run make exactly two requests, in that order.
    ASSERT_EQ (requests.size(), 2u);

    // Windows is named as the service knows it ("Windows 10" under Wine 8), other systems by JUCE.
    const auto system = vm::test::onPlatform<juce::String> (
        "Linux", UpdateChecker::getWindowsVersionName (juce::SystemStats::getOperatingSystemType()));
    EXPECT_NE (system, "Unknown OS");
    // The agent is product/version-host followed by the system in brackets. getIdentificationText
    // returns the same text without the header name.
    const auto expectedAgent = "User-Agent: Brolt2/1.2.0beta3-" + juce::String (juce::PluginHostType().getHostDescription())
                             + " (" + system + ")";
    EXPECT_EQ (checker->getIdentificationText(), expectedAgent.fromFirstOccurrenceOf (": ", false, false));

    const char* documents[] = { "lastVersion.php", "changeLogWin.php" };
    for (size_t i = 0; i < 2; ++i)
    {
        // The first line of each raw request must be a plain GET of the document under
        // servicePath, and the agent header must appear exactly once.
        const auto lines = juce::StringArray::fromLines (juce::String (requests[i]));
        EXPECT_EQ (lines[0], juce::String ("GET ") + servicePath + "/" + documents[i] + " HTTP/1.1");

        juce::StringArray agents;
        for (const auto& line : lines)
            if (line.startsWithIgnoreCase ("User-Agent:"))
                agents.add (line);

        EXPECT_EQ (agents, juce::StringArray (expectedAgent)) << requests[i];
    }
}

TEST (UpdateCheckerNames, WindowsVersionsAreNamedForTheService)
{
    using S = juce::SystemStats;
    EXPECT_EQ (UpdateChecker::getWindowsVersionName (S::Windows10), "Windows 10");
    EXPECT_EQ (UpdateChecker::getWindowsVersionName (S::Windows8_0), "Windows 8.0");
    EXPECT_EQ (UpdateChecker::getWindowsVersionName (S::Windows11), "Windows 11");
    // Any system that is not a Windows version gets "Unknown OS".
    EXPECT_EQ (UpdateChecker::getWindowsVersionName (S::Linux), "Unknown OS");
}

//==============================================================================
struct FailureCase
{
    const char* name;
    // The cut-off case adds a fifth field: the number of body bytes sent before the connection
    // closes. 14 bytes of the record give "winVersion:9.0".
    LocalHttpServer::Reply reply;
};

struct FailedCheckTest : public CheckerFixture, public ::testing::WithParamInterface<FailureCase> {};

/** A failed request leaves the previous result in place and is still reported, quietly. */
TEST_P (FailedCheckTest, KeepsThePreviousResult)
{
    // Requests of both documents share one counter. The first two, one version and one change log,
    // get good replies; every later request gets the failing reply under test.
    std::atomic<int> served { 0 };
    LocalHttpServer server ([&] (const std::string& path)
    {
        // The post-increment makes requests 0 and 1 the good ones.
        const bool first = served++ < 2;
        if (path.find ("changeLogWin.php") != std::string::npos)
            return first ? okReply ("first log") : GetParam().reply;
        return first ? okReply ("winVersion:1.5.0;winReleaseDate:1234") : GetParam().reply;
    });
    makeChecker ("1.0.0", server.getAddress());

    runOnce (false);
    runOnce (true);
    ASSERT_TRUE (listener.newVersion);
    ASSERT_EQ (listener.changeLog, "first log");

    // The second pair fails, yet runOnce still sees one report per run. That report carries the
    // earlier version, date and log, and latestMinor stays 5 from "1.5.0".
    runOnce (false);
    runOnce (true);
    EXPECT_EQ (server.getRequests().size(), 4u);
    EXPECT_TRUE (listener.newVersion);
    EXPECT_EQ (listener.releaseDate, 1234);
    EXPECT_EQ (checker->latestMinor, 5);
    EXPECT_EQ (listener.changeLog, "first log");
}

std::string oversizedBody()
{
    // The prefix "winVersion:9.0.0;" is 17 bytes, so the body is 17 bytes over maxReplyBytes.
    return "winVersion:9.0.0;" + std::string ((size_t) UpdateChecker::maxReplyBytes, 'x');
}

INSTANTIATE_TEST_SUITE_P (
    Replies, FailedCheckTest,
    ::testing::Values (
        FailureCase { "NotFoundStatus", { 404, "winVersion:9.0.0", true, false } },
        FailureCase { "ServerError", { 500, "winVersion:9.0.0", true, false } },
        FailureCase { "OversizedWithLength", { 200, oversizedBody(), true, false } },
        FailureCase { "OversizedWithoutLength", { 200, oversizedBody(), false, false } },
        // The connection closes half-way through the body: "winVersion:9.0" arrives of the announced record.
        FailureCase { "CutOffHalfWayThroughTheBody", { 200, "winVersion:9.0.0;winReleaseDate:99", true, false, 14 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (CheckerFixture, ReplyOfExactlyTheSizeLimitIsAccepted)
{
    auto body = std::string ("winVersion:3.0.0;");
    // Spaces pad the body to exactly maxReplyBytes with no length sent, so a body at the limit is
    // accepted. The trailing spaces form a pair with no key and leave the version alone.
    body.resize ((size_t) UpdateChecker::maxReplyBytes, ' ');
    LocalHttpServer server ([&] (const std::string&) { return LocalHttpServer::Reply { 200, body, false, false }; });
    makeChecker ("1.0.0", server.getAddress());

    runOnce (false);
    EXPECT_TRUE (listener.newVersion);
}

TEST_F (CheckerFixture, RefusedConnectionReportsNothingNew)
{
    // findClosedPort gives a port with nothing listening, so the connection is refused. Each run
    // still reports: no newer version, date 0 and an empty log.
    makeChecker ("1.0.0", "http://127.0.0.1:" + std::to_string (LocalHttpServer::findClosedPort()));

    runOnce (false);
    EXPECT_FALSE (listener.newVersion);
    EXPECT_EQ (listener.releaseDate, 0);

    runOnce (true);
    EXPECT_EQ (listener.changeLog, "");
}

//==============================================================================
TEST_F (CheckerFixture, ChangeLogIsTheWholeReplyUnlessItIsTheNotFoundPage)
{
    // The quote and the semicolon show that the change log is passed on whole rather than split
    // into pairs like the version record.
    const std::string log = "1.2.0\n- faster\n- \"quoted\"; fixed";
    std::atomic<int> served { 0 };
    LocalHttpServer server ([&] (const std::string&)
    {
        // The second reply is the not-found page sent with status 200. The checker recognises it
        // by its text and reports an empty log.
        return served++ == 0 ? okReply (log)
                             : okReply ("<html>Sorry, the page you're looking for is not available.</html>");
    });
    makeChecker ("1.0.0", server.getAddress());

    runOnce (true);
    EXPECT_EQ (listener.changeLog, juce::String (log));
    // A change-log run switches changeLogMode back off, so a later plain startThread fetches the
    // version record.
    EXPECT_FALSE (checker->changeLogMode.load());

    runOnce (true);
    EXPECT_EQ (listener.changeLog, "");
    EXPECT_EQ (listener.versionCalls, 0);
}

//==============================================================================
TEST_F (CheckerFixture, DestroyingDuringAStalledRequestReturnsPromptlyWithoutCallback)
{
    // Windows ends a blocked WinINet request when its handles are closed (JUCE's cancel), Wine does not:
    // the request there lasts until the thread is stopped by force.
    if (vm::test::runsUnderWine())
        GTEST_SKIP() << "Wine's WinINet does not end a blocked request when its handles are closed";

    // The last flag makes the server take the request without completing a reply, so the thread
    // stays blocked inside the request.
    LocalHttpServer server ([] (const std::string&) { return LocalHttpServer::Reply { 200, "", true, true }; });
    makeChecker ("1.0.0", server.getAddress());

    checker->startThread();
    // Waiting for the request ensures the thread is inside the call when the checker is destroyed.
    ASSERT_TRUE (server.waitForRequests (1, 10000));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destruction has to end the blocked request and stop the thread; the time bound below is what
    // checks this.
    checker.reset();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // Well inside the connection timeout (4 s) that would otherwise end the request.
    EXPECT_LT (elapsedMs, 2500.0);

    // Any report posted before or during destruction would be delivered in this pump, and none may
    // arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (listener.versionCalls, 0);
    EXPECT_EQ (listener.changeLogCalls, 0);
}

TEST_F (CheckerFixture, DestroyingBeforeTheRequestSendsNothing)
{
    LocalHttpServer server ([] (const std::string&) { return okReply ("winVersion:9.0.0"); });
    makeChecker ("1.0.0", server.getAddress());

    // Destroying the checker straight after startThread must stop the thread before it sends
    // anything, so the server sees no request.
    checker->startThread();
    checker.reset();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (listener.versionCalls, 0);
    EXPECT_TRUE (server.getRequests().empty());
}

//==============================================================================
struct OrderCase
{
    const char* older;
    const char* newer;
};

struct VersionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P (VersionOrderTest, LaterVersionIsNewerAndNotTheReverse)
{
    // Each pair is checked both ways and against itself, so the comparison is strict. Patch
    // numbers compare as numbers, so 1.0.9 is older than 1.0.10, and a release is newer than any
    // beta of the same number, even beta 150.
    EXPECT_TRUE (UpdateChecker::isNewerVersion (GetParam().older, GetParam().newer));
    EXPECT_FALSE (UpdateChecker::isNewerVersion (GetParam().newer, GetParam().older));
    EXPECT_FALSE (UpdateChecker::isNewerVersion (GetParam().newer, GetParam().newer));
}

INSTANTIATE_TEST_SUITE_P (
    Pairs, VersionOrderTest,
    ::testing::Values (OrderCase { "1.0.0", "1.0.1" },
                       OrderCase { "1.0.0", "1.0.1 beta 1" },
                       OrderCase { "1.0.1 beta 1", "1.0.1" },
                       OrderCase { "1.0.0 beta 2", "1.0.0 beta 3" },
                       OrderCase { "1.0.9", "1.0.10" },
                       OrderCase { "1.0.10", "1.1.0" },
                       OrderCase { "1.9.9", "2.0.0" },
                       OrderCase { "1.0.0 beta 150", "1.0.0" },
                       OrderCase { "0.0.0", "0.0.1" }));

TEST (UpdateCheckerVersionText, ParsesReleasesAndBetas)
{
    int major = -1, minor = -1, patch = -1, beta = -1;
    bool isBeta = true;

    // Whitespace around the text is ignored, and a release reports isBeta false with beta 99.
    UpdateChecker::parseVersionText ("  1.2.3 ", major, minor, patch, isBeta, beta);
    EXPECT_EQ (std::make_tuple (major, minor, patch, isBeta, beta), std::make_tuple (1, 2, 3, false, 99));

    UpdateChecker::parseVersionText ("1.0.1 beta 2", major, minor, patch, isBeta, beta);
    EXPECT_EQ (std::make_tuple (major, minor, patch, isBeta, beta), std::make_tuple (1, 0, 1, true, 2));

    // "2.1beta" has no patch and no beta number, so both become 0.
    UpdateChecker::parseVersionText ("2.1beta", major, minor, patch, isBeta, beta);
    EXPECT_EQ (std::make_tuple (major, minor, patch, isBeta, beta), std::make_tuple (2, 1, 0, true, 0));

    // Text that does not parse resets every output to 0.0.0 as a release instead of keeping the
    // 2.1 beta values from the call before.
    UpdateChecker::parseVersionText ("x.y", major, minor, patch, isBeta, beta);
    EXPECT_EQ (std::make_tuple (major, minor, patch, isBeta, beta), std::make_tuple (0, 0, 0, false, 99));
}

} // namespace
