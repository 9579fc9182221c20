/*
 * Checks SendHttpGet against a test server that records every request it gets. Each test starts
 * the server with a handler that picks the reply, builds a request with RequestTo, and then
 * compares the result, the answer and the server's record. The result tells whether an exchange
 * took place, and the HTTP status is judged apart from it: a 401 or a 302 still counts as done.
 * Failures are provoked by leaving out the certificate, by cancelling and by naming a proxy where
 * nothing listens.
 */
#include "platform/net/HttpRequest.h"

#include "common/HttpTestServer.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr char kCredentials[] = "Basic dXNlcjpzZWNyZXQ="; // "user:secret"

// Asks for credentials until the request carries the right ones.
SHttpTestReply AskForCredentials(const SHttpTestRequest& request)
{
    if (request.strAuthorization == kCredentials)
        return {200, "welcome"};
    // The extra header is passed as raw text, so it brings its own line end.
    return {401, "", "WWW-Authenticate: Basic realm=\"updates\"\r\n"};
}

class HttpRequestTest : public ::testing::Test {
protected:
    // Names the server's own certificate as the one to trust; without it a TLS request to this
    // server fails, as the first test shows.
    SHttpRequest RequestTo(const CHttpTestServer& server, const char* szPath)
    {
        SHttpRequest request;
        request.strUrl = server.Origin() + szPath;
        request.strUserAgent = "Quellmoor test";
        request.strCertificateFile = server.CertificatePath();
        return request;
    }

    CTempDir m_dir;
    CHttpTestServer m_server;
};

} // namespace

