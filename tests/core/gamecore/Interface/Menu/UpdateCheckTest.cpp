// The update check: the server's address from the settings, the answer's markers, and every outcome a
// check reports against a local HTTPS server, with a cancel, a restart and the order of connections.
#include "gamecore/Interface/Menu/UpdateCheck.h"

#include "common/HttpTestServer.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "enginecore/Misc/Base64.h"
#include "enginecore/Misc/SystemInfo.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// The outcomes one check reported, in order.
class CProgressLog {
public:
    UpdateCheckProgress Callback()
    {
        // The callback holds a pointer to this log, not a copy, so the log must outlive the check
        // that reports to it. The lock is needed because outcomes arrive from the check's worker
        // while the test thread reads them.
        return [this](int nOutcome) {
            std::lock_guard lock(m_lock);
            m_arrOutcomes.push_back(nOutcome);
        };
    }
    std::vector<int> Outcomes() const
    {
        // Returns a copy made under the lock, so the caller can look through it while more
        // outcomes arrive.
        std::lock_guard lock(m_lock);
        return m_arrOutcomes;
    }
    // Waits for the final outcome (any but "connecting") and for the worker to end.
    std::vector<int> WaitForFinal() const
    {
        // The lock is taken inside Outcomes and not here, since std::mutex can't be locked twice
        // by one thread. The empty test comes first because back() needs an element. If the wait
        // fails, the test is marked failed but still goes on to wait for the worker.
        EXPECT_TRUE(WaitUntil([this] {
            const std::vector<int> outcomes = Outcomes();
            return !outcomes.empty() && outcomes.back() != UPDATE_CHECK_CONNECTING;
        }));
        WaitForUpdateCheck();
        // Read again after the worker has ended, so an outcome reported after the final one would
        // show up in the comparison.
        return Outcomes();
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_arrOutcomes;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is shared by the whole program. Reopening it on this test's own folder keeps
        // settings of one test from reaching the next.
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
    }
    void TearDown() override
    {
        // Cancel, wait, then close: the worker must have ended before the settings it may use and
        // the fixture's server and folder go away. A test's own log is gone by now, so tests that
        // start a check wait for it themselves.
        CancelUpdateCheck();
        WaitForUpdateCheck();
        GetRegistryStore().Close();
    }
    // Points the settings at the server's check page and trusts its certificate.
    void UseServer(const CHttpTestServer& server)
    {
        // Called after the server has started, because both values come from the running server.
        // Calling it for another server replaces them.
        OpenSettingsKey("Update").WriteString("UpdateCheckAddress", server.Origin() + "/update/check");
        OpenSettingsKey("Update").WriteString("UpdateTrustedCertificate", server.CertificatePath());
    }
    bool StartServer(SHttpTestReply reply)
    {
        // The reply is captured by value, as the handler runs long after this function's parameter
        // is gone.
        return m_server.Start(true, m_dir.Path().string(), [reply](const SHttpTestRequest&) { return reply; });
    }

    // Members are destroyed in reverse order, so the folder outlasts the server that was started
    // on it.
    CTempDir m_dir;
    CHttpTestServer m_server;
};

} // namespace

