// Two players' heroes in one process trade: each offers goods through its natives, both agree, the offers
// change places and each hero takes the other's goods into its inventory. A peer's offer of goods its hero
// does not hold is refused with a report.
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Session/ParamsInfo.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// Holds a counted reference to both heroes and hands out plain pointers. GetHero indexes the array
// directly, so nSlot must be 0 or 1.
class CTwoPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 2; }
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    CSStringW GetPlayerName(int nSlot) const override { return CSStringW(nSlot == 0 ? u"Alda" : u"Brun"); }
    CRef<CHero> m_apHeroes[2];
};

// A game channel whose one user, id 40, plays the second hero.
class CChannelService final : public IOnlineService {
public:
    bool IsConnected() const override { return true; }
    bool SetPlayerData(const uint8_t*, int, int64_t, int32_t) override { return false; }
    // The hero pointer is borrowed, so the hero must outlive the service. Any id other than 40
    // yields null, which is how the test for user 41 gets a trade without a partner.
    CStoreable* GetGameChannelUserHero(int32_t nUserId) const override { return nUserId == 40 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

// Each test starts with both trades open towards each other. Alda, slot 0, holds three potions and
// Brun, slot 1, holds two mandrakes, in both cases as one stack under entry id 1.
class HeroTradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo's game rules limit an offer's weight; the world's templates give the goods.
        CParFileWriter writer;
        AddDemoTemplates(writer);
        // The world templates must be in the writer before the gold update is set below, because
        // GoldPouch is looked up by name in the group returned here.
        const int nWorldGroup = AddDemoWorldTemplates(writer);
        // The pouch is the game's gold.
        writer.Groups()[1].m_arrTemplates[SPECIAL_UPDATE_GOLD].SetScalarParam(
            0, EarlierTemplateId(writer, nWorldGroup, "GoldPouch"));
        // Templates are found by name and heroes built from them only once the parameters are
        // loaded, so this comes before every GetUpdateIdByName and object creation.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        for (int i = 0; i < 2; ++i) {
            auto* pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
            ASSERT_NE(pHero, nullptr);
            // Share adds the table's own reference. The Release after it gives up the one from
            // creation, which leaves the table as the holder until TearDown.
            m_players.m_apHeroes[i].Share(pHero);
            pHero->Release();
            Hero(i).GetStats().m_nCarryCapacity = 100;
            // 1 - i gives player 1 for hero 0 and player 0 for hero 1, so the two name each other.
            // The player table is not installed yet at this point; the test that checks a
            // partner's name begins its trade again.
            Hero(i).GetHeroItems().BeginTradeWithPlayer(1 - i);
        }
        SetGamePlayers(&m_players);
        Items(0).m_aInventory = {Item("HealingPotion", 3, 1)};
        Items(1).m_aInventory = {Item("Mandrake", 2, 1)};
        // The stacks were assigned directly under entry id 1, so the counters are moved past it by
        // hand. The next entry a hero creates gets id 2, which the exchange test expects for the
        // mandrake received.
        for (int i = 0; i < 2; ++i)
            Items(i).m_nNextEntryId = 2;
    }
    void TearDown() override
    {
        // The table is withdrawn before its heroes go, so no lookup can reach a hero being
        // released. The parameters are freed last, after the objects built from them.
        SetGamePlayers(nullptr);
        for (CRef<CHero>& pHero : m_players.m_apHeroes) {
            pHero->ReleaseEntity(0);
            pHero.Release();
        }
        FreeParameters();
    }

    CHero& Hero(int i) { return *m_players.m_apHeroes[i].Get(); }
    CHeroItems& Items(int i) { return Hero(i).GetHeroItems(); }
    // The natives take their hero as a script word in the first argument, not as a pointer.
    uint32_t Word(int i) { return ArenaWord(&Hero(i)); }
    // Makes a plain item without a parameter block of its own, at grid cell (0, 0).
    // SetFromTemplate takes no count, so the count is set afterwards and must fit 16 bits. The
    // name must belong to a loaded template.
    static CInventoryItem Item(const char* szTemplate, int nCount, int32_t nEntryId)
    {
        CInventoryItem item;
        item.SetFromTemplate(GetUpdateIdByName(szTemplate), CSStringW(), -1, nullptr, nEntryId, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    }

    // Adds up the counts of all matching entries, so the result does not depend on how the pieces
    // are stacked. An offer without the template gives 0.
    int CountOfOffer(int i, const char* szTemplate)
    {
        int nCount = 0;
        for (const CInventoryItem& item : Hero(i).m_Trade.m_aOffer)
            nCount += item.m_nTemplateId == GetUpdateIdByName(szTemplate) ? item.m_nCount : 0;
        return nCount;
    }

    // SetGamePlayers receives a pointer to this member, so TearDown has to withdraw it before the
    // fixture is destroyed.
    CTwoPlayers m_players;
};

} // namespace

