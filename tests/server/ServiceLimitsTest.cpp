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
    bool Connect(CZnTestClient& client) { return client.Connect(Port(), Certificate()); }
    // Another login on a connection whose client information was sent: the refusal's text, empty
    // when logged in.
    static std::string TryAgain(CZnTestClient& client, const std::string& strName, const std::string& strPassword)
    {
        SendLogin(client, strName, strPassword, false);
        SZnStatusText failure;
        return ReadLoginAnswer(client, failure) ? failure.strText : "closed";
    }
    // Connected, with the client information answered: ready for a login.
    bool ConnectReady(CZnTestClient& client)
    {
        ZnBytes payload;
        if (!Connect(client))
            return false;
        client.SendMessage(ZnEncodeClientInfo({{}, "English"}));
        return client.ReadMessage(payload);
    }
    static void SendLogin(CZnTestClient& client, const std::string& strName, const std::string& strPassword, bool bCreate)
    {
        SZnLoginRequest request;
        request.strName = strName;
        request.strPassword = strPassword;
        request.nMode = bCreate ? kZnLoginCreate : kZnLoginExisting;
        client.SendMessage(ZnEncodeLoginRequest(request));
    }
    // The login reply's status and text (status 0: logged in); false when the connection closed first.
    static bool ReadLoginAnswer(CZnTestClient& client, SZnStatusText& failure)
    {
        ZnBytes payload;
        SZnLoginReply reply;
        return client.ReadMessage(payload) && ZnDecodeLoginReply(payload, reply, failure);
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
// are taken (one checked, one waiting); the others find the queue full and are told at once that the
// service is busy.
TEST_F(ServiceLimitsTest, LoginsBeyondTheWaitingPasswordChecksAreRefused)
{
    Restart([](SServerSettings& s) {
        s.nPasswordThreads = 1;
        s.nPasswordQueue = 1;
        s.service.passwordCost = {4, 128u << 20};
    });
    CZnTestClient clients[4];
    for (CZnTestClient& client : clients)
        ASSERT_TRUE(ConnectReady(client));
    for (int i = 0; i < 4; ++i)
        SendLogin(clients[i], "User" + std::to_string(i), "secret", true);
    int nAccepted = 0, nRefused = 0;
    for (CZnTestClient& client : clients) {
        SZnStatusText failure;
        ASSERT_TRUE(ReadLoginAnswer(client, failure));
        if (failure.nStatus == 0)
            ++nAccepted;
        else if (StartsWith(failure.strText, "translateZNErrorServiceBusy_s"))
            ++nRefused;
    }
    EXPECT_GE(nAccepted, 1);
    EXPECT_GE(nRefused, 2);
    EXPECT_EQ(nAccepted + nRefused, 4);
}

// A burst of logins (every player coming back after a restart) beyond what a fixed small queue held is
// served: the queue holds what the threads check within the login wait. Every client comes from the
// loopback address here, so the address's limits are lifted as if each had its own.
TEST_F(ServiceLimitsTest, ABurstOfLoginsWithinTheLoginWaitIsServed)
{
    constexpr int kClients = 100;
    Restart([](SServerSettings& s) {
        s.nPasswordThreads = 1;
        s.nLoginWaitSeconds = 600;
        s.nAddressConnections = 2 * kClients;
        s.service.nAddressCreations = s.service.nAddressFailures = 2 * kClients;
        s.service.passwordCost = {1, 8u << 20};
    });
    std::vector<std::unique_ptr<CZnTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<CZnTestClient>());
        ASSERT_TRUE(ConnectReady(*clients.back()));
    }
    for (int i = 0; i < kClients; ++i)
        SendLogin(*clients[size_t(i)], "User" + std::to_string(i), "secret", true);
    int nAccepted = 0;
    for (auto& client : clients) {
        SZnStatusText failure;
        ASSERT_TRUE(ReadLoginAnswer(*client, failure));
        nAccepted += failure.nStatus == 0 ? 1 : 0;
    }
    EXPECT_EQ(nAccepted, kClients);
}

