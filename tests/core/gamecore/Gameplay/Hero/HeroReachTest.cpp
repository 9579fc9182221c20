// What a hero reaches: the storages it may open with the reach each allows (shops, containers, dead
// bodies with loot), the distance tests behind them, and the reach of teleports by their kind.
#include "gamecore/Gameplay/Hero/HeroReach.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeroRulesLevelTest.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"

namespace {

// The five reaches are values of this test's own, which SetUp writes into words 26, 27, 28, 30 and
// 31 of the rules template. No two are equal, so a function that read the wrong word would return
// a number the expectations reject.
constexpr int32_t TRADING_REACH = 200;
constexpr int32_t LOOT_REACH = 150;
constexpr int32_t CONTAINER_REACH = 100;
constexpr int32_t TELEPORT_REACH = 300;
constexpr int32_t USE_REACH = 250;
// Once this flag is set, a dead body counts as a storage only while a loot list of it holds an
// item; without the flag even a body with empty lists counts.
constexpr uint32_t BODY_OPENED = 0x40000;

// One player slot, whose hero the test names.
class COnePlayer : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    // Slots other than 0 answer null, so an object owned by player 3 belongs to nobody this list
    // knows.
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

class HeroReachTest : public CHeroRulesLevelTest {
protected:
    void SetUp() override
    {
        CHeroRulesLevelTest::SetUp();
        // Loading frees the earlier parameters and reads a new set, so it has to come before
        // anything is placed from a template.
        LoadParameters({{26, TRADING_REACH}, {27, LOOT_REACH}, {28, CONTAINER_REACH}, {30, USE_REACH}, {31, TELEPORT_REACH}},
                       [](CParFileWriter& writer, int nGroup) {
                           // Unlike the demo's "Lamp", this passive carries PASSIVE_SWITCHABLE,
                           // the flag that IsUsablePassive is tested for below.
                           AddObjectTemplate(writer, nGroup, "Lantern", CLASS_ID_PASSIVE, "Lamp.vdf",
                                             {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_FLAGS, PASSIVE_SWITCHABLE}});
                           AddObjectTemplate(writer, nGroup, "Waystone", CLASS_ID_TELEPORT, "Stone.vdf",
                                             {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {TELEPORT_WORD_KIND, TELEPORT_KIND_CARRIED}});
                           // These rules need no gold, and 0 stands for no gold template.
                           return 0u;
                       });
        // The hero stands at (1000, 1000), so positions in the tests read as offsets from 1000.
        m_pHero = Place<CHero>("Hero", 1000, 1000);
    }

    CHero* m_pHero = nullptr;
};

} // namespace