TEST_F(HeroTradeTest, AgreedOffersChangeHandsBetweenTwoPlayersHeroes)
{
    // The inventory was filled by direct assignment, so the total is recomputed first to give a
    // true weight to compare with at the end.
    Items(0).RecomputeWeight();
    const int32_t nWeightBefore = Items(0).GetTotalWeight();
    // For goods the last word is the inventory entry id, here 1, and one call offers one piece:
    // the stack goes from 3 to 2. For gold the second word is the gold template and the last word
    // the amount.
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroOffer", {Word(1), 0, 0, 0, 0, 1});
    EXPECT_EQ(Items(0).m_aInventory[0].m_nCount, 2) << "one piece offered";
    ASSERT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u);

    // One agreement alone exchanges nothing. The second one completes the deal for both heroes,
    // whichever of them gives it.
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bOffersSwapped, 0) << "the partner has not agreed yet";
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 1);
    EXPECT_EQ(Hero(1).m_Trade.m_bOffersSwapped, 1);

    // After the exchange each hero's offer list holds the partner's goods, so returning the offer
    // is what moves them into the inventory. Hero 0 ends with its two remaining potions and one
    // mandrake.
    for (int i = 0; i < 2; ++i)
        CallRoutine("HeroReturnTradeOffer", {Word(i)});
    ASSERT_EQ(Items(0).m_aInventory.size(), 2u);
    EXPECT_EQ(Items(0).m_aInventory[1].m_nTemplateId, GetUpdateIdByName("Mandrake"));
    EXPECT_EQ(Items(0).m_aInventory[1].m_nEntryId, 2) << "a new entry id of the receiving hero";
    ASSERT_EQ(Items(1).m_aInventory.size(), 2u);
    EXPECT_EQ(Items(1).m_aInventory[1].m_nTemplateId, GetUpdateIdByName("HealingPotion"));
    EXPECT_TRUE(Hero(0).m_Trade.m_aOffer.empty());
    EXPECT_EQ(Items(0).GetTotalWeight(), nWeightBefore) << "a potion went, a mandrake of the same weight came";
}

TEST_F(HeroTradeTest, ASpareWeaponIsOfferedFromItsPositionAndLeavesIt)
{
    const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {1};
    CInventoryItem sword;
    sword.SetEquipment(GetUpdateIdByName("Sword"), block, 5, 0, 0);
    Items(0).m_aSecondInventory = {sword};
    // Spare weapons are addressed from HERO_SPARE_POSITION upwards. With one sword in the list,
    // position + 1 finds nothing and position + 0 takes the sword.
    CallRoutine("HeroOffer", {Word(0), 0, static_cast<uint32_t>(HERO_SPARE_POSITION + 1), 0, 1, 0});
    EXPECT_EQ(Items(0).m_aSecondInventory.size(), 1u) << "no spare weapon at that position";
    CallRoutine("HeroOffer", {Word(0), 0, static_cast<uint32_t>(HERO_SPARE_POSITION), 0, 1, 0});
    EXPECT_TRUE(Items(0).m_aSecondInventory.empty());
    ASSERT_EQ(Hero(0).m_Trade.m_aOffer.size(), 1u);
    EXPECT_EQ(Hero(0).m_Trade.m_aOffer[0].m_nTemplateId, GetUpdateIdByName("Sword"));
    EXPECT_EQ(Items(0).m_aInventory[0].m_nCount, 3) << "the inventory keeps its potions";
}

