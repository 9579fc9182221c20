// Where sessions live: the game port from the settings with its written defaults, the host's URL read
// strictly, the NAT resolver's port, and a host and a joiner meeting over ENet on the loopback address
// through the URL (or the address text when the URL is no session address).
#include "gamecore/network/NetworkSessionAddress.h"

#include "LockstepHarness.h"
#include "common/ErrorCapture.h"
#include "common/FreeUdpPort.h"
#include "common/TempDir.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/peer/EnetPeerTransport.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class NetworkSessionAddressTest : public ::testing::Test {
protected:
    void TearDown() override { GetRegistryStore().Close(); }
    void SetUp() override
    {
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
        for (const char* szName : {"ZarnoNet_UseDPDefaultGamePort", "ZarnoNet_GamePort", "ZarnoNet_UseNATResolver",
                                   "ZarnoNet_NATResolverAddress", "ZarnoNet_TraversalModeForCustomPortInClient"})
            OpenSettingsKey("Network").DeleteValue(szName);
    }
    uint32_t UserValue(const char* szName)
    {
        uint32_t n = 0xDEAD;
        OpenSettingsKey("Network").User().ReadDword(szName, n);
        return n;
    }

    CTempDir m_dir;
};

TEST_F(NetworkSessionAddressTest, TheGamePortComesFromTheSettingsWhichKeepTheirDefaults)
{
    EXPECT_EQ(ReadNetworkGamePort(), -1);
    EXPECT_EQ(UserValue("ZarnoNet_UseDPDefaultGamePort"), 1u);
    EXPECT_EQ(ResolveGamePort(-1), DEFAULT_GAME_PORT);

    OpenSettingsKey("Network").WriteDword("ZarnoNet_UseDPDefaultGamePort", 0);
    EXPECT_EQ(ReadNetworkGamePort(), int(DEFAULT_CUSTOM_GAME_PORT));
    EXPECT_EQ(UserValue("ZarnoNet_GamePort"), DEFAULT_CUSTOM_GAME_PORT);
    OpenSettingsKey("Network").WriteDword("ZarnoNet_GamePort", 5000);
    EXPECT_EQ(ReadNetworkGamePort(), 5000);
    EXPECT_EQ(ResolveGamePort(70000), DEFAULT_GAME_PORT);

    // The address-translation values are stored; a NAT resolver switched on is reported as not used.
    OpenSettingsKey("Network").WriteDword("ZarnoNet_UseNATResolver", 1);
    OpenSettingsKey("Network").WriteString("ZarnoNet_NATResolverAddress", "10.0.0.1");
    CErrorCapture errors;
    EXPECT_TRUE(ReadAddressTranslationSettings(false));
    EXPECT_TRUE(errors.Contains("10.0.0.1:17172 is not used"));
    EXPECT_EQ(UserValue("ZarnoNet_TraversalModeForCustomPortInClient"), 2u);
    EXPECT_EQ(UserValue("ZarnoNet_ClientConnectionLocalPort"), uint32_t(-1));
}

TEST(NetworkSessionAddress, HostUrlsAreReadStrictly)
{
    std::string strAddress = "unchanged";
    uint16_t nPort = 1;
    ASSERT_TRUE(ParseHostUrl(FormatHostUrl("192.168.1.20", 6074).c_str(), strAddress, nPort));
    EXPECT_EQ(strAddress, "192.168.1.20");
    EXPECT_EQ(nPort, 6074);
    for (const char* szBad : {"", "x-directplay:/hostname=1.2.3.4;port=6073", "x-quellmoor:/hostname=1.2.3.4",
                              "x-quellmoor:/hostname=../etc;port=6073", "x-quellmoor:/hostname=host.example;port=6073",
                              "x-quellmoor:/hostname=1.2.3.4;port=0", "x-quellmoor:/hostname=1.2.3.4;port=70000",
                              "x-quellmoor:/hostname=1.2.3.4;port=6073;port=1", "x-quellmoor:/hostname=1.2.3.4;port=-1"}) {
        strAddress = "unchanged";
        EXPECT_FALSE(ParseHostUrl(szBad, strAddress, nPort)) << szBad;
        EXPECT_EQ(strAddress, "unchanged");
    }
    EXPECT_EQ(CompleteNatResolverAddress("10.0.0.1"), "10.0.0.1:17172");
    EXPECT_EQ(CompleteNatResolverAddress("10.0.0.1:99"), "10.0.0.1:99");
}

