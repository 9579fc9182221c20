/*
 * Runs the service through real client connections and checks the stages of a session: client
 * information, login, then text commands. A connection first carries framed messages (client
 * information and its answer, login request and reply) and, once logged in, plain command lines.
 * The fixture has a server running when a test begins, and a test that needs other settings stops
 * it, changes them and starts it again. Accounts last for the whole test, across such a restart
 * too, so a name is created once and later logins to it must not ask for creation.
 */
#include "ServerFixture.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnHiddenValue.h"
#include "zarnonet/ZnTextLine.h"

using ServiceTest = CServerFixture;

TEST_F(ServiceTest, AccountIsCreatedAndLogsInAgainWithItsPassword)
{
    CZnTestClient creator;
    ASSERT_TRUE(creator.Connect(Port(), Certificate()));
    SZnLoginReply reply;
    ASSERT_EQ(creator.Login("Aria", "pw1", true, &reply), 0u);
    EXPECT_EQ(reply.nPositionInterval, 1000u);
    // Starts at 1 so that the 0 expected below can only come from the decoded reply, not from a
    // variable left untouched.
    uint32_t nValue = 1;
    EXPECT_TRUE(ZnRevealValue(reply.accountWords, reply.nSeed, EZnDirection::ServerToClient, nValue));
    EXPECT_EQ(nValue, 0u);
    creator.Disconnect();

    CZnTestClient again;
    ASSERT_TRUE(again.Connect(Port(), Certificate()));
    // The other spelling is deliberate: names match without regard to case, so ARIA reaches the
    // account created as Aria.
    EXPECT_EQ(again.Login("ARIA", "pw1", false), 0u);
}

TEST_F(ServiceTest, LoginsAreRefusedWithAKeyAndTheName)
{
    CZnTestClient first;
    ASSERT_TRUE(first.ConnectAs(Port(), Certificate(), "Aria"));
    // A refused name is echoed no longer than a listed name, so the refusal stays within what a game reads.
    const std::string longName(1000, '"');
    // Each quote of the name is echoed as the three characters %22, and the echo stops after 49 of
    // them: 147 characters between the closing quotes instead of 3000.
    std::string longEcho = "translateZNErrorInvalidName_s \"";
    for (int i = 0; i < 49; ++i)
        longEcho += "%22";
    longEcho += "\"";
    struct Case {
        const char* szName;
        const char* szPassword;
        bool bCreate;
        const char* szRefusal;
    } cases[] = {
        {"Aria", "wrong", false, "translateZNErrorBadLogin_s \"Aria\""},
        {"Nobody", "pw", false, "translateZNErrorBadLogin_s \"Nobody\""},
        {"aria", "pw", true, "translateZNErrorNameTaken_s \"aria\""},
        {"bad\"name", "pw", true, "translateZNErrorInvalidName_s \"bad%22name\""},
        {"#hash", "pw", true, "translateZNErrorInvalidName_s \"#hash\""},
        {"Empty", "", true, "translateZNErrorInvalidName_s \"Empty\""},
        {longName.c_str(), "pw", true, longEcho.c_str()},
    };
    // Every case has a connection of its own, because wrong passwords are counted per connection
    // and enough of them close it.
    for (const Case& c : cases) {
        CZnTestClient client;
        ASSERT_TRUE(client.Connect(Port(), Certificate()));
        std::string refusal;
        EXPECT_NE(client.Login(c.szName, c.szPassword, c.bCreate, nullptr, &refusal), 0u) << c.szName;
        EXPECT_EQ(refusal, c.szRefusal);
    }
}

