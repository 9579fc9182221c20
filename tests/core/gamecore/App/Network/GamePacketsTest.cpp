#include "gamecore/App/Network/GamePackets.h"

#include "common/ErrorCapture.h"
#include "core/gamecore/App/GameLevelsTestSupport.h"
#include "gamecore/App/Game/ObjectNumbers.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/ScriptSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A command packet as a peer's encoder writes it: little-endian, the text closed by a zero unit.
std::vector<uint8_t> CommandPacket(const int32_t (&anWords)[COMMAND_PACKET_WORD_COUNT], int32_t nTarget,
                                   const std::u16string& strText)
{
    std::vector<uint8_t> arrBytes;
    auto put32 = [&arrBytes](int32_t nValue) {
        for (int nByte = 0; nByte < 4; ++nByte)
            arrBytes.push_back(uint8_t(uint32_t(nValue) >> (8 * nByte)));
    };
    arrBytes.push_back(GAME_PACKET_COMMAND);
    put32(int32_t(COMMAND_PACKET_TEXT_OFFSET + 2 * (strText.size() + 1)));
    arrBytes.push_back(0);
    for (int32_t nWord : anWords)
        put32(nWord);
    put32(nTarget);
    for (char16_t chUnit : strText + u'\0') {
        arrBytes.push_back(uint8_t(chUnit));
        arrBytes.push_back(uint8_t(chUnit >> 8));
    }
    return arrBytes;
}

// A network game on the demo levels: player 0 is the sender, one object carries a number.
class GamePackets : public CGameLevelsTest {
protected:
    void SetUp() override
    {
        CGameLevelsTest::SetUp();
        ASSERT_EQ(StartCampaign(CAMPAIGN, 0, 0, ""), 1);
        GetScriptSession().LoadLevel("Levels\\West.lnd", "", 0);
        ClearObjectNumbers();
        GetSession().m_bNetworkGame = 1;
        AssignObjectNumber(m_pTarget.Get());
    }
    void TearDown() override
    {
        ClearObjectNumbers();
        GetSession().m_bNetworkGame = 0;
        CGameLevelsTest::TearDown();
    }

    const CSArray<CNewCommandData>& SenderQueue() const { return GetSession().m_arrPlayers[0]->GetQueue(); }

    // The last two words are params ids: 0 names none.
    static constexpr int32_t WORDS[COMMAND_PACKET_WORD_COUNT] = {37, 1, -2, 3, 4, 5, 6, 7, 8, 9, 0, 0};
    CRef<CStoreable> m_pTarget{new CStoreable()};
};

} // namespace

TEST_F(GamePackets, ACommandPacketReachesItsSendersQueueWithWordsTargetAndText)
{
    const std::vector<uint8_t> arrPacket = CommandPacket(WORDS, m_pTarget->GetObjectNumber(), u"Gate \u00e9");
    CGameNetwork network;
    network.OnGamePacket(arrPacket.data(), uint32_t(arrPacket.size()), 0);

    ASSERT_EQ(SenderQueue().GetSize(), 1);
    const CCommand* pCommand = SenderQueue()[0].m_pCommand.Get();
    ASSERT_NE(pCommand, nullptr);
    EXPECT_EQ(pCommand->GetType(), WORDS[0]);
    for (int nParam = 0; nParam < COMMAND_PARAM_COUNT; ++nParam)
        EXPECT_EQ(pCommand->GetParam(nParam), WORDS[nParam + 1]) << nParam;
    EXPECT_EQ(pCommand->GetTarget(), m_pTarget.Get());
    EXPECT_EQ(std::u16string(pCommand->GetText().GetText()), u"Gate \u00e9");
    EXPECT_EQ(network.GetDroppedPackets(), 0u);
}

TEST_F(GamePackets, PacketsThatNameNoPlayerOrObjectOrAreDamagedQueueNothing)
{
    const std::vector<uint8_t> arrGood = CommandPacket(WORDS, 0, u"x");
    std::vector<uint8_t> arrUnknownTarget = CommandPacket(WORDS, m_pTarget->GetObjectNumber() + 100, u"");
    std::vector<uint8_t> arrWrongLength = arrGood;
    arrWrongLength[1] = 99;
    std::vector<uint8_t> arrText = arrGood;
    arrText[0] = 1;
    std::vector<uint8_t> arrBadType = arrGood;
    arrBadType[COMMAND_PACKET_WORDS_OFFSET + 1] = 0x01; // type 37 + 256
    // Its last unit is not the zero that ends the text, though the length field agrees.
    std::vector<uint8_t> arrOpenText = arrGood;
    arrOpenText.resize(arrOpenText.size() - 2);
    arrOpenText[1] = uint8_t(arrOpenText.size());
    // The fixed part alone, without even the zero unit of an empty text.
    std::vector<uint8_t> arrNoText = arrGood;
    arrNoText.resize(COMMAND_PACKET_TEXT_OFFSET);
    arrNoText[1] = uint8_t(arrNoText.size());
    const struct {
        const char* szCase;
        std::vector<uint8_t> arrPacket;
        uint32_t nLength;
        int nSender;
        bool bReported;
    } cases[] = {
        {"sender outside the slots", arrGood, uint32_t(arrGood.size()), 5, false},
        {"negative sender", arrGood, uint32_t(arrGood.size()), -1, false},
        {"unknown target number", arrUnknownTarget, uint32_t(arrUnknownTarget.size()), 0, false},
        {"length field disagrees", arrWrongLength, uint32_t(arrWrongLength.size()), 0, true},
        {"cut inside the fixed part", arrGood, COMMAND_PACKET_TARGET_OFFSET, 0, true},
        {"not a command packet", arrText, uint32_t(arrText.size()), 0, false},
        {"command type beyond the table", arrBadType, uint32_t(arrBadType.size()), 0, true},
        {"text without its zero unit", arrOpenText, uint32_t(arrOpenText.size()), 0, true},
        {"no text at all", arrNoText, uint32_t(arrNoText.size()), 0, true},
    };
    for (const auto& c : cases) {
        CErrorCapture errors;
        CGameNetwork network;
        network.OnGamePacket(c.arrPacket.data(), c.nLength, c.nSender);
        EXPECT_EQ(SenderQueue().GetSize(), 0) << c.szCase;
        EXPECT_EQ(network.GetDroppedPackets(), 1u) << c.szCase;
        EXPECT_EQ(errors.Count() > 0, c.bReported) << c.szCase;
    }
}