// Waits until the joiner's layer reports its connection; false after ten seconds.
bool Connects(IPeerTransport& hostTransport, IPeerTransport& joinTransport)
{
    SLockstepPeer host, joiner;
    int nStatus = 1;
    SNetworkSessionHooks hooks;
    hooks.m_fnStatus = [&nStatus](int n) { nStatus = n; };
    joiner.m_layer.SetSessionHooks(hooks);
    host.m_layer.Init(hostTransport, host.m_game, false);
    joiner.m_layer.Init(joinTransport, joiner.m_game, false);
    for (int nWait = 0; nWait < 1000 && (nStatus != 0 || host.m_layer.GetStatus().m_nActiveSlots < 2); ++nWait) {
        host.m_layer.Update();
        joiner.m_layer.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    joiner.m_layer.Shutdown();
    host.m_layer.Shutdown();
    return nStatus == 0;
}

TEST_F(NetworkSessionAddressTest, AJoinerReachesTheHostByItsUrlOrByTheAddressWhenTheUrlIsNone)
{
    // Hosts of the same game data: the joiner's link is taken.
    auto pHost = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost);
    pHost->SetApplicationId(SessionApplicationId());
    const int nPort = pHost->GetPort();
    auto pJoiner = JoinSessionTransport("0.0.0.0", -1, FormatHostUrl("127.0.0.1", uint16_t(nPort)).c_str());
    ASSERT_TRUE(pJoiner);
    EXPECT_TRUE(Connects(*pHost, *pJoiner));

    auto pHost2 = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pHost2);
    pHost2->SetApplicationId(SessionApplicationId());
    CErrorCapture errors;
    auto pJoiner2 = JoinSessionTransport("127.0.0.1", pHost2->GetPort(), "x-quellmoor:/hostname=evil;port=1");
    ASSERT_TRUE(pJoiner2);
    EXPECT_TRUE(errors.Contains("is no session address"));
    EXPECT_TRUE(Connects(*pHost2, *pJoiner2));

    EXPECT_FALSE(JoinSessionTransport("host.example", -1, nullptr));
}

struct SIdleHandler final : IPeerHandler {
    void OnPlayerCreated(PeerId, bool, bool) override {}
    void OnPlayerDestroyed(PeerId) override {}
    void OnReceive(PeerId, std::vector<uint8_t>&&) override {}
    void OnSendComplete(uint64_t, bool) override {}
    void OnSessionTerminated() override {}
};

// A host answers a search with its description; what is not printable in it never reaches the finder.
TEST_F(NetworkSessionAddressTest, ASearchFindsTheHostAtItsUrlWithItsPrintableDescription)
{
    const int nPort = FindFreeUdpPort();
    SIdleHandler handler;
    auto pHost = HostSessionTransport(nPort, std::string("Scripts\\Campaign.zco\x01\n<b>"));
    ASSERT_TRUE(pHost);
    ASSERT_TRUE(pHost->Start(&handler));
    const std::vector<SFoundSession> arrFound = FindSessions("127.0.0.1", nPort, 5000, 1);
    ASSERT_EQ(arrFound.size(), 1u);
    EXPECT_EQ(arrFound[0].m_strUrl, FormatHostUrl("127.0.0.1", uint16_t(nPort)));
    EXPECT_EQ(arrFound[0].m_strDescription, "Scripts\\Campaign.zco<b>");
    pHost->Close();
}

} // namespace

// The address the online service publishes for a host: this machine's own address at the game port,
// in the form a joiner parses (a machine with only the loopback address has none).
TEST_F(NetworkSessionAddressTest, TheLocalHostUrlIsAnAddressOfThisMachineAtTheGamePort)
{
    const std::string strUrl = LocalHostUrl(5555);
    if (strUrl.empty())
        GTEST_SKIP() << "no network interface besides the loopback";
    std::string strAddress;
    uint16_t nPort = 0;
    ASSERT_TRUE(ParseHostUrl(strUrl.c_str(), strAddress, nPort)) << strUrl;
    EXPECT_EQ(nPort, 5555);
    EXPECT_NE(strAddress.rfind("127.", 0), 0u) << strAddress;
    EXPECT_EQ(LocalHostUrl(-1), FormatHostUrl(strAddress, DEFAULT_GAME_PORT));
}