// Creations and wrong passwords sent at the same moment on several connections are held to the
// address's limits as if they had come one after another: those beyond wait for the answers of the
// first and are then refused.
TEST_F(ServiceLimitsTest, TriesSentAtOnceAreCountedWhenTaken)
{
    const struct {
        bool bCreate;
        int nAllowed;
    } cases[] = {{true, 2}, {false, 3}};
    for (const auto& limits : cases) {
        const std::string strCase = std::to_string(&limits - cases);
        Restart([&](SServerSettings& s) {
            s.service.nAddressCreations = limits.bCreate ? uint32_t(limits.nAllowed) : 100;
            s.service.nAddressFailures = limits.bCreate ? 100 : uint32_t(limits.nAllowed);
            s.service.passwordCost = {1, 16u << 20};
        });
        if (!limits.bCreate) {
            ASSERT_EQ(LoginText("Aria" + strCase, "secret", true), "");
        }
        CZnTestClient clients[6];
        for (CZnTestClient& client : clients)
            ASSERT_TRUE(ConnectReady(client));
        for (CZnTestClient& client : clients) {
            const std::string strName = limits.bCreate ? "New" + strCase + std::to_string(&client - clients) : "Aria" + strCase;
            SendLogin(client, strName, limits.bCreate ? "secret" : "wrong", limits.bCreate);
        }
        int nTaken = 0, nRefused = 0;
        for (CZnTestClient& client : clients) {
            SZnStatusText failure;
            ASSERT_TRUE(ReadLoginAnswer(client, failure));
            if (StartsWith(failure.strText, "translateZNErrorTooManyAttempts_s"))
                ++nRefused;
            else if (limits.bCreate ? failure.nStatus == 0 : StartsWith(failure.strText, "translateZNErrorBadLogin_s"))
                ++nTaken;
        }
        EXPECT_EQ(nTaken, limits.nAllowed) << strCase;
        EXPECT_EQ(nRefused, 6 - limits.nAllowed) << strCase;
    }
}

// Whether a name exists must not be told by how a try is answered or counted: a login to a missing
// name and a creation under a taken one cost a password check and count as failures of the address, as
// a wrong password does, so the address is soon refused, even with the right password.
TEST_F(ServiceLimitsTest, ProbesOfNamesCountAsFailedLogins)
{
    Restart([](SServerSettings& s) { s.service.nAddressFailures = 2; });
    ASSERT_EQ(LoginText("Aria", "secret", true), "");
    EXPECT_TRUE(StartsWith(LoginText("Nobody", "guess"), "translateZNErrorBadLogin_s"));
    EXPECT_TRUE(StartsWith(LoginText("Aria", "guess", true), "translateZNErrorNameTaken_s"));
    EXPECT_TRUE(StartsWith(LoginText("Aria", "secret"), "translateZNErrorTooManyAttempts_s"));
}

TEST_F(ServiceLimitsTest, AConnectionSendingTooMuchWhileItsPasswordIsCheckedIsClosed)
{
    Restart([](SServerSettings& s) {
        s.service.nCheckingBytes = 1000;
        s.service.passwordCost = {4, 128u << 20};
    });
    CZnTestClient client;
    ASSERT_TRUE(ConnectReady(client));
    SZnLoginRequest request;
    request.strName = "Aria";
    request.strPassword = "secret";
    request.nMode = kZnLoginCreate;
    ZnBytes bytes = ZnFrameMessage(ZnEncodeLoginRequest(request));
    bytes.insert(bytes.end(), 4000, 'x');
    client.SendRaw(bytes);
    EXPECT_TRUE(client.WaitClosed());
}