TEST_F(ServiceTest, ARefusedLoginMayBeFollowedByAnother)
{
    CZnTestClient setup;
    ASSERT_TRUE(setup.ConnectAs(Port(), Certificate(), "Aria"));
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(Port(), Certificate()));
    ASSERT_NE(client.Login("Aria", "wrong", false), 0u);
    // The request is built by hand because Login would send the client information a second time.
    // The mode keeps its default, which has to mean an existing account: creating Aria again would
    // be refused as a taken name.
    SZnLoginRequest request;
    request.strName = "Aria";
    request.strPassword = "secret-Aria";
    client.SendMessage(ZnEncodeLoginRequest(request));
    ZnBytes payload;
    ASSERT_TRUE(client.ReadMessage(payload));
    SZnLoginReply reply;
    SZnStatusText failure;
    ASSERT_TRUE(ZnDecodeLoginReply(payload, reply, failure));
    // Decoding succeeds for a refusal as well, so only the status tells that this login was let
    // in.
    EXPECT_EQ(failure.nStatus, 0u);
}

TEST_F(ServiceTest, LoginSendsTheLobbyLists)
{
    CZnTestClient client;
    ASSERT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
    EXPECT_EQ(client.WaitLine("$chatchannel"), "$chatchannel \"Main\" \"\" \"1\"");
    // Nobody is in the town yet: none of its eight places is taken.
    EXPECT_EQ(client.WaitLine("$gamechannel"), "$gamechannel \"Quellmoor#translateTownQuellmoor\" \"0\" \"8\" \"0\" \"0\"");
}

TEST_F(ServiceTest, BadLengthsCloseTheConnection)
{
    // Lengths are four bytes, lowest first: 3, 0, 0, 0 is 3, a last byte of 0x80 sets the sign
    // bit, and FF FF FF 7F is 2147483647. The last case has a correct length, so it is the content
    // that gets it refused.
    struct Case {
        const char* szWhat;
        ZnBytes bytes;
    } cases[] = {
        {"length below 4", {3, 0, 0, 0}},
        {"negative length", {0, 0, 0, 0x80}},
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"payload not a client information", ZnFrameMessage({1, 2, 3})},
    };
    for (const Case& c : cases) {
        CZnTestClient client;
        ASSERT_TRUE(client.Connect(Port(), Certificate()));
        client.SendRaw(c.bytes);
        EXPECT_TRUE(client.WaitClosed()) << c.szWhat;
    }
}

TEST_F(ServiceTest, BadBlockLengthsAfterLoginCloseTheConnection)
{
    // Unlike a malformed command, which the connection survives, a bad block length ends it.
    // 99999999999 does not fit in 32 bits. The names differ because each case creates its account
    // on the same server.
    struct Case {
        const char* szName;
        const char* szLine;
    } cases[] = {
        {"Aria", "/setuserherodata \"Aria\" \"-1\""},
        {"Bo", "/gamecommandtouser \"Aria\" \"99999999999\""},
        {"Cy", "/setplayerdata \"Cy\" \"Ngkhphncb.2.5\""},
    };
    for (const Case& c : cases) {
        CZnTestClient client;
        ASSERT_TRUE(client.ConnectAs(Port(), Certificate(), c.szName));
        client.SendLine(c.szLine);
        EXPECT_TRUE(client.WaitClosed()) << c.szLine;
    }
}

TEST_F(ServiceTest, UnknownCommandsAnswerAnError)
{
    CZnTestClient client;
    ASSERT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
    client.SendLine("/fly \"away\"");
    EXPECT_EQ(client.WaitLine("/error"), "/error \"notExist\" \"fly\"");
}

TEST_F(ServiceTest, UnacceptedProgramsAreToldTheVersionIsInvalid)
{
    // The new list takes effect with the restart. Other tests send the same client information and
    // are let in; here it does not match the single accepted entry, so the refusal comes before
    // any login.
    StopServer();
    m_settings.service.acceptedPrograms = {"0102030405060708090a0b0c0d0e0f10"};
    StartServer();
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(Port(), Certificate()));
    std::string refusal;
    client.SendMessage(ZnEncodeClientInfo({{}, "English"}));
    ZnBytes payload;
    SZnStatusText answer;
    ASSERT_TRUE(client.ReadMessage(payload));
    ASSERT_TRUE(ZnDecodeStatusText(payload, answer));
    EXPECT_NE(answer.nStatus, 0u);
    EXPECT_EQ(answer.strText, "translateInvalidGameVersion");
    EXPECT_TRUE(client.WaitClosed());
}

