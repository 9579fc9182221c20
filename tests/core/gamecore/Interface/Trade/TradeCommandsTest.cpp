// A trade between two players of one game: every step is a player command on the order path, and in
// the turn each command runs as the order of its sender's hero, whose class script (the demo's Hero.c,
// compiled as the demo data is) hands it to the hero's trade natives, as on every machine of the game.
#include "TradeFixture.h"

#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace zctest;

namespace {

class TradeInOneGame : public CCUnitTest, public IGamePlayers, public IPlayerOrderPath {
protected:
    void SetUp() override
    {
        CCUnitTest::SetUp();
        ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
        ASSERT_TRUE(Compile("#include \"" QM_DEMO_SOURCE_DIR "/Scripts/Units/Hero.c\"\n", "hero.o"))
            << "gcc -m32 (gcc-multilib)";
        ASSERT_TRUE(ConvertObjectFileToZco(Host("hero.o").c_str(), Host("data/Scripts/Hero.zco").c_str(),
                                           {0x7ade, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 1));
        CFileManager::Unmount();
        Mount(Vfs("data"), "wd;zco");

        ASSERT_EQ(LoadTradeParameters(), 1);
        for (int i = 0; i < 2; ++i) {
            auto* pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
            ASSERT_NE(pHero, nullptr);
            m_apHeroes[i].Share(pHero);
            pHero->Release();
            pHero->SetScript("Scripts\\Hero.zco", 0);
            ASSERT_NE(pHero->GetScript(), nullptr);
            pHero->GetStats().m_nCarryCapacity = 100;
            pHero->GetHeroItems().m_nNextEntryId = 10;
        }
        Hero(0).GetHeroItems().m_aInventory = {TradeGood("HealingPotion", 3, 1)};
        Hero(1).GetHeroItems().m_aInventory = {TradeGood("Mandrake", 4, 1)};
        Hero(1).GetHeroItems().AddMoney(50);
        SetGamePlayers(this);
        m_pPreviousPath = SetPlayerOrderPath(this);
        for (int i = 0; i < 2; ++i)
            Hero(i).GetHeroItems().BeginTradeWithPlayer(1 - i);
        PlayAs(0);
    }
    void TearDown() override
    {
        SetPlayerOrderPath(m_pPreviousPath);
        SetGamePlayers(nullptr);
        GetSession().m_nLocalPlayer = -1;
        for (CRef<CHero>& pHero : m_apHeroes) {
            if (pHero) {
                pHero->ReleaseEntity(0);
                pHero.Release();
            }
        }
        FreeParameters();
        CCUnitTest::TearDown();
    }

    void PlayAs(int nPlayer) { GetSession().m_nLocalPlayer = nPlayer; }
    CHero& Hero(int i) { return *m_apHeroes[i].Get(); }
    STradeState& Trade(int i) { return Hero(i).m_Trade; }
    // The turn: every command issued since the last one runs as its sender's order, in issue order.
    void RunTurn()
    {
        for (auto& [nPlayer, pCommand] : std::exchange(m_arrIssued, {}))
            Hero(nPlayer).IssueCommand(pCommand.Get(), 0, 1, 0);
    }
    int CountOf(int i, const char* szTemplate)
    {
        int nCount = 0;
        for (const CInventoryItem& item : Hero(i).GetHeroItems().m_aInventory)
            nCount += item.m_nTemplateId == GetUpdateIdByName(szTemplate) ? item.m_nCount : 0;
        return nCount;
    }

    // ---- the game's two players ----
    int GetSlotCount() const override { return 2; }
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    CSStringW GetPlayerName(int nSlot) const override { return CSStringW(nSlot == 0 ? u"Alda" : u"Brun"); }

    // ---- the local player's order path: numbered and held for the turn ----
    void IssuePlayerCommand(CCommand* pCommand, int) override
    {
        pCommand->SetParam(COMMAND_PARAM_NUMBER, ++m_nNumber);
        CRef<CCommand> pHeld;
        pHeld.Share(pCommand);
        m_arrIssued.emplace_back(GetSession().m_nLocalPlayer, std::move(pHeld));
    }

    CRef<CHero> m_apHeroes[2];
    std::vector<std::pair<int, CRef<CCommand>>> m_arrIssued;
    int32_t m_nNumber = 0;
    IPlayerOrderPath* m_pPreviousPath = nullptr;
};

} // namespace

TEST_F(TradeInOneGame, BothPlayersOfferAgreeAndLeaveWithTheOthersGoods)
{
    EXPECT_TRUE(OfferItem(Trade(0), Hero(0).GetHeroItems().m_aInventory[0], true));
    EXPECT_EQ(CountOf(0, "HealingPotion"), 3) << "nothing changes before the turn";
    PlayAs(1);
    EXPECT_TRUE(OfferItem(Trade(1), Hero(1).GetHeroItems().m_aInventory[0], false));
    EXPECT_TRUE(GiveGold(Trade(1), 20));
    RunTurn();
    ASSERT_EQ(Trade(0).m_aOffer.size(), 1u);
    EXPECT_EQ(Trade(0).m_aOffer[0].m_nCount, 3) << "the whole stack, as the order asked";
    EXPECT_EQ(Trade(1).m_aOffer.size(), 2u) << "one mandrake and the gold";
    EXPECT_EQ(Hero(1).GetHeroItems().m_nMoney, 30);

    PlayAs(0);
    EXPECT_TRUE(ToggleAgreement(Trade(0)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_bAgreed, 1);
    PlayAs(1);
    EXPECT_FALSE(OfferItem(Trade(1), Hero(1).GetHeroItems().m_aInventory[0], false)) << "locked while one agrees";
    EXPECT_TRUE(ToggleAgreement(Trade(1)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_bExchangeDone, 1);

    for (int i = 0; i < 2; ++i) {
        PlayAs(i);
        SendLeave(Trade(i));
        EXPECT_TRUE(TakeAllBack(Trade(i), true));
    }
    RunTurn();
    EXPECT_EQ(CountOf(0, "Mandrake"), 1);
    EXPECT_EQ(Hero(0).GetHeroItems().m_nMoney, 20);
    EXPECT_EQ(CountOf(1, "HealingPotion"), 3);
    EXPECT_EQ(CountOf(1, "Mandrake"), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Trade(i).m_aOffer.empty());
        EXPECT_EQ(Trade(i).m_bTradeEnded, 1) << "each left";
    }
}

TEST_F(TradeInOneGame, AStepCrossingAnAgreementInTheSameTurnWithdrawsItAndTakingBackReturnsOnePiece)
{
    OfferItem(Trade(0), Hero(0).GetHeroItems().m_aInventory[0], true);
    RunTurn();
    // Brun agrees and Alda takes a piece back before she sees it: both run in the next turn.
    PlayAs(1);
    ASSERT_TRUE(ToggleAgreement(Trade(1)));
    PlayAs(0);
    ASSERT_TRUE(TakeBack(Trade(0), Trade(0).m_aOffer[0], -1, -1, -1, false));
    RunTurn();
    EXPECT_EQ(Trade(1).m_bAgreed, 0) << "the change withdrew the agreement";
    EXPECT_EQ(Trade(0).m_aOffer[0].m_nCount, 2);
    EXPECT_EQ(CountOf(0, "HealingPotion"), 1);
    ASSERT_TRUE(ToggleAgreement(Trade(0)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_bExchangeDone, 0) << "Brun has not agreed to the offer as it stands";
}

TEST_F(TradeInOneGame, AnAgreementIssuedBeforeThePartnersChangeReachedItCountsForNothing)
{
    OfferItem(Trade(0), Hero(0).GetHeroItems().m_aInventory[0], true);
    RunTurn();
    // Alda takes a piece back; Brun, who still sees three, agrees before her step has run: both run in
    // the next turn, hers first.
    ASSERT_TRUE(TakeBack(Trade(0), Trade(0).m_aOffer[0], -1, -1, -1, false));
    PlayAs(1);
    ASSERT_TRUE(ToggleAgreement(Trade(1)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_aOffer[0].m_nCount, 2);
    EXPECT_EQ(Trade(1).m_bAgreed, 0) << "Brun agreed to three, not to two";
    PlayAs(0);
    ASSERT_TRUE(ToggleAgreement(Trade(0)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_bExchangeDone, 0);
    // Seen now, the offer as it stands can be agreed to.
    PlayAs(1);
    ASSERT_TRUE(ToggleAgreement(Trade(1)));
    RunTurn();
    EXPECT_EQ(Trade(0).m_bExchangeDone, 1);
}
