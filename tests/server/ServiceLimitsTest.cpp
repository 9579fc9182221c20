// What one client or one address may ask of the service, through the socket: password guesses,
// account creations, the password checks waiting for the workers, what a connection sends while its
// password is checked, value gains and connections.
#include "ServerFixture.h"
#include "WaitUntil.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHiddenValue.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class ServiceLimitsTest : public CServerFixture {
protected:
    // Restarts the server with the settings changed as the test says.
    template <typename Fn> void Restart(Fn fnChange)
    {
        StopServer();
        fnChange(m_settings);
        StartServer();
    }
    bool Connect(CZnTestClient& client) { return client.Connect(Port(), Certificate()); }
    // Another login on a connection whose client information was sent: the refusal's text, empty
    // when logged in.
    static std::string TryAgain(CZnTestClient& client, const std::string& strName, const std::string& strPassword)
    {
        SZnLoginRequest request;
        request.strName = strName;
        request.strPassword = strPassword;
        request.nMode = kZnLoginExisting;
        client.SendMessage(ZnEncodeLoginRequest(request));
        ZnBytes payload;
        SZnLoginReply reply;
        SZnStatusText failure;
        if (!client.ReadMessage(payload) || !ZnDecodeLoginReply(payload, reply, failure))
            return "closed";
        return failure.strText;
    }
    // The refusal's text of a login on a new connection, empty when logged in.
    std::string LoginText(const std::string& strName, const std::string& strPassword, bool bCreate = false)
    {
        CZnTestClient client;
        std::string strText;
        if (!Connect(client))
            return "not connected";
        client.Login(strName, strPassword, bCreate, nullptr, &strText);
        return strText;
    }
};

bool StartsWith(const std::string& text, const char* szPrefix)
{
    return text.rfind(szPrefix, 0) == 0;
}

} // namespace

TEST_F(ServiceLimitsTest, AConnectionThatGuessesWrongTooOftenIsClosed)
{
    Restart([](SServerSettings& s) { s.service.nLoginAttempts = 2; });
    ASSERT_EQ(LoginText("Aria", "secret-Aria", true), "");
    CZnTestClient guesser;
    ASSERT_TRUE(Connect(guesser));
    std::string strRefusal;
    guesser.Login("Aria", "wrong", false, nullptr, &strRefusal);
    EXPECT_TRUE(StartsWith(strRefusal, "translateZNErrorBadLogin_s")) << strRefusal;
    EXPECT_TRUE(StartsWith(TryAgain(guesser, "Aria", "wrong again"), "translateZNErrorBadLogin_s"));
    EXPECT_TRUE(guesser.WaitClosed()) << "the second wrong password closes the connection";
}

// Failed logins of one address (here every client's loopback address) make it wait, then refuse it,
// even with the right password: a delay that begins after a few failures, or the lockout.
TEST_F(ServiceLimitsTest, AnAddressThatKeepsFailingIsRefusedEvenWithTheRightPassword)
{
    const struct {
        uint32_t nDelayAfter;
        uint32_t nLockoutAfter;
    } cases[] = {{2, 50}, {100, 2}};
    for (const auto& limits : cases) {
        Restart([&](SServerSettings& s) {
            s.service.nAddressFailures = limits.nDelayAfter;
            s.service.nAddressLockout = limits.nLockoutAfter;
        });
        // The database outlives the restarts: each case has an account of its own.
        const std::string strName = "Aria" + std::to_string(&limits - cases);
        ASSERT_EQ(LoginText(strName, "secret", true), "");
        EXPECT_TRUE(StartsWith(LoginText(strName, "wrong"), "translateZNErrorBadLogin_s"));
        EXPECT_TRUE(StartsWith(LoginText(strName, "wrong again"), "translateZNErrorBadLogin_s"));
        EXPECT_TRUE(StartsWith(LoginText(strName, "secret"), "translateZNErrorTooManyAttempts_s"));
    }
}

TEST_F(ServiceLimitsTest, AnAddressCreatesAFewAccountsAnHour)
{
    Restart([](SServerSettings& s) { s.service.nAddressCreations = 2; });
    EXPECT_EQ(LoginText("Aria", "secret-Aria", true), "");
    EXPECT_EQ(LoginText("Bo", "secret-Bo", true), "");
    EXPECT_TRUE(StartsWith(LoginText("Cy", "secret-Cy", true), "translateZNErrorTooManyAttempts_s"));
    EXPECT_EQ(LoginText("Aria", "secret-Aria"), "") << "logging in is not creating";
}