// The partner agrees before leaving, so a check of the two agreements alone would let the deal
// through. The ended trade has to stop it.
TEST_F(HeroTradeTest, APartnerThatHasLeftGetsNoExchange)
{
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    CallRoutine("HeroEndTrade", {Word(1)});
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 0);
    ASSERT_EQ(Hero(0).m_Trade.m_aOffer.size(), 1u) << "the offer stays with its hero";
    // GRID_NO_PLACE names no cell, so the piece goes back to the stack it fits: 2 + 1 = 3 under
    // the same single entry.
    CallRoutine("HeroTakeBackFromOffer", {Word(0), static_cast<uint32_t>(GRID_NO_PLACE),
                                          static_cast<uint32_t>(Hero(0).m_Trade.m_aOffer[0].m_nEntryId), 0, 0, 0});
    EXPECT_TRUE(Hero(0).m_Trade.m_aOffer.empty());
    ASSERT_EQ(Items(0).m_aInventory.size(), 1u) << "the piece came back onto its stack";
    EXPECT_EQ(Items(0).m_aInventory[0].m_nCount, 3);
}

TEST_F(HeroTradeTest, APeersOfferIsTakenOnlyFromWhatItsHeroHolds)
{
    // The hero holds two mandrakes under entry 1 while the offers carry entry 7, so the match goes
    // by template and count, not by entry id. The accepted case must stay last, because it empties
    // the inventory the other cases are measured against.
    const struct {
        CInventoryItem item;
        bool bAccepted;
    } cases[] = {
        {Item("Mandrake", 3, 7), false},      // more than the hero holds
        {Item("HealingPotion", 1, 7), false}, // a template the hero does not hold
        {Item("Mandrake", 0, 7), false},      // nothing at all
        {Item("Mandrake", 2, 7), true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the expected number of reports at 0 or 1 instead of a
        // running total.
        CErrorCapture errors;
        EXPECT_EQ(Items(1).AcceptPartnerOffer(c.item), c.bAccepted) << c.item.m_nCount;
        EXPECT_EQ(errors.Count(), c.bAccepted ? 0u : 1u) << "a forged offer is reported";
    }
    EXPECT_TRUE(Items(1).m_aInventory.empty()) << "the offered pieces left the inventory in the same step";
    ASSERT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u);
    EXPECT_EQ(Hero(1).m_Trade.m_aOffer[0].m_nCount, 2);
}

TEST_F(HeroTradeTest, ABeginningNamesThePartnerAndTheLocalHeroIsAPartnerById)
{
    Items(0).BeginTradeWithPlayer(1);
    EXPECT_TRUE(Hero(0).m_Trade.m_strPartnerName == CSStringW(u"Brun"));
    // Id -1 finds the partner through the session's local player, so this is set before the trade
    // begins and put back to -1 only after both agreements.
    GetSession().m_nLocalPlayer = 0;
    Items(1).BeginTrade(-1);
    EXPECT_EQ(Hero(1).m_Trade.m_nPartnerMode, 0);
    EXPECT_TRUE(Hero(1).m_Trade.m_strPartnerName == CSStringW(u"Alda")) << "the local hero's own player";

    // Only Alda offers, so the swap leaves her list empty and puts her one potion in Brun's.
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    GetSession().m_nLocalPlayer = -1;
    EXPECT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u) << "the local hero's offer came over";
    EXPECT_TRUE(Hero(0).m_Trade.m_aOffer.empty());
}

