#include "ServerFixture.h"
#include "ZnTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using ServerLoopTest = CServerFixture;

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
    int nSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ZnBytes bytes = ZnFrameMessage(ZnEncodeClientInfo({{}, "English"}));
    ASSERT_EQ(write(nSocket, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    char buffer[256];
    // The server answers with a TLS alert at most and closes: reads end in end-of-file.
    while (read(nSocket, buffer, sizeof buffer) > 0) {
    }
    close(nSocket);
    // The server still serves others.
    CZnTestClient client;
    EXPECT_TRUE(client.ConnectAs(Port(), Certificate(), "Aria"));
}