TEST_F(HeroReachTest, StoragesAreShopsContainersAndBodiesThatStillHaveLoot)
{
    // The storages stand outside their own reach on purpose: the shop is 300 away with a reach of
    // 200, the chest 400 with 100, the body 300 with 150. GetStorageReach still accepts them,
    // because it tells what the reach is and does not measure the distance.
    auto* pShop = Place<CShopUnit>("Trader", 1300, 1000);
    auto* pChest = Place<CContainer>("Chest", 1000, 1400);
    auto* pBody = Place<CUnit>("Knight", 700, 1000);
    auto* pLiving = Place<CUnit>("Knight", 1000, 700);
    // Clearing the alive flag is enough to make a body here; Die is not called, so nothing else
    // about the unit changes.
    pBody->SetFlags(pBody->GetFlags() & ~OBJECT_FLAG_ALIVE);
    const struct {
        CStoreable* pObject;
        bool bStorage;
        int32_t nReach;
    } cases[] = {
        {pShop, true, TRADING_REACH},
        {pChest, true, CONTAINER_REACH},
        {pBody, true, LOOT_REACH},
        {pLiving, false, 0},
        {m_pHero, false, 0},
        {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        // The start value is neither 0 nor a reach, which proves that a refusal writes 0 too
        // instead of leaving the variable as it was.
        int32_t nReach = -7;
        EXPECT_EQ(GetStorageReach(*m_pHero, c.pObject, false, nReach), c.bStorage) << (c.pObject ? c.pObject->GetParamsId() : 0);
        EXPECT_EQ(nReach, c.nReach);
    }
    // Being a CShopUnit is not enough, since the UNIT_SHOP flag decides whether it trades.
    pShop->SetUnitFlags(pShop->GetUnitFlags() & ~UNIT_SHOP);
    int32_t nReach = 0;
    EXPECT_FALSE(GetStorageReach(*m_pHero, pShop, false, nReach)) << "a shop unit that does not trade";
    // The same chest passed above with false as the third argument; true adds the question to the
    // rules, and nothing in this test grants the permission.
    EXPECT_FALSE(GetStorageReach(*m_pHero, pChest, true, nReach)) << "the rules must let the hero open it";

    pBody->SetFlags(pBody->GetFlags() | BODY_OPENED);
    EXPECT_FALSE(GetStorageReach(*m_pHero, pBody, false, nReach)) << "opened and emptied";
    CInventoryItem potion;
    potion.SetFromTemplate(Id("HealingPotion"), CSStringW(), -1, nullptr, 1, 0, 0);
    pBody->GetLoot(0) = {potion};
    EXPECT_TRUE(GetStorageReach(*m_pHero, pBody, false, nReach));

    // The native writes the reach to the script's variable.
    const auto pOut = std::make_unique<int32_t>(0);
    EXPECT_EQ(CallRoutine("HeroGetStorageReach", {ArenaWord(m_pHero), ArenaWord(pBody), ArenaWord(pOut.get())}), 1u);
    EXPECT_EQ(*pOut, LOOT_REACH);
}

TEST_F(HeroReachTest, StoragesAndTeleportsAreReachedWithinTheirRulesDistance)
{
    auto* pShop = Place<CShopUnit>("Trader", 1000 + TRADING_REACH + 150, 1000);
    EXPECT_FALSE(CanReachStorage(*m_pHero, pShop));
    auto* pNear = Place<CShopUnit>("Trader", 1000, 1000 + TRADING_REACH / 2);
    EXPECT_TRUE(CanReachStorage(*m_pHero, pNear));
    EXPECT_EQ(CallRoutine("HeroCanReachStorage", {ArenaWord(m_pHero), ArenaWord(pNear)}), 1u);

    // The body lies about 2828 from the hero, far beyond LOOT_REACH, and CanReachStorage still
    // accepts it. CanReachStorageAt does measure bodies, as the next test shows.
    auto* pBody = Place<CUnit>("Knight", 3000, 3000);
    pBody->SetFlags(pBody->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_TRUE(CanReachStorage(*m_pHero, pBody)) << "a body is reached from anywhere";

    const struct {
        int x;
        bool bInReach;
    } gates[] = {{1000 + TELEPORT_REACH / 2, true}, {1000 + TELEPORT_REACH * 3, false}};
    for (const auto& g : gates)
        EXPECT_EQ(IsTeleportInReach(Place("Gateway", g.x, 1000), *m_pHero), g.bInReach) << g.x;
    // The shop is only 100 away, well inside TELEPORT_REACH, so its kind alone causes the refusal.
    EXPECT_FALSE(IsTeleportInReach(pNear, *m_pHero)) << "no teleport";
}

TEST_F(HeroReachTest, TheOrderChoiceMeasuresAStorageAsIfItStoodAtThePosition)
{
    auto* pShop = Place<CShopUnit>("Trader", 1000 + TRADING_REACH * 3, 1000);
    const struct {
        // The limit is inclusive: x = 1200 is exactly 200 from the hero and passes, 1201 fails.
        // The last case is the shop's real place, 600 away.
        int x;
        bool bReached;
    } cases[] = {{1000 + TRADING_REACH, true}, {1000 + TRADING_REACH + 1, false}, {1000 + TRADING_REACH * 3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CanReachStorageAt(*m_pHero, pShop, {c.x, 1000, GROUND}), c.bReached) << c.x;
    // The position given is the hero's own, so distance cannot be the cause of this refusal.
    EXPECT_FALSE(CanReachStorageAt(*m_pHero, Place<CUnit>("Knight", 1000, 1100), {1000, 1000, GROUND})) << "no storage";

    auto* pBody = Place<CUnit>("Knight", 3000, 3000);
    pBody->SetFlags(pBody->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_FALSE(CanReachStorageAt(*m_pHero, pBody, pBody->GetPosition())) << "a body is measured too";
    EXPECT_TRUE(CanReachStorageAt(*m_pHero, pBody, {1000, 1000 + LOOT_REACH, GROUND}));
}

TEST_F(HeroReachTest, ASwitchablePassiveWithinUseReachIsSwitchedOnAndOff)
{
    auto* pLantern = Place<CPassive>("Lantern", 1000 + USE_REACH / 2, 1000);
    auto* pFar = Place<CPassive>("Lantern", 1000 + USE_REACH * 3, 1000);
    EXPECT_TRUE(IsUsablePassive(*m_pHero, pLantern));
    EXPECT_FALSE(IsUsablePassive(*m_pHero, Place("Lamp", 1000, 1100))) << "a lamp nobody switches";
    // One native does both switches: the first call sets the manual-on flag, the second clears it
    // and sets manual-off.
    CallRoutine("HeroUsePassive", {ArenaWord(m_pHero), ArenaWord(pLantern)});
    EXPECT_TRUE(pLantern->HasFlag(PASSIVE_STATE_MANUAL_ON));
    CallRoutine("HeroUsePassive", {ArenaWord(m_pHero), ArenaWord(pLantern)});
    EXPECT_FALSE(pLantern->HasFlag(PASSIVE_STATE_MANUAL_ON));
    EXPECT_TRUE(pLantern->HasFlag(PASSIVE_STATE_MANUAL_OFF));
    // The native tests the distance itself; this lantern is 750 away with a use reach of 250.
    CallRoutine("HeroUsePassive", {ArenaWord(m_pHero), ArenaWord(pFar)});
    EXPECT_FALSE(pFar->HasFlag(PASSIVE_STATE_MANUAL_ON)) << "out of reach";
}

TEST_F(HeroReachTest, AUnitIsTalkedToWithinItsOwnTalkDistanceWhenItHasATalkScript)
{
    constexpr int16_t TALK_DISTANCE = 180;
    // The two units sit on either side of the inclusive limit, at 180 and 181.
    auto* pNear = Place<CUnit>("Knight", 1000 + TALK_DISTANCE, 1000);
    auto* pFar = Place<CUnit>("Knight", 1000, 1000 + TALK_DISTANCE + 1);
    auto* pSilent = Place<CUnit>("Knight", 1000, 1100);
    auto* pDead = Place<CUnit>("Knight", 900, 1000);
    for (CUnit* pUnit : {pNear, pFar, pDead})
        pUnit->SetTalk(3, 7, TALK_DISTANCE);
    // This unit is 100 away and has a talk script, so only its death keeps it from being talked
    // to.
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);
    const struct {
        CStoreable* pObject;
        uint32_t nInReach;
    } cases[] = {{pNear, 1}, {pFar, 0}, {pSilent, 0}, {pDead, 0}, {Place<CShopUnit>("Trader", 1100, 1000), 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CallRoutine("HeroIsInTalkReach", {ArenaWord(m_pHero), ArenaWord(c.pObject)}), c.nInReach)
            << (c.pObject ? c.pObject->GetPosition().y : 0);
    EXPECT_EQ(CallRoutine("HeroIsInTalkReach", {ArenaWord(pNear), ArenaWord(m_pHero)}), 0u) << "not a hero";
}

TEST_F(HeroReachTest, TheHeroWaitingInItsOwnOpenPortalIsSentToTheTeleportItChose)
{
    COnePlayer players;
    players.m_pHero = m_pHero;
    SetGamePlayers(&players);
    auto* pOwn = Place<CTeleport>("Waystone", 1100, 1000);
    auto* pStranger = Place<CTeleport>("Waystone", 900, 1000);
    auto* pTarget = Place<CTeleport>("Waystone", 3000, 3000);
    // Player 0 is the slot that holds the hero, which makes this portal the hero's own.
    pOwn->SetOwnerPlayer(0);
    pStranger->SetOwnerPlayer(3);
    for (CTeleport* pPortal : {pOwn, pStranger})
        pPortal->SetPortalState(-1, -1, true, false, nullptr, -1, -1);
    pTarget->SetPortalState(-1, -1, false, true, nullptr, -1, -1);
    ASSERT_EQ(pOwn->GetState(), TELEPORT_STATE_PORTAL_OPEN);
    ASSERT_TRUE(pOwn->Enter(m_pHero));

    // The hero passes itself as the chosen object; as it is no teleport, the portal must stay open
    // and unlinked.
    CallRoutine("HeroLinkOwnTeleport", {ArenaWord(m_pHero), ArenaWord(m_pHero)});
    EXPECT_EQ(pOwn->GetState(), TELEPORT_STATE_PORTAL_OPEN) << "no teleport chosen";
    CallRoutine("HeroLinkOwnTeleport", {ArenaWord(m_pHero), ArenaWord(pTarget)});
    EXPECT_EQ(pOwn->GetState(), TELEPORT_STATE_PORTAL_CHOSEN);
    EXPECT_EQ(pOwn->GetTargetTeleport(), pTarget);
    EXPECT_EQ(pStranger->GetState(), TELEPORT_STATE_PORTAL_OPEN) << "another player's portal";
    // The player list is a local of this test, so the global pointer must be cleared before it
    // goes out of scope.
    SetGamePlayers(nullptr);
}

// The shot reach is the longest shot of a bow in hand (3000 for the demo's longbow); a sword, or no
// weapon, shoots nothing. Only live units of the hero's level within it are in reach.
TEST_F(HeroReachTest, TheShotReachIsTheLongestShotOfTheWeaponInHand)
{
    // The distances are 2500 and 3090, one on each side of the longbow's 3000.
    auto* pNear = Place<CUnit>("Knight", 1000, 3500);
    auto* pFar = Place<CUnit>("Knight", 1000, 4090);
    auto* pChest = Place("Chest", 1000, 1500);
    EXPECT_EQ(GetShotReach(*m_pHero), 0) << "no weapon";
    EXPECT_FALSE(IsInShotReach(*m_pHero, pNear));
    m_pHero->GetStats().m_nCarryCapacity = 1000;
    CHeroItems& items = m_pHero->GetHeroItems();
    int32_t nEntry = 1;
    for (const char* szWeapon : {"Sword", "Longbow"}) {
        uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(GetUpdateIdByName(szWeapon), block, nEntry++, 0, 0);
        items.m_aInventory.push_back(item);
        // The index is taken from the list's size after the push, so it names the new item
        // whatever the list already held.
        items.EquipItem(false, static_cast<int>(items.m_aInventory.size()) - 1, 0, false);
        const bool bBow = std::string(szWeapon) == "Longbow";
        EXPECT_EQ(GetShotReach(*m_pHero), bBow ? 3000 : 0) << szWeapon;
        EXPECT_EQ(IsInShotReach(*m_pHero, pNear), bBow) << szWeapon;
        EXPECT_FALSE(IsInShotReach(*m_pHero, pFar)) << szWeapon << ": beyond the longest shot";
        // The chest is 500 away, within the bow's range, and is refused for not being a unit.
        EXPECT_FALSE(IsInShotReach(*m_pHero, pChest)) << szWeapon << ": no unit";
        pNear->SetFlags(pNear->GetFlags() & ~OBJECT_FLAG_ALIVE);
        EXPECT_FALSE(IsInShotReach(*m_pHero, pNear)) << szWeapon << ": a dead unit";
        // The knight must live again before the next pass, or the longbow's check on it would
        // fail.
        pNear->SetFlags(pNear->GetFlags() | OBJECT_FLAG_ALIVE);
    }
}