TEST_F(HeroTradeTest, AGameChannelUsersHeroIsAPartnerById)
{
    CChannelService service;
    service.m_pHero = &Hero(1);
    SetOnlineService(&service);
    Items(0).BeginTrade(41);
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bAgreed, 0) << "no user 41 in the channel: no partner, nothing changes";

    // Hero 0 now names its partner by user id, while hero 1 still names player 0 from SetUp. The
    // two ways of naming count as the same pair, so the exchange goes through.
    Items(0).BeginTrade(40);
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    // The service is a local object, so it is withdrawn before the test returns.
    SetOnlineService(nullptr);
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 1);
    EXPECT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u) << "the offer went to the channel user's hero";
}

TEST_F(HeroTradeTest, OfferEntriesAreRemovedPieceByPieceWholeOrAllAtOnce)
{
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    // A reference to the hero's own list, so the checks below see each removal without fetching it
    // again.
    CInventoryItems& arrOffer = Hero(0).m_Trade.m_aOffer;
    ASSERT_EQ(arrOffer.size(), 1u);
    ASSERT_EQ(arrOffer[0].m_nCount, 2);
    // Copied out, because the entry itself is erased further down while its id is still needed.
    const int32_t nEntryId = arrOffer[0].m_nEntryId;

    Items(0).RemoveFromTradeOffer(nEntryId + 1, true);
    EXPECT_EQ(arrOffer[0].m_nCount, 2) << "no such entry: nothing leaves";
    // With false one piece leaves per call, so the count goes 2, 1, 0 and the entry disappears at
    // 0. With true the whole entry leaves at once.
    Items(0).RemoveFromTradeOffer(nEntryId, false);
    EXPECT_EQ(arrOffer[0].m_nCount, 1);
    Items(0).RemoveFromTradeOffer(nEntryId, false);
    EXPECT_TRUE(arrOffer.empty()) << "an entry at 0 leaves the offer";

    Items(0).OfferInventoryItem(1, true);
    ASSERT_FALSE(arrOffer.empty());
    Items(0).RemoveFromTradeOffer(arrOffer[0].m_nEntryId, true);
    EXPECT_TRUE(arrOffer.empty()) << "the whole entry at once";

    Items(1).OfferInventoryItem(1, true);
    ASSERT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u);
    // Clearing discards the offer. The two mandrakes left the inventory when they were offered, so
    // afterwards the hero has them in neither list.
    Items(1).ClearTradeOffer();
    EXPECT_TRUE(Hero(1).m_Trade.m_aOffer.empty());
    EXPECT_EQ(Hero(1).m_Trade.m_aOffer.capacity(), 0u) << "the storage is freed";
    EXPECT_TRUE(Items(1).m_aInventory.empty()) << "nothing comes back";
}

TEST_F(HeroTradeTest, ABrewedItemIsOfferedUnderItsFormulasName)
{
    CAlchemyFormula formula;
    formula.m_nId = 5;
    formula.m_strName = u"Elixir";
    Items(0).m_aFormulas.push_back(formula);
    CInventoryItem brewed = Item("HealingPotion", 1, 2);
    // The stack key is what ties the item to the formula: key 5 finds the formula with id 5. The
    // formula is only in this hero's list, so the name is stored on the offered item itself.
    brewed.m_nStackKey = 5;
    Items(0).m_aInventory.push_back(brewed);
    EXPECT_TRUE(Items(0).GetDisplayName(Items(0).m_aInventory[0]).IsEmpty()) << "a plain item has no name";
    Items(0).OfferInventoryItem(2, false);
    ASSERT_EQ(Hero(0).m_Trade.m_aOffer.size(), 1u);
    EXPECT_TRUE(Hero(0).m_Trade.m_aOffer[0].m_strName == CSStringW(u"Elixir"));
}

