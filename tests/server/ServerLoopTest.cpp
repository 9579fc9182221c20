#include "ServerFixture.h"
#include "WaitUntil.h"
#include "ZnTestClient.h"

#include "zarnonet/ZnCommands.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using ServerLoopTest = CServerFixture;

bool SendByte(int nSocket, uint8_t nByte)
{
    return send(nSocket, &nByte, 1, MSG_NOSIGNAL) == 1;
}

// A connection whose TLS handshake is left half done: the client's greeting is sent and the server's
// first answer read (so the server has taken the connection), and nothing more. -1 when that failed.
int HalfHandshake(uint16_t nPort)
{
    int nSocket = ZnConnectLoopback(nPort);
    SSL_CTX* pContext = SSL_CTX_new(TLS_client_method());
    SSL* pTls = SSL_new(pContext);
    BIO* pIn = BIO_new(BIO_s_mem());
    BIO* pOut = BIO_new(BIO_s_mem());
    SSL_set_bio(pTls, pIn, pOut);
    SSL_connect(pTls);
    char* pHello = nullptr;
    const long nHello = BIO_get_mem_data(pOut, &pHello);
    char answer[1];
    const bool bAnswered = nSocket >= 0 && send(nSocket, pHello, static_cast<size_t>(nHello), MSG_NOSIGNAL) == nHello &&
        read(nSocket, answer, sizeof answer) == 1;
    SSL_free(pTls);
    SSL_CTX_free(pContext);
    if (!bAnswered && nSocket >= 0) {
        close(nSocket);
        nSocket = -1;
    }
    return nSocket;
}

// True once the server has closed the connection (reads end in end-of-file or a reset).
bool ClosedByServer(int nSocket)
{
    char buffer[256];
    ssize_t nRead = 0;
    while ((nRead = read(nSocket, buffer, sizeof buffer)) > 0) {
    }
    return nRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Many copies of one text line, to send in one go.
ZnBytes Lines(const std::string& line, size_t nBytes)
{
    ZnBytes one = ZnLineBytes(line);
    ZnBytes bytes;
    while (bytes.size() < nBytes)
        bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

} // namespace

TEST_F(ServerLoopTest, SilentConnectionsAreClosed)
{
    StopServer();
    m_settings.nIdleSeconds = 1;
    StartServer();
    CZnTestClient client;
    ASSERT_TRUE(client.Connect(Port(), Certificate()));
    EXPECT_TRUE(client.WaitClosed());
}

TEST_F(ServerLoopTest, ClientsThatDoNotSpeakTlsAreDropped)
{
    // A plain handshake message where the TLS greeting belongs.
    int nSocket = ZnConnectLoopback(Port());
    ASSERT_GE(nSocket, 0);
    ZnBytes bytes = ZnFrameMessage(ZnEncodeClientInfo({{}, "English"}));
    ASSERT_EQ(write(nSocket, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The server answers with a TLS alert at most and closes: reads end in end-of-file.
    EXPECT_TRUE(ClosedByServer(nSocket));
    close(nSocket);
    // The server still serves others.
    CZnTestClient client;
    EXPECT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
}

// A byte now and then used to keep a half-done handshake open until the idle limit, and longer.
TEST_F(ServerLoopTest, AHandshakeLeftHalfDoneIsClosedAtItsDeadlineWhateverItTrickles)
{
    int nSocket = HalfHandshake(Port());
    ASSERT_GE(nSocket, 0);
    MoveClockOn(std::chrono::seconds(m_settings.nHandshakeSeconds + 1));
    SendByte(nSocket, 0x14);
    EXPECT_TRUE(ClosedByServer(nSocket));
    close(nSocket);
}

// Half-done handshakes filling a cap (of the address, or of the server) give way to a new connection
// once they have had a moment, rather than keep every other client out until their deadline.
TEST_F(ServerLoopTest, StaleHandshakesMakeRoomOverTheCaps)
{
    const struct {
        uint32_t nAddressConnections;
        uint32_t nMaxConnections;
    } cases[] = {{2, 1024}, {1024, 2}};
    for (const auto& caps : cases) {
        Restart([&](SServerSettings& s) {
            s.nAddressConnections = caps.nAddressConnections;
            s.nMaxConnections = caps.nMaxConnections;
        });
        int sockets[2];
        for (int& nSocket : sockets) {
            nSocket = HalfHandshake(Port());
            ASSERT_GE(nSocket, 0);
        }
        MoveClockOn(std::chrono::seconds(2));
        CZnTestClient client;
        EXPECT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria" + std::to_string(&caps - cases)));
        EXPECT_TRUE(ClosedByServer(sockets[0])) << "the oldest handshake gave way";
        for (int nSocket : sockets)
            close(nSocket);
    }
}

// The loop used to read a connection until it had nothing more: one that kept sending kept it.
TEST_F(ServerLoopTest, AClientThatKeepsSendingDoesNotHoldUpTheOthers)
{
    CZnTestClient aria;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    std::atomic<bool> bStop{false};
    std::thread sender([&] {
        const ZnBytes lines = Lines(ZnCmdKeepAlive(), 64 << 10);
        while (!bStop && aria.SendRaw(lines)) {
        }
    });
    CZnTestClient bo;
    EXPECT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    bStop = true;
    sender.join();
}

// A client that asks and never reads: once its replies fill what it is allowed, its requests are left
// unread, and once they have waited past the reply limit it is dropped, while others are served.
TEST_F(ServerLoopTest, AClientThatDoesNotReadItsRepliesIsDropped)
{
    CZnTestClient aria, bo;
    ASSERT_TRUE(aria.ConnectAs(Port(), Certificate(), "Aria"));
    ASSERT_TRUE(bo.ConnectAs(Port(), Certificate(), "Bo"));
    // Little room for replies on Aria's side, so they soon wait at the server.
    const int nSmall = 4096;
    setsockopt(aria.Socket(), SOL_SOCKET, SO_RCVBUF, &nSmall, sizeof nSmall);
    std::atomic<bool> bDropped{false};
    std::thread asker([&] {
        const ZnBytes requests = Lines(ZnCmdWhois("Bo"), 64 << 10);
        while (aria.SendRaw(requests)) {
        }
        bDropped = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return m_loop->ReadingPausedCount() == 1; }, std::chrono::minutes(5)));
    bo.SendLine(ZnCmdWhois("Aria"));
    EXPECT_NE(bo.WaitLine("/whois"), "") << "the others are served meanwhile";
    MoveClockOn(std::chrono::seconds(m_settings.nReplySeconds + 1));
    EXPECT_TRUE(WaitUntil([&] { return bDropped.load(); }));
    if (!bDropped)
        shutdown(aria.Socket(), SHUT_RDWR); // lets the asker's blocked write end
    asker.join();
    EXPECT_EQ(m_loop->ReadingPausedCount(), 0u);
}