TEST_F(ServiceTest, RestartKeepsAccounts)
{
    {
        // The inner scope ends this connection before the server stops.
        CZnTestClient client;
        ASSERT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
    }
    StopServer();
    StartServer();
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(Port(), Certificate()));
    // Creation is off, so an account lost in the restart would show as a refusal instead of being
    // silently made anew.
    EXPECT_EQ(client.Login("Aria", "secret-Aria", false), 0u);
}

TEST_F(ServiceTest, ASecondLoginOfAnAccountReplacesTheFirstConnection)
{
    CZnTestClient first;
    ASSERT_TRUE(first.ConnectAs(Port(), Certificate(), "Aria"));
    CZnTestClient second;
    // The last argument logs in to the existing account instead of creating it. The whois below
    // shows that closing the first connection leaves the second one usable.
    ASSERT_TRUE(second.ConnectAs(Port(), Certificate(), "Aria", false));
    EXPECT_TRUE(first.WaitClosed());
    second.SendLine(ZnCmdWhois("Aria"));
    EXPECT_NE(second.WaitLine("/whois"), "");
}

TEST_F(ServiceTest, LinesSentBehindTheLoginWaitForItsPasswordCheck)
{
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(Port(), Certificate()));
    client.SendMessage(ZnEncodeClientInfo({{}, "English"}));
    ZnBytes payload;
    ASSERT_TRUE(client.ReadMessage(payload));
    SZnLoginRequest request;
    request.strName = "Aria";
    request.strPassword = "pw";
    request.nMode = kZnLoginCreate;
    // The request and a command in one write: the command is read once the account exists.
    ZnBytes bytes = ZnFrameMessage(ZnEncodeLoginRequest(request));
    // The command is a plain line, not a framed message, so it must not be read as one while the
    // login is still pending.
    ZnBytes line = ZnLineBytes(ZnCmdWhois("Aria"));
    bytes.insert(bytes.end(), line.begin(), line.end());
    client.SendRaw(bytes);
    ASSERT_TRUE(client.ReadMessage(payload));
    SZnLoginReply reply;
    SZnStatusText failure;
    ASSERT_TRUE(ZnDecodeLoginReply(payload, reply, failure));
    EXPECT_EQ(failure.nStatus, 0u);
    EXPECT_EQ(ZnLineFields(client.WaitLine("/whois"))[0], "Aria");
}

TEST_F(ServiceTest, MalformedCommandsLeaveTheServiceServing)
{
    CZnTestClient client;
    ASSERT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
    // Lines without a command name, without their fields, or with text or a negative number where
    // a number belongs. None of them may close the connection.
    const char* lines[] = {"/", "\"", "%%%", "$game \"x\"", "&gameuser", "/creategame", "/joingame", "/updheropos",
        "/guildsladder \"-5\"", "/startgame \"a\"", "/joinguild", "/msg", "/send", "/update", "/nick",
        "/qxhv \"1\"", "/qxpv \"x\" \"y\" \"z\" \"w\"", "/requestjoingamechannel", "/joingamechannel", "/setgameparams",
        "/newgamehost \"\"", "/whois", "/leavegame", "/stopgame", "/qxsn", "/getplayerdata", "/joinchatchannel",
        "/testcreateguild", "/requestcreategame", "/ladder \"x\" \"y\""};
    for (const char* szLine : lines)
        client.SendLine(szLine);
    // Sent last on the same connection, so its answer shows that the connection outlived the whole
    // list.
    client.SendLine(ZnCmdWhois("Aria"));
    EXPECT_EQ(ZnLineFields(client.WaitLine("/whois"))[0], "Aria");
}
