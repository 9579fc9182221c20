// The packet replay feeds "LoadPackets.txt" through the game-packet decoder: packets on their game tick
// in file order, a seed line reseeds the game's generators, a short hex line changes only the bytes it
// gives, and the end of the file is told.
#include "gamecore/App/Network/PacketReplay.h"

#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Network/GamePackets.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkTuning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class CMessageRecorder final : public CInGameInterface {
public:
    void AddScreenDisplayMessage(const CSStringW& strText, bool) override { m_arrMessages.emplace_back(strText.GetText()); }
    std::vector<std::u16string> m_arrMessages;
};

std::string PacketLine(int nTick, int nSender, const std::vector<uint8_t>& arrPacket, size_t nHexBytes)
{
    std::string strLine = std::to_string(nTick) + " " + std::to_string(nSender) + " " +
                          std::to_string(arrPacket.size()) + "  ";
    for (size_t i = 0; i < nHexBytes; ++i) {
        char szPair[3];
        std::snprintf(szPair, sizeof(szPair), i % 2 ? "%02x" : "%02X", arrPacket[i]);
        strLine += szPair;
    }
    return strLine + "\n";
}

std::vector<uint8_t> Packet(int32_t nType, int32_t nX)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    pCommand->SetParam(COMMAND_PARAM_X, nX);
    return EncodeCommandPacket(*pCommand, 0);
}

class PacketReplay : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        m_pBefore = SetUserInterface(&m_ui);
        GetNetworkSettings().m_bReplayPackets = 1;
    }
    void TearDown() override
    {
        GetNetworkSettings().m_bReplayPackets = 0;
        CGameLevelsTest::TearDown();
        SetUserInterface(m_pBefore);
    }
    // Writes the file and starts a game on a level, which opens it.
    void StartWith(const std::string& strText)
    {
        WriteHostFile("data/LoadPackets.txt", strText);
        Mount(Vfs("data"));
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
    }
    void ReplayAtTick(int nTick)
    {
        GetSession().m_nGameTurn = nTick;
        ReplayDuePackets();
    }
    const CSArray<CNewCommandData>& Queue() const { return GetSession().m_arrPlayers[0]->GetQueue(); }

    CMessageRecorder m_ui;
    IUserInterface* m_pBefore = nullptr;
};

} // namespace

TEST_F(PacketReplay, PacketsArriveOnTheirTickInFileOrderAndTheEndIsTold)
{
    const std::vector<uint8_t> arrFirst = Packet(37, 11), arrSecond = Packet(38, 22), arrThird = Packet(39, 99);
    // The third line gives only the bytes up to the command type: the rest stays from the second.
    StartWith("not a packet\n" + PacketLine(5, 0, arrFirst, arrFirst.size()) +
              PacketLine(5, 0, arrSecond, arrSecond.size()) + "srand = 77\n" + PacketLine(7, 0, arrThird, 10));
    EXPECT_EQ(GetNextReplayTick(), 5);

    ReplayAtTick(4);
    EXPECT_EQ(Queue().GetSize(), 0);
    ReplayAtTick(5);
    ASSERT_EQ(Queue().GetSize(), 2);
    EXPECT_EQ(Queue()[0].m_pCommand->GetType(), 37);
    EXPECT_EQ(Queue()[1].m_pCommand->GetType(), 38);
    // Reading on to the next packet passed the seed line, which delivered nothing.
    EXPECT_EQ(GetNextReplayTick(), 7);
    EXPECT_TRUE(m_ui.m_arrMessages.empty());

    ReplayAtTick(7);
    ASSERT_EQ(Queue().GetSize(), 3);
    EXPECT_EQ(Queue()[2].m_pCommand->GetType(), 39);
    EXPECT_EQ(Queue()[2].m_pCommand->GetParam(COMMAND_PARAM_X), 22);
    EXPECT_EQ(GetNextReplayTick(), -1);
    EXPECT_EQ(m_ui.m_arrMessages, std::vector<std::u16string>{u"End of packets from LoadPackets.txt"});
}

TEST_F(PacketReplay, ASeedLineReseedsTheGamesGeneratorsAsAGameStartDoes)
{
    StartWith("srand = 4242\n" + PacketLine(3, 0, Packet(37, 1), COMMAND_PACKET_MIN_SIZE));
    // Opened again, as a restore does, right before the generators are read.
    OpenPacketReplay();
    int32_t arrReplayed[SESSION_WORD_COUNT];
    std::copy(std::begin(s_arrSessionWords), std::end(s_arrSessionWords), arrReplayed);
    SeedSessionWords(4242);
    EXPECT_TRUE(std::equal(std::begin(arrReplayed), std::end(arrReplayed), std::begin(s_arrSessionWords)));
    EXPECT_EQ(Queue().GetSize(), 0);
    EXPECT_EQ(GetNextReplayTick(), 3);
}

TEST_F(PacketReplay, ReplayOffOrWithoutAFileStaysIdle)
{
    GetNetworkSettings().m_bReplayPackets = 0;
    StartWith(PacketLine(0, 0, Packet(37, 1), COMMAND_PACKET_MIN_SIZE));
    EXPECT_EQ(GetNextReplayTick(), -1);
    ReplayAtTick(0);
    EXPECT_EQ(Queue().GetSize(), 0);
    EXPECT_TRUE(m_ui.m_arrMessages.empty());
}