// Each bound holds for the account, whatever a client does to start a new count: log in again, leave a
// game it is not in, or make a new game.
TEST_F(ServiceLimitsTest, ValueGainsAreBoundedInCountAndInSum)
{
    enum class EEvade { LogInAgain, StopGame, NewGame };
    const struct {
        uint32_t nPerMinute;
        uint32_t nPerGame;
        uint32_t nPerHour;
        uint32_t nAmount;
        uint32_t nAccepted;
        EEvade evade;
    } cases[] = {
        {2, 1000000, 3000000, 10, 2, EEvade::LogInAgain},
        {60, 100, 3000000, 60, 1, EEvade::StopGame},
        {60, 1000000, 100, 60, 1, EEvade::NewGame},
    };
    for (const auto& limits : cases) {
        Restart([&](SServerSettings& s) {
            s.service.nGainsPerMinute = limits.nPerMinute;
            s.service.nGainPerGame = limits.nPerGame;
            s.service.nGainPerHour = limits.nPerHour;
        });
        const std::string strName = "Aria" + std::to_string(&limits - cases);
        auto aria = std::make_unique<CZnTestClient>();
        SZnLoginReply reply;
        ASSERT_TRUE(Connect(*aria));
        ASSERT_EQ(aria->Login(strName, "pw", true, &reply), 0u);
        const auto gain = [&] {
            return ZnCmdPlayerValueGain(ZnHideValue(limits.nAmount, reply.nSeed, EZnDirection::ClientToServer, 7));
        };
        for (uint32_t i = 0; i < limits.nAccepted; ++i)
            aria->SendLine(gain());
        aria->SendLine(gain());
        EXPECT_EQ(aria->WaitLine("/error"), "/error \"notSufficientPermissions\" \"\"");

        if (limits.evade == EEvade::LogInAgain) {
            aria = std::make_unique<CZnTestClient>();
            ASSERT_TRUE(Connect(*aria));
            ASSERT_EQ(aria->Login(strName, "pw", false, &reply), 0u);
        } else if (limits.evade == EEvade::StopGame) {
            aria->SendLine(ZnCmdStopGame());
        } else {
            SZnCreateGame game;
            game.strName = "Game" + strName;
            game.strHostAddress = "192.168.1.5:2302";
            aria->SendLine(ZnCmdRequestCreateGame(game.strName));
            aria->WaitLine("/creategame");
            aria->SendLine(ZnCmdCreateGame(game));
            aria->WaitLine("$game");
        }
        aria->SendLine(gain());
        EXPECT_EQ(aria->WaitLine("/error"), "/error \"notSufficientPermissions\" \"\"") << strName;
        aria->SendLine(ZnCmdWhois(strName));
        const std::vector<std::string> whois = ZnLineFields(aria->WaitLine("/whois"));
        ASSERT_GT(whois.size(), 10u);
        EXPECT_EQ(whois[10], std::to_string(limits.nAccepted * limits.nAmount)) << strName;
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

// A rename is confirmed with the account's password, checked by the workers (at a slow cost here):
// while Aria's check runs, the service still relays Bo's chat line to her, and her wrong passwords
// count as failed logins, the last of which closes her connection.
TEST_F(ServiceLimitsTest, RenamingChecksThePasswordBesideTheLoopAndCountsWrongOnes)
{
    Restart([](SServerSettings& s) {
        s.service.nLoginAttempts = 2;
        s.service.passwordCost = {3, 64u << 20};
    });
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    aria.SendLine("/nick \"secret-Aria\" \"Ariel\"");
    EXPECT_EQ(aria.WaitLine("/nickok"), "/nickok");
    bo.SendLine(ZnCmdWhois("Ariel"));
    EXPECT_EQ(ZnLineFields(bo.WaitLine("/whois")).at(0), "Ariel");

    aria.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    bo.SendLine(ZnCmdJoinChatChannel("Main", "", 0));
    aria.WaitLine("$chatchanneluser \"Bo\"");
    aria.SendLine("/nick \"wrong\" \"Aria\"");
    bo.SendLine(ZnCmdSend("still served"));
    EXPECT_EQ(aria.WaitLine("/"), "/send \"Bo\" \"still served\"") << "the check held up the service";
    EXPECT_EQ(aria.WaitLine("/error"), "/error \"notSufficientPermissions\" \"Aria\"");
    aria.SendLine("/nick \"wrong again\" \"Aria\"");
    EXPECT_TRUE(aria.WaitClosed()) << "the second wrong password closes the connection";
}

// Game and chat channel passwords are guessed by one account a few times an hour, whatever connection
// it guesses on; beyond, the right password is refused too, while another user still gets in.
TEST_F(ServiceLimitsTest, GameAndChannelPasswordsAreGuessedAFewTimesAnHour)
{
    Restart([](SServerSettings& s) { s.service.nChannelPasswordAttempts = 2; });
    CZnTestClient aria, cy;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(cy.ConnectAs(Port(), Certificate(), "Cy"));
    aria.SendLine(ZnCmdJoinChatChannel("Den", "key", 1));
    aria.WaitLine("/joinchatchannel");
    SZnCreateGame game;
    game.strName = "Raid";
    game.strPassword = "key";
    game.nPlayers = 8;
    game.strHostAddress = "192.168.1.5:2302";
    aria.SendLine(ZnCmdRequestCreateGame(game.strName));
    aria.WaitLine("/creategame");
    aria.SendLine(ZnCmdCreateGame(game));
    aria.WaitLine("$game");

    const std::string strChatRefused = "/error \"invalidPasswordChannel\" \"Den\"";
    const std::string strGameRefused = "/error \"badGamePassword\" \"Raid\"";
    auto bo = std::make_unique<CZnTestClient>();
    ASSERT_TRUE(bo->ConnectAs(Port(), Certificate(), "Bo"));
    bo->SendLine(ZnCmdJoinChatChannel("Den", "guess", 0));
    EXPECT_EQ(bo->WaitLine("/error"), strChatRefused);
    bo->SendLine(ZnCmdJoinGame("Raid", "guess"));
    EXPECT_EQ(bo->WaitLine("/error"), strGameRefused);
    bo = std::make_unique<CZnTestClient>();
    ASSERT_TRUE(bo->ConnectAs(Port(), Certificate(), "Bo", false));
    bo->SendLine(ZnCmdJoinChatChannel("Den", "key", 0));
    EXPECT_EQ(bo->WaitLine("/error"), strChatRefused) << "the right password, after too many guesses";
    bo->SendLine(ZnCmdJoinGame("Raid", "key"));
    EXPECT_EQ(bo->WaitLine("/error"), strGameRefused);

    cy.SendLine(ZnCmdJoinChatChannel("Den", "key", 0));
    EXPECT_EQ(cy.WaitLine("/joinchatchannel"), "/joinchatchannel \"Den\" \"key\" \"\"");
    cy.SendLine(ZnCmdJoinGame("Raid", "key"));
    EXPECT_NE(cy.WaitLine("/joingame"), "");
}