// An agreement holds only for the offer as it stood when it was given. Here Brun agrees to one
// potion and Alda raises it to two, which clears his agreement. She then takes one back, which
// clears hers, and only two new agreements exchange the one potion.
TEST_F(HeroTradeTest, AnOfferChangeWithdrawsBothAgreementsSoNoDealTakesAnOfferNobodyAgreedTo)
{
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    ASSERT_EQ(Hero(1).m_Trade.m_bAgreed, 1);
    // A change that crossed the partner's agreement: both agreements go.
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    EXPECT_EQ(Hero(1).m_Trade.m_bAgreed, 0);
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 0) << "the partner agreed to the older offer only";

    CallRoutine("HeroTakeBackFromOffer", {Word(0), static_cast<uint32_t>(GRID_NO_PLACE),
                                          static_cast<uint32_t>(Hero(0).m_Trade.m_aOffer[0].m_nEntryId), 0, 0, 0});
    EXPECT_EQ(Hero(0).m_Trade.m_bAgreed, 0) << "taking back is a change too";
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 1);
    ASSERT_EQ(Hero(1).m_Trade.m_aOffer.size(), 1u);
    EXPECT_EQ(Hero(1).m_Trade.m_aOffer[0].m_nCount, 1) << "the offer both agreed to";
}

TEST_F(HeroTradeTest, GoldOfferedLowersThePurseByWhatWentIntoTheOffer)
{
    Items(0).AddMoney(30);
    const uint32_t nGold = GetUpdateIdByName("GoldPouch");
    // The return value is what really went over, limited by the purse: 20 of 30, then 10 of the 50
    // asked for, then 0. The gold item grows from 20 to 30 instead of a second one being added.
    EXPECT_EQ(Items(0).OfferGold(20), 20);
    EXPECT_EQ(Items(0).OfferGold(50), 10) << "no more than the purse holds";
    EXPECT_EQ(Items(0).m_nMoney, 0);
    EXPECT_EQ(Items(0).OfferGold(5), 0) << "an empty purse offers nothing";
    ASSERT_EQ(Hero(0).m_Trade.m_aOffer.size(), 1u);
    int32_t nAmount = 0;
    EXPECT_EQ(Hero(0).m_Trade.m_aOffer[0].m_nTemplateId, nGold);
    ASSERT_TRUE(IsGoldItem(Hero(0).m_Trade.m_aOffer[0], nAmount));
    EXPECT_EQ(nAmount, 30) << "one gold item carries the whole amount";
}

TEST_F(HeroTradeTest, APeersCountIsCappedAndWeightStopsTheOfferLoop)
{
    // A weightless item in a count no stack holds ends after a stack's worth.
    EXPECT_EQ(Items(1).AddItemsToTradeOffer(Item("GoldPouch", 1, 9), 1 << 30), INT16_MAX);
    // The gold is cleared away so that the weight test starts from an empty offer.
    Items(1).ClearTradeOffer();
    const int32_t nLimit = GetGameRulesParams().GetInt(0);
    ASSERT_GT(nLimit, 0);
    // Each mandrake weighs 1, so of nLimit + 5 pieces exactly nLimit fit and the last five are
    // left out.
    EXPECT_EQ(Items(1).AddItemsToTradeOffer(Item("Mandrake", 1, 9), nLimit + 5), nLimit)
        << "a piece of weight 1 for each unit of the limit";
    EXPECT_EQ(Items(1).AddItemsToTradeOffer(Item("Mandrake", 1, 9), -3), 0);
}

TEST_F(HeroTradeTest, OnlyPartnersWhoNameEachOtherExchange)
{
    // These first offers belong to the trade that Brun then leaves. His new beginning drops his
    // old offer, which is why one mandrake, not two, is counted at the end.
    CallRoutine("HeroOffer", {Word(1), 0, 0, 0, 0, 1});
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    // Brun trades with someone else (here: names himself), yet has agreed.
    Items(1).BeginTradeWithPlayer(1);
    CallRoutine("HeroOffer", {Word(1), 0, 0, 0, 0, 1});
    CallRoutine("HeroSetTradeAgreement", {Word(1), 1});
    // Created after Brun's steps, so the single report counted is the one for Alda's agreement.
    CErrorCapture errors;
    CallRoutine("HeroSetTradeAgreement", {Word(0), 1});
    EXPECT_EQ(errors.Count(), 1u) << "Alda's trade is no longer open";
    EXPECT_EQ(Hero(0).m_Trade.m_bExchangeDone, 0) << "Alda's agreement takes nothing from Brun's other trade";
    EXPECT_EQ(CountOfOffer(0, "HealingPotion"), 1);
    EXPECT_EQ(CountOfOffer(1, "Mandrake"), 1);
}