TEST_F(HttpRequestTest, TrustsOnlyAVerifiedCertificate)
{
    ASSERT_TRUE(m_server.Start(true, m_dir.Path().string(), [](const SHttpTestRequest&) { return SHttpTestReply{200, "hello"}; }));
    SHttpRequest request = RequestTo(m_server, "/check?v=1");
    SHttpAnswer answer;
    ASSERT_EQ(SendHttpGet(request, answer), HTTP_RESULT_DONE) << answer.strError;
    EXPECT_EQ(answer.nStatus, 200);
    EXPECT_EQ(answer.strBody, "hello");
    ASSERT_EQ(m_server.Requests().size(), 1u);
    // The query must reach the server as part of the path, unchanged.
    EXPECT_EQ(m_server.Requests()[0].strLine, "GET /check?v=1 HTTP/1.1");
    EXPECT_EQ(m_server.Requests()[0].strUserAgent, "Quellmoor test");

    request.strCertificateFile.clear(); // the system's certificates only: none signed the server's
    EXPECT_EQ(SendHttpGet(request, answer), HTTP_RESULT_FAILED);
    // The same answer object held 200 from the first request, so a failed request must also reset
    // what an earlier one left.
    EXPECT_EQ(answer.nStatus, 0);
    // Still one: the connection was given up before any request was sent over it.
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(HttpRequestTest, SendsCredentialsOnlyOverTlsAndOnlyWhenAsked)
{
    for (bool bTls : {true, false}) {
        // A server of its own for each round, so the recorded requests belong to one scheme only.
        CHttpTestServer server;
        CTempDir dir;
        ASSERT_TRUE(server.Start(bTls, dir.Path().string(), AskForCredentials));
        SHttpRequest request = RequestTo(server, "/");
        request.strUserName = "user";
        request.strPassword = "secret";
        SHttpAnswer answer;
        ASSERT_EQ(SendHttpGet(request, answer), HTTP_RESULT_DONE) << answer.strError;
        const auto requests = server.Requests();
        ASSERT_FALSE(requests.empty());
        // The first request must go out bare even over TLS; the user name and password may follow
        // only after the 401.
        EXPECT_TRUE(requests.front().strAuthorization.empty()) << "credentials before the server asked";
        if (bTls) {
            EXPECT_EQ(answer.nStatus, 200);
            EXPECT_EQ(answer.strBody, "welcome");
        } else {
            // Over plain HTTP the refusal itself is the answer: the request is done, with the
            // server's 401, and is not repeated with credentials.
            EXPECT_EQ(answer.nStatus, 401);
            for (const SHttpTestRequest& sent : requests)
                EXPECT_TRUE(sent.strAuthorization.empty()) << "credentials over plain HTTP";
        }
    }
}

TEST_F(HttpRequestTest, CutsALongAnswerAtTheCapAndFollowsNoRedirect)
{
    ASSERT_TRUE(m_server.Start(true, m_dir.Path().string(), [](const SHttpTestRequest& request) {
        // Nothing is expected to answer at the target, so a client that followed the redirect
        // could not come back with the 302 checked below.
        if (request.strLine.find("/moved") != std::string::npos)
            return SHttpTestReply{302, "", "Location: https://127.0.0.1:1/elsewhere\r\n"};
        // 40000 bytes against a cap of 32768: the last 7232 must be dropped, and the request still
        // counts as done.
        return SHttpTestReply{200, std::string(40000, 'x')};
    }));
    SHttpRequest request = RequestTo(m_server, "/long");
    request.nMaxAnswerBytes = 32768;
    SHttpAnswer answer;
    ASSERT_EQ(SendHttpGet(request, answer), HTTP_RESULT_DONE) << answer.strError;
    EXPECT_EQ(answer.strBody.size(), 32768u);

    request.strUrl = m_server.Origin() + "/moved";
    ASSERT_EQ(SendHttpGet(request, answer), HTTP_RESULT_DONE);
    EXPECT_EQ(answer.nStatus, 302);
}

TEST_F(HttpRequestTest, ACancelStopsARequestTheServerHolds)
{
    ASSERT_TRUE(m_server.Start(true, m_dir.Path().string(), [](const SHttpTestRequest&) { return SHttpTestReply{200, "late"}; }));
    // Set before the request starts, or the reply could arrive before the cancel.
    m_server.HoldReplies(true);
    std::atomic<bool> bCancel = false;
    SHttpRequest request = RequestTo(m_server, "/");
    request.fnCancelled = [&] { return bCancel.load(); };
    EHttpResult result = HTTP_RESULT_DONE;
    SHttpAnswer answer;
    std::thread worker([&] { result = SendHttpGet(request, answer); });
    // Waits until the request has reached the server, so that the cancel meets one in progress and
    // not one that has yet to start.
    ASSERT_TRUE(WaitUntil([&] { return m_server.WaitingCount() == 1; }));
    bCancel = true;
    // The worker writes result and answer without a lock; they may be read only after the join.
    worker.join();
    EXPECT_EQ(result, HTTP_RESULT_CANCELLED);
    EXPECT_TRUE(answer.strBody.empty());
}

TEST_F(HttpRequestTest, DirectAccessIgnoresTheDesktopsProxyWhichPreconfiguredAccessUses)
{
    ASSERT_TRUE(m_server.Start(true, m_dir.Path().string(), [](const SHttpTestRequest&) { return SHttpTestReply{200, "ok"}; }));
    CScopedEnv proxy("https_proxy", "http://127.0.0.1:1"); // nothing listens there
    // An inherited no_proxy could exempt the server from the proxy, and the preconfigured request
    // would then succeed.
    CScopedEnv noProxy("no_proxy", nullptr);
    SHttpRequest request = RequestTo(m_server, "/");
    SHttpAnswer answer;
    request.access = HTTP_ACCESS_DIRECT;
    EXPECT_EQ(SendHttpGet(request, answer), HTTP_RESULT_DONE) << answer.strError;
    // The server is still up, so a failure here shows that the request went to the dead proxy.
    request.access = HTTP_ACCESS_PRECONFIGURED;
    EXPECT_EQ(SendHttpGet(request, answer), HTTP_RESULT_FAILED);
    request.access = HTTP_ACCESS_PROXY;
    request.strProxy = "http://127.0.0.1:1";
    EXPECT_EQ(SendHttpGet(request, answer), HTTP_RESULT_FAILED);
}