TEST(UpdateCheckAddress, SplitsAnAddressIntoHostAndPath)
{
    struct Case {
        const char* szAddress;
        bool bSplit;
        const char* szHost;
        const char* szPath;
    } cases[] = {
        {"https://updates.quellmoor.org/check/index", true, "https://updates.quellmoor.org", "/check/index"},
        {"https://127.0.0.1:8443/a/b", true, "https://127.0.0.1:8443", "/a/b"},
        {"http://localhost/x/y", true, "http://localhost", "/x/y"}, // no dot: after the scheme's slashes
        {"https://updates.quellmoor.org", false, "", ""},        // a dot and no later '/'
        {"http://localhost", false, "", ""},
        {"http://", false, "", ""},
        {"localhost", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string strHost, strPath;
        EXPECT_EQ(SplitUpdateAddress(c.szAddress, strHost, strPath), c.bSplit) << c.szAddress;
        // Nothing is expected of the two strings when the split fails.
        if (c.bSplit) {
            EXPECT_EQ(strHost, c.szHost) << c.szAddress;
            EXPECT_EQ(strPath, c.szPath) << c.szAddress;
        }
    }
}

TEST_F(UpdateCheckTest, TheSecondAddressValueGivesItsFolderWithTheCheckPage)
{
    std::string strHost, strPath;
    EXPECT_FALSE(GetUpdateServerAddress(strHost, strPath));
    OpenSettingsKey("Update").WriteString("UpdateCheckAddress", "");
    // Only the folder of the home address is kept: /news/index.html becomes /news/update-check.
    OpenSettingsKey("Update").WriteString("UpdateHomeAddress", "https://www.quellmoor.org/news/index.html");
    ASSERT_TRUE(GetUpdateServerAddress(strHost, strPath));
    EXPECT_EQ(strHost, "https://www.quellmoor.org");
    EXPECT_EQ(strPath, "/news/update-check");
    // Both values are set now, and the check address wins and is used with its path unchanged.
    OpenSettingsKey("Update").WriteString("UpdateCheckAddress", "https://check.quellmoor.org/v2/ask");
    ASSERT_TRUE(GetUpdateServerAddress(strHost, strPath));
    EXPECT_EQ(strPath, "/v2/ask");
}

TEST(UpdateCheckAnswer, MarkersAreTestedInOrderAndOnlyAnAddressOnTheServersHostIsTaken)
{
    // A marker settles the outcome even when an address follows it, and case doesn't matter. Text
    // with neither marker nor address means no update, but a plain http or www address is a server
    // error, not silence. A taken address loses the words before it and the white space after it.
    struct Case {
        const char* szAnswer;
        int nOutcome;
        const char* szAddress;
    } cases[] = {
        {"", UPDATE_CHECK_CONNECTION_FAILED, ""},
        {"QM_UPDATE_SERVER_ERROR https://updates.q.org/x", UPDATE_CHECK_SERVER_ERROR, ""},
        {"qm_update_database_error", UPDATE_CHECK_DATABASE_ERROR, ""},
        {"QM_UPDATE_NONE https://updates.q.org/x", UPDATE_CHECK_NO_UPDATE, ""},
        {"nothing to say", UPDATE_CHECK_NO_UPDATE, ""},
        {"New: HTTPS://Updates.Q.org/get/quellmoor.tar\n  \r\n ", UPDATE_CHECK_NEW_VERSION, "HTTPS://Updates.Q.org/get/quellmoor.tar"},
        {"https://updates.q.org:443/get\n", UPDATE_CHECK_NEW_VERSION, "https://updates.q.org:443/get"},
        // The address is opened at exit: only a secure one on the check server's own host.
        {"http://updates.q.org/get", UPDATE_CHECK_SERVER_ERROR, ""},
        {"https://elsewhere.org/get", UPDATE_CHECK_SERVER_ERROR, ""},
        {"https://updates.q.org@elsewhere.org/get", UPDATE_CHECK_SERVER_ERROR, ""},
        {"https://updates.q.org.elsewhere.org/get", UPDATE_CHECK_SERVER_ERROR, ""},
        {"www.updates.q.org/get", UPDATE_CHECK_SERVER_ERROR, ""},
    };
    for (const Case& c : cases) {
        std::string strAddress;
        EXPECT_EQ(ParseUpdateAnswer(c.szAnswer, "updates.q.org:8443", strAddress), c.nOutcome) << c.szAnswer;
        EXPECT_EQ(strAddress, c.szAddress) << c.szAnswer;
    }
}

TEST(UpdateCheckQuery, CarriesTheProgramVersionInBase64)
{
    const std::string strQuery = BuildUpdateQuery();
    // rfind from position 0 can match just at the start, so this is a test for the prefix. Its
    // nine characters are skipped below.
    ASSERT_EQ(strQuery.rfind("?version=", 0), 0u);
    uint8_t decoded[64] = {};
    CBase64 base64;
    // Base64 turns four characters into three bytes, so at most 63 characters give no more than 48
    // bytes. The rest of the zeroed buffer ends the decoded text.
    ASSERT_LT(strQuery.size() - 9, sizeof decoded);
    base64.Decode(strQuery.c_str() + 9, decoded);
    CSStringA strVersion;
    GetExeVersionString(strVersion);
    EXPECT_STREQ(reinterpret_cast<const char*>(decoded), strVersion.GetText());
}

TEST_F(UpdateCheckTest, ReportsTheOutcomeOfEachAnswer)
{
    // The 500 reply carries a good marker to show that the status is judged before the text. A
    // retry adds a second request but no second "connecting" outcome.
    struct Case {
        const char* szName;
        SHttpTestReply reply;
        std::vector<int> outcomes;
        size_t nRequests; // a failed connection is tried again the preconfigured way
    } cases[] = {
        {"no update", {200, "QM_UPDATE_NONE"}, {UPDATE_CHECK_CONNECTING, UPDATE_CHECK_NO_UPDATE}, 1},
        {"server error", {200, "QM_UPDATE_SERVER_ERROR"}, {UPDATE_CHECK_CONNECTING, UPDATE_CHECK_SERVER_ERROR}, 1},
        {"not 200", {500, "QM_UPDATE_NONE"}, {UPDATE_CHECK_CONNECTING, UPDATE_CHECK_CONNECTION_FAILED}, 2},
        {"empty", {200, ""}, {UPDATE_CHECK_CONNECTING, UPDATE_CHECK_CONNECTION_FAILED}, 2},
    };
    // This variable names the desktop's proxy. One set on the machine running the test could
    // otherwise come between and change the request counts.
    CScopedEnv noProxy("https_proxy", nullptr);
    for (const Case& c : cases) {
        // A new server for each case starts its request count from zero.
        CHttpTestServer server;
        CTempDir dir;
        ASSERT_TRUE(server.Start(true, dir.Path().string(), [&c](const SHttpTestRequest&) { return c.reply; }));
        UseServer(server);
        CProgressLog log;
        StartUpdateCheck("Quellmoor updates", nullptr, log.Callback());
        EXPECT_EQ(log.WaitForFinal(), c.outcomes) << c.szName;
        EXPECT_EQ(server.Requests().size(), c.nRequests) << c.szName;
        // A finished check must unregister itself, or the next case's start would be ignored.
        EXPECT_FALSE(IsUpdateCheckRegistered());
    }
}

TEST_F(UpdateCheckTest, ANewVersionsAddressIsKeptAndTheRequestAsksWithTheVersion)
{
    CScopedEnv noProxy("https_proxy", nullptr);
    // The handler asks for the server's origin when a request comes, because the origin isn't
    // known until Start has run.
    ASSERT_TRUE(m_server.Start(true, m_dir.Path().string(), [this](const SHttpTestRequest&) {
        return SHttpTestReply{200, "Quellmoor 2 is out: " + m_server.Origin() + "/get/quellmoor-2.tar.gz\n"};
    }));
    UseServer(m_server);
    CProgressLog log;
    StartUpdateCheck("Quellmoor updates", nullptr, log.Callback());
    EXPECT_EQ(log.WaitForFinal(), (std::vector<int>{UPDATE_CHECK_CONNECTING, UPDATE_CHECK_NEW_VERSION}));
    EXPECT_EQ(GetUpdateAddress(), m_server.Origin() + "/get/quellmoor-2.tar.gz");
    ASSERT_EQ(m_server.Requests().size(), 1u);
    // The query brings its own question mark, so it follows the path directly.
    EXPECT_EQ(m_server.Requests()[0].strLine, "GET /update/check" + BuildUpdateQuery() + " HTTP/1.1");
    EXPECT_EQ(m_server.Requests()[0].strUserAgent, "Quellmoor updates");
}

TEST_F(UpdateCheckTest, WithoutAnAddressTheCheckSaysSoAndAsksNoOne)
{
    CProgressLog log;
    StartUpdateCheck("Quellmoor updates", nullptr, log.Callback());
    // No "connecting" comes first: the missing address is found before any connection is tried.
    EXPECT_EQ(log.WaitForFinal(), std::vector<int>{UPDATE_CHECK_NO_SERVER_ADDRESS});
}

TEST_F(UpdateCheckTest, ACancelledCheckReportsOnlyTheCancelAndANewCheckRunsApart)
{
    CScopedEnv noProxy("https_proxy", nullptr);
    ASSERT_TRUE(StartServer({200, "QM_UPDATE_NONE"}));
    UseServer(m_server);
    // Replies are held back before the check starts, so it can't finish before the cancel. Waiting
    // for one held request proves that the worker is in the middle of its connection.
    m_server.HoldReplies(true);
    CProgressLog first;
    StartUpdateCheck("Quellmoor updates", nullptr, first.Callback());
    ASSERT_TRUE(WaitUntil([&] { return m_server.WaitingCount() == 1; }));
    CProgressLog ignored;
    StartUpdateCheck("Quellmoor updates", nullptr, ignored.Callback()); // one is registered: nothing happens
    CancelUpdateCheck();
    EXPECT_FALSE(IsUpdateCheckRegistered());

    // Started at once, before the cancelled worker may have ended: it waits for it, then runs on its own.
    m_server.HoldReplies(false);
    CProgressLog second;
    StartUpdateCheck("Quellmoor updates", nullptr, second.Callback());
    EXPECT_EQ(second.WaitForFinal(), (std::vector<int>{UPDATE_CHECK_CONNECTING, UPDATE_CHECK_NO_UPDATE}));
    // The held reply was let go after the cancel, yet its "no update" must not reach the first
    // log. The second check waits for the first worker, so this log is complete by now.
    EXPECT_EQ(first.Outcomes(), (std::vector<int>{UPDATE_CHECK_CONNECTING, UPDATE_CHECK_CANCELLED}));
    EXPECT_TRUE(ignored.Outcomes().empty());
}

TEST_F(UpdateCheckTest, AnExplicitProxyIsTriedFirstThenTheDesktopsThenDirect)
{
    ASSERT_TRUE(StartServer({200, "QM_UPDATE_NONE"}));
    UseServer(m_server);
    // A proxy that refuses every tunnel, named both by the settings and by the desktop.
    CHttpTestServer proxy;
    CTempDir proxyDir;
    ASSERT_TRUE(proxy.Start(false, proxyDir.Path().string(), [](const SHttpTestRequest&) { return SHttpTestReply{502, ""}; }));
    CScopedEnv desktopProxy("https_proxy", proxy.Origin().c_str());
    SInternetConnectionSettings settings;
    settings.m_nMode = 2;
    // The settings name the proxy as host and port without a scheme, while the environment
    // variable takes the full origin.
    settings.m_strProxy = "127.0.0.1:" + std::to_string(proxy.Port());
    CProgressLog log;
    StartUpdateCheck("Quellmoor updates", &settings, log.Callback());
    EXPECT_EQ(log.WaitForFinal(), (std::vector<int>{UPDATE_CHECK_CONNECTING, UPDATE_CHECK_NO_UPDATE}));
    // Two requests are the settings' attempt and the desktop's attempt on the same proxy. Both are
    // refused, so the one request the server sees is the direct one.
    ASSERT_EQ(proxy.Requests().size(), 2u);
    EXPECT_EQ(proxy.Requests()[0].strLine.rfind("CONNECT 127.0.0.1:", 0), 0u);
    EXPECT_EQ(m_server.Requests().size(), 1u);
}