// Every copy of a network game carries out a player's trade step in the same turn, the host's too: a
// step the hero cannot match is refused there with a report, and nothing changes hands.
TEST_F(HeroTradeTest, AStepTheHeroCannotMatchIsRefusedWithAReportAndChangesNothing)
{
    const uint32_t nGold = GetUpdateIdByName("GoldPouch");
    const uint32_t nNoPlace = static_cast<uint32_t>(GRID_NO_PLACE);
    // A null fnSetUp means the case needs no preparation. Each step misses the starting state by
    // one thing, such as entry 9 where only entry 1 exists, or 11 gold from a purse of 10.
    const struct {
        const char* szCase;
        std::function<void(CHero& partner)> fnSetUp;
        std::function<void(uint32_t nHero)> fnStep;
    } cases[] = {
        {"an item the hero does not hold", nullptr, [](uint32_t h) { CallRoutine("HeroOffer", {h, 0, 0, 0, 0, 9}); }},
        {"more gold than the purse holds", nullptr,
         [&](uint32_t h) { CallRoutine("HeroOffer", {h, nGold, 0, 0, 0, 11}); }},
        {"no gold at all", nullptr, [&](uint32_t h) { CallRoutine("HeroOffer", {h, nGold, 0, 0, 0, 0}); }},
        {"an entry that is not offered", nullptr,
         [&](uint32_t h) { CallRoutine("HeroTakeBackFromOffer", {h, nNoPlace, 5, 0, 0, 0}); }},
        {"an offer after the partner left", [](CHero& partner) { partner.m_Trade.m_bTradeEnded = 1; },
         [](uint32_t h) { CallRoutine("HeroOffer", {h, 0, 0, 0, 0, 1}); }},
        {"an agreement when the partner trades with another",
         [](CHero& partner) { partner.GetHeroItems().BeginTradeWithPlayer(1); },
         [](uint32_t h) { CallRoutine("HeroSetTradeAgreement", {h, 1}); }},
    };
    // The partner's state is changed by some cases, so both trades, the stack and the purse are
    // set up again for each one.
    for (const auto& c : cases) {
        Items(0).BeginTradeWithPlayer(1);
        Items(1).BeginTradeWithPlayer(0);
        Items(0).m_aInventory = {Item("HealingPotion", 3, 1)};
        Items(0).m_nMoney = 10;
        // An empty std::function throws when called, so it is tested first.
        if (c.fnSetUp)
            c.fnSetUp(Hero(1));
        CErrorCapture errors;
        c.fnStep(Word(0));
        EXPECT_EQ(errors.Count(), 1u) << c.szCase;
        EXPECT_TRUE(Hero(0).m_Trade.m_aOffer.empty()) << c.szCase;
        EXPECT_EQ(Hero(0).m_Trade.m_bAgreed, 0) << c.szCase;
        EXPECT_EQ(Items(0).m_aInventory[0].m_nCount, 3) << c.szCase;
        EXPECT_EQ(Items(0).m_nMoney, 10) << c.szCase;
    }
    // Matched, the same steps go through without a report.
    Items(1).BeginTradeWithPlayer(0);
    CErrorCapture errors;
    // Ten is exactly what the purse holds, so the whole amount is accepted. The gold and the
    // potion make two entries in the offer.
    CallRoutine("HeroOffer", {Word(0), nGold, 0, 0, 0, 10});
    CallRoutine("HeroOffer", {Word(0), 0, 0, 0, 0, 1});
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(Items(0).m_nMoney, 0);
    EXPECT_EQ(Hero(0).m_Trade.m_aOffer.size(), 2u);
}