// The encoder writes what the decoder reads: words, the target's number and the text with its zero unit.
TEST_F(GamePackets, AnEncodedCommandArrivesAsItWasIssued)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(WORDS[0]));
    for (int nParam = 0; nParam < COMMAND_PARAM_COUNT; ++nParam)
        pCommand->SetParam(nParam, WORDS[nParam + 1]);
    pCommand->SetTarget(m_pTarget.Get());
    pCommand->SetText(CSStringW(u"Zu\u00df"));
    const std::vector<uint8_t> arrPacket = EncodeCommandPacket(*pCommand, 3);
    ASSERT_EQ(arrPacket.size(), COMMAND_PACKET_MIN_SIZE + 2 * 3);
    EXPECT_EQ(arrPacket[5], 3) << "the sender's index as encoded";
    std::vector<uint8_t> arrExpected = CommandPacket(WORDS, m_pTarget->GetObjectNumber(), u"Zu\u00df");
    arrExpected[5] = 3;
    EXPECT_EQ(arrPacket, arrExpected);

    // Byte 5 is not trusted: the player the network layer names is the sender.
    ASSERT_TRUE(DecodeGamePacket(arrPacket.data(), uint32_t(arrPacket.size()), 0));
    ASSERT_EQ(SenderQueue().GetSize(), 1);
    const CCommand* pArrived = SenderQueue()[0].m_pCommand.Get();
    EXPECT_EQ(pArrived->GetTarget(), m_pTarget.Get());
    EXPECT_EQ(std::u16string(pArrived->GetText().GetText()), u"Zu\u00df");

    // An empty text is its zero unit alone; an object without a number goes as no target.
    CRef<CStoreable> pUnnumbered(new CStoreable());
    pCommand->SetText(CSStringW());
    pCommand->SetTarget(pUnnumbered.Get());
    const std::vector<uint8_t> arrEmpty = EncodeCommandPacket(*pCommand, 0);
    ASSERT_EQ(arrEmpty.size(), COMMAND_PACKET_MIN_SIZE);
    EXPECT_EQ(arrEmpty[COMMAND_PACKET_TARGET_OFFSET], 0);
    EXPECT_EQ(arrEmpty[58], 0);
    EXPECT_EQ(arrEmpty[59], 0);
}

// The params-id words name item templates of the parameter file: a group from 1 on and a template of
// it; bit 31 is a flag. Any other non-zero word drops the command.
TEST_F(GamePackets, ParamsIdWordsMustNameAnItemTemplate)
{
    const int32_t nHerb = int32_t(GetUpdateIdByName("Herb"));
    ASSERT_GE(nHerb >> 16, 1);
    const struct {
        const char* szCase;
        int32_t nWord;
        bool bTaken;
    } cases[] = {
        {"none", 0, true},
        {"a template", nHerb, true},
        {"a template with the flag bit", int32_t(uint32_t(nHerb) | 0x80000000u), true},
        {"group 0", 3, false},
        {"a group beyond the file", 0x7FFF0000, false},
        {"a template beyond its group", nHerb | 0xFFFF, false},
    };
    for (int nWordIndex : {COMMAND_PARAM_PARAMS_ID, COMMAND_PARAM_PARAMS_ID2}) {
        for (const auto& c : cases) {
            int32_t anWords[COMMAND_PACKET_WORD_COUNT];
            std::copy(std::begin(WORDS), std::end(WORDS), anWords);
            anWords[1 + nWordIndex] = c.nWord;
            const std::vector<uint8_t> arrPacket = CommandPacket(anWords, 0, u"");
            const int nQueued = SenderQueue().GetSize();
            EXPECT_EQ(DecodeGamePacket(arrPacket.data(), uint32_t(arrPacket.size()), 0), c.bTaken) << c.szCase;
            EXPECT_EQ(SenderQueue().GetSize(), nQueued + (c.bTaken ? 1 : 0)) << c.szCase;
        }
    }
}