// One worker with a slow hash and room for one waiting check: of four logins sent together, at most two
// are taken (one checked, one waiting); the others find the queue full and are refused as a fault of the
// service at once.
TEST_F(ServiceLimitsTest, LoginsBeyondTheWaitingPasswordChecksAreRefused)
{
    Restart([](SServerSettings& s) {
        s.nPasswordThreads = 1;
        s.nPasswordQueue = 1;
        s.service.passwordCost = {4, 128u << 20};
    });
    CZnTestClient clients[4];
    for (CZnTestClient& client : clients) {
        ASSERT_TRUE(Connect(client));
        client.SendMessage(ZnEncodeClientInfo({{}, "English"}));
        ZnBytes payload;
        ASSERT_TRUE(client.ReadMessage(payload));
    }
    for (int i = 0; i < 4; ++i) {
        SZnLoginRequest request;
        request.strName = "User" + std::to_string(i);
        request.strPassword = "secret";
        request.nMode = kZnLoginCreate;
        clients[i].SendMessage(ZnEncodeLoginRequest(request));
    }
    int nAccepted = 0, nRefused = 0;
    for (CZnTestClient& client : clients) {
        ZnBytes payload;
        SZnLoginReply reply;
        SZnStatusText failure;
        ASSERT_TRUE(client.ReadMessage(payload));
        ASSERT_TRUE(ZnDecodeLoginReply(payload, reply, failure));
        if (failure.nStatus == 0)
            ++nAccepted;
        else if (StartsWith(failure.strText, "translateZNErrorServiceFault_s"))
            ++nRefused;
    }
    EXPECT_GE(nAccepted, 1);
    EXPECT_GE(nRefused, 2);
    EXPECT_EQ(nAccepted + nRefused, 4);
}

TEST_F(ServiceLimitsTest, AConnectionSendingTooMuchWhileItsPasswordIsCheckedIsClosed)
{
    Restart([](SServerSettings& s) {
        s.service.nCheckingBytes = 1000;
        s.service.passwordCost = {4, 128u << 20};
    });
    CZnTestClient client;
    ASSERT_TRUE(Connect(client));
    client.SendMessage(ZnEncodeClientInfo({{}, "English"}));
    ZnBytes payload;
    ASSERT_TRUE(client.ReadMessage(payload));
    SZnLoginRequest request;
    request.strName = "Aria";
    request.strPassword = "secret";
    request.nMode = kZnLoginCreate;
    ZnBytes bytes = ZnFrameMessage(ZnEncodeLoginRequest(request));
    bytes.insert(bytes.end(), 4000, 'x');
    client.SendRaw(bytes);
    EXPECT_TRUE(client.WaitClosed());
}

TEST_F(ServiceLimitsTest, ValueGainsAreBoundedInCountAndInSum)
{
    const struct {
        uint32_t nPerMinute;
        uint32_t nPerGame;
        uint32_t nAmount;
    } cases[] = {{2, 1000000, 10}, {60, 100, 60}};
    for (const auto& limits : cases) {
        Restart([&](SServerSettings& s) {
            s.service.nGainsPerMinute = limits.nPerMinute;
            s.service.nGainPerGame = limits.nPerGame;
        });
        CZnTestClient aria;
        SZnLoginReply reply;
        ASSERT_TRUE(Connect(aria));
        ASSERT_EQ(aria.Login("Aria" + std::to_string(&limits - cases), "pw", true, &reply), 0u);
        const auto gain = [&] {
            return ZnCmdPlayerValueGain(ZnHideValue(limits.nAmount, reply.nSeed, EZnDirection::ClientToServer, 7));
        };
        for (uint32_t i = 0; i < std::min<uint32_t>(limits.nPerMinute, limits.nPerGame / limits.nAmount); ++i)
            aria.SendLine(gain());
        aria.SendLine(gain());
        EXPECT_EQ(aria.WaitLine("/error"), "/error \"notSufficientPermissions\" \"\"");
        aria.SendLine(ZnCmdWhois("Aria" + std::to_string(&limits - cases)));
        const std::vector<std::string> whois = ZnLineFields(aria.WaitLine("/whois"));
        ASSERT_GT(whois.size(), 10u);
        EXPECT_EQ(whois[10], std::to_string(std::min(limits.nPerMinute, limits.nPerGame / limits.nAmount) * limits.nAmount));
    }
}

TEST_F(ServiceLimitsTest, ConnectionsBeyondTheCapsAreClosedAtOnce)
{
    const struct {
        uint32_t nInAll;
        uint32_t nPerAddress;
    } cases[] = {{2, 16}, {1024, 2}};
    for (const auto& caps : cases) {
        Restart([&](SServerSettings& s) {
            s.nMaxConnections = caps.nInAll;
            s.nAddressConnections = caps.nPerAddress;
        });
        std::vector<std::unique_ptr<CZnTestClient>> clients;
        for (int i = 0; i < 2; ++i) {
            clients.push_back(std::make_unique<CZnTestClient>());
            const std::string strName = "User" + std::to_string(&caps - cases) + std::to_string(i);
            ASSERT_TRUE(clients.back()->ConnectAs(Port(), Certificate(), strName));
        }
        CZnTestClient extra;
        EXPECT_FALSE(Connect(extra) && extra.Login("Extra", "pw", true) == 0);
        // A place that frees is taken again.
        clients.pop_back();
        CZnTestClient next;
        EXPECT_TRUE(WaitUntil([&] {
            next.Disconnect();
            return next.ConnectAs(Port(), Certificate(), "Next" + std::to_string(&caps - cases));
        }));
    }
}
