// The passive objects' natives through a compiled unit: a gate's state as its motion bits tell it, an
// artefact's use event and touch radius cut to their widths, a trap's activation bonuses, scripted
// passive runs, a building's parts and gates, a teleport's switch and destination, locks, and a
// breakable object broken by a hero.
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/RollingStone.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Trap.h"

#include <string>

using namespace zctest;

namespace {
// Each test places objects in a test world, calls natives by index through Native and compares the
// answers with the objects' own state. Most tests also pass an object of the wrong kind, for which
// a native must answer 0 or change nothing.
class PassiveNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // The indexes that the tests call through Native are listed here; a test that uses another
        // one has to add it.
        return {1545, 1543, 1542, 1541, 1540, 1597, 1596, 1595, 1594, 1593, 1592, 1550, 1549, 1548, 1537, 1536,
                1535, 1534, 1462, 1461, 1473, 1472, 1471, 1470, 1469, 1468, 1467, 1466, 1465, 1478, 1480, 1479, 1483,
                1485, 1477, 2275, 2274, 2273, 1435, 1434, 1433, 1590, 1591, 1530, 1404, 1588, 1589};
    }
    // A passive that opens by hand, a chest with a lock of level 3 and key bits 0x30, and a crate a hero can
    // break.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Shutter", CLASS_ID_PASSIVE, "Lamp.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_FLAGS, PASSIVE_SWITCHABLE}});
        // The lock comes entirely from the template, so the lock test can read level, keys and
        // state from a chest that no native has touched.
        AddObjectTemplate(writer, nGroup, "StrongBox", CLASS_ID_CONTAINER, "Chest.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {PASSIVE_WORD_FLAGS, PASSIVE_LOCKED}, {31, 3}, {32, 0x30}});
        AddObjectTemplate(writer, nGroup, "BreakableCrate", CLASS_ID_PASSIVE, "Crate.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PASSIVE_WORD_FLAGS, static_cast<int32_t>(PASSIVE_BREAKABLE)}});
    }
    // The four state answers: opening, open, closed at rest, closing.
    std::vector<int32_t> GateState(uint32_t nGate)
    {
        return {Native(1543, {nGate}), Native(1542, {nGate}), Native(1541, {nGate}), Native(1540, {nGate})};
    }
};
}  // namespace

TEST_F(PassiveNatives, AGateTellsItsStateFromItsMotion)
{
    CGate* pDoor = Place<CGate>("Door", 1000, 1000);
    ASSERT_NE(pDoor, nullptr);
    const uint32_t nDoor = W(pDoor);
    EXPECT_EQ(GateState(nDoor), (std::vector<int32_t>{0, 0, 1, 0})) << "closed at rest";
    // The second word is the wished state and the third skips the motion, so the gate goes
    // straight from one resting state to the other without passing through opening or closing.
    Native(1545, {nDoor, 1, 1, 0});
    EXPECT_EQ(GateState(nDoor), (std::vector<int32_t>{0, 1, 0, 0})) << "opened at once";
    Native(1545, {nDoor, 0, 1, 0});
    EXPECT_EQ(GateState(nDoor), (std::vector<int32_t>{0, 0, 1, 0})) << "closed at once";

    // A gate waiting to move already answers as moving. That holds even with GATE_OPEN set:
    // together with GATE_WAIT_CLOSE the answer is closing and no longer open.
    const struct {
        uint32_t nMotion;
        std::vector<int32_t> arrState;
    } CASES[] = {
        {GATE_OPENING, {1, 0, 0, 0}},
        {GATE_WAIT_OPEN, {1, 0, 0, 0}},
        {GATE_OPEN | GATE_WAIT_CLOSE, {0, 0, 0, 1}},
        {GATE_CLOSING, {0, 0, 0, 1}},
    };
    // SetFlags replaces the whole word, so the other flags are kept aside and combined with one
    // motion at a time. The same value puts the door back to rest after the loop.
    const uint32_t nRest = pDoor->GetFlags() & ~GATE_MOTION_BITS;
    for (const auto& c : CASES) {
        pDoor->SetFlags(nRest | c.nMotion);
        EXPECT_EQ(GateState(nDoor), c.arrState) << std::hex << c.nMotion;
    }
    pDoor->SetFlags(nRest);
    const CStoreable* pCoin = Place("Coin", 1200, 1000);
    EXPECT_EQ(GateState(W(pCoin)), (std::vector<int32_t>{0, 0, 0, 0})) << "no gate";
}

TEST_F(PassiveNatives, AnArtefactKeepsItsUseEventAndTouchRadiusInTheirWidths)
{
    const CArtefact* pPotion = Place<CArtefact>("HealingPotion", 1000, 1000);
    ASSERT_NE(pPotion, nullptr);
    // Both values are stored in 16 bits but read back differently. The use event is signed, so
    // 0x12345 loses its top digit and becomes 0x2345 while -2 survives; a radius of 70000 wraps to
    // 4464.
    const struct {
        int nSet, nGet;
        int32_t nValue, nRead;
    } CASES[] = {
        {1597, 1596, 0x12345, 0x2345}, {1597, 1596, -2, -2}, {1595, 1594, 77, 77},
        {1593, 1592, 70000, 70000 - 65536}, {1593, 1592, 40, 40},
    };
    for (const auto& c : CASES) {
        Native(c.nSet, {W(pPotion), U(c.nValue)});
        EXPECT_EQ(Native(c.nGet, {W(pPotion)}), c.nRead) << c.nSet << " " << c.nValue;
    }
    // The last case of the table wrote 40, so the object's own getter must agree with the native;
    // reordering the cases would change this value.
    EXPECT_EQ(pPotion->GetTouchRadius(), 40);
    const CStoreable* pDoor = Place("Door", 1500, 1000);
    // Writing a radius to a gate has to be ignored, not stored somewhere in the gate.
    Native(1593, {W(pDoor), 90});
    EXPECT_EQ(Native(1592, {W(pDoor)}), 0) << "a gate is no artefact";
}

TEST_F(PassiveNatives, ATrapTellsTheBonusesOfItsActivation)
{
    const CTrap* pTrap = Place<CTrap>("SpikeTrap", 1000, 1000);
    ASSERT_NE(pTrap, nullptr);
    // A trap that was never activated has no bonus yet.
    EXPECT_EQ(Native(1549, {W(pTrap)}), 0);
    // The last two words are the bonuses; 1549 returns the first of them and 1548 the second, with
    // its sign kept.
    Native(1550, {W(pTrap), 0, 25, U(-3)});
    EXPECT_EQ(Native(1549, {W(pTrap)}), 25);
    EXPECT_EQ(Native(1548, {W(pTrap)}), -3) << "read signed";
    const CStoreable* pCoin = Place("Coin", 1200, 1000);
    EXPECT_EQ(Native(1549, {W(pCoin)}), 0) << "no trap";
}

// Breaking starts the object's removal countdown; the hero that broke it is held by it for those turns.
TEST_F(PassiveNatives, AHeroBreakingAnObjectIsHeldByItForTheTurnsGiven)
{
    CPassive* pCrate = Place<CPassive>("BreakableCrate", 1000, 1000);
    CPassive* pSolid = Place<CPassive>("Crate", 1400, 1000);
    CHero* pHero = Place<CHero>("Hero", 1100, 1000);
    ASSERT_NE(pCrate, nullptr);
    ASSERT_NE(pHero, nullptr);
    // The two refused calls come first, while the hero's sleep turns are still 0; after the
    // successful call a wrongly accepted one could no longer be told apart.
    Native(1404, {W(pSolid), W(pHero), 6});
    EXPECT_EQ(pHero->GetSleepTurns(), 0) << "an object that cannot break";
    Native(1404, {W(pHero), W(pHero), 6});
    EXPECT_EQ(pHero->GetSleepTurns(), 0) << "no passive object";
    Native(1404, {W(pCrate), W(pHero), 6});
    // A successful break shows on both sides: the crate is marked for removal, and the hero sleeps
    // for the 6 turns given and is attached to the crate.
    EXPECT_TRUE(pCrate->GetFlags() & PASSIVE_STATE_REMOVAL);
    EXPECT_EQ(pHero->GetSleepTurns(), 6);
    EXPECT_EQ(pHero->m_pAttachedObject.Get(), pCrate);
    pHero->ReleaseEntity(0);
}

TEST_F(PassiveNatives, ScriptedRunsSetTheirRunModeAndAStateShowsAtOnce)
{
    CPassive* pCrate = Place<CPassive>("Crate", 1000, 1000);
    ASSERT_NE(pCrate, nullptr);
    const uint32_t nCrate = W(pCrate);
    Native(1537, {nCrate, 0, 5});
    // Both mode bits are masked so that the comparison also proves the other one clear. A looping
    // run started after a single one has to replace its mode, not add to it.
    EXPECT_EQ(pCrate->GetFlags() & (PASSIVE_STATE_ANIM_ONCE | PASSIVE_STATE_ANIM_LOOP), PASSIVE_STATE_ANIM_ONCE);
    Native(1536, {nCrate, 2, 6});
    EXPECT_EQ(pCrate->GetFlags() & (PASSIVE_STATE_ANIM_ONCE | PASSIVE_STATE_ANIM_LOOP), PASSIVE_STATE_ANIM_LOOP);
    Native(1535, {nCrate});
    EXPECT_FALSE(pCrate->HasFlag(PASSIVE_STATE_ANIM_LOOP));
    Native(1534, {nCrate, 4});
    // A single state is a run whose start and end are the same, here 4, with no frames left to
    // play.
    EXPECT_EQ(pCrate->GetAnimFrom(), 4);
    EXPECT_EQ(pCrate->GetAnimTo(), 4);
    EXPECT_EQ(pCrate->GetAnimFrames(), 0) << "shown at once, nothing left to run";

    // Only a passive whose params allow it opens by hand.
    CPassive* pShutter = Place<CPassive>("Shutter", 1500, 1000);
    ASSERT_NE(pShutter, nullptr);
    EXPECT_EQ(Native(1461, {W(pShutter)}), 0);
    Native(1462, {W(pShutter), 1});
    EXPECT_EQ(Native(1461, {W(pShutter)}), 1);
    Native(1462, {W(pShutter), 0});
    EXPECT_EQ(Native(1461, {W(pShutter)}), 0);
    // The call is ignored for a template without PASSIVE_SWITCHABLE: neither the native's answer
    // nor the flag in the object changes.
    Native(1462, {nCrate, 1});
    EXPECT_EQ(Native(1461, {nCrate}), 0) << "a crate is not switchable";
    EXPECT_FALSE(pCrate->HasFlag(PASSIVE_STATE_MANUAL_ON));
}

TEST_F(PassiveNatives, AHouseAnswersForTheUnitsInsideAndItsBuilding)
{
    CHouse* pHouse = Place<CHouse>("House", 1000, 1000);
    CUnitBase* pInside = Place<CUnitBase>("Knight", 1000, 1000);
    CUnitBase* pOutside = Place<CUnitBase>("Knight", 3000, 3000);
    ASSERT_TRUE(pHouse && pInside && pOutside);
    // A unit standing in a house holds a link to its building.
    pInside->SetLinkedObject(pHouse);

    // Three questions rest on the same link: 1473 whether the unit is in a house, 1471 which one
    // it is, and 1472 whether it is this particular one.
    EXPECT_EQ(Native(1473, {W(pInside)}), 1);
    EXPECT_EQ(Native(1473, {W(pOutside)}), 0);
    EXPECT_EQ(U(Native(1471, {W(pInside)})), W(pHouse));
    EXPECT_EQ(Native(1472, {W(pInside), W(pHouse)}), 1);
    EXPECT_EQ(Native(1472, {W(pOutside), W(pHouse)}), 0);
    EXPECT_EQ(Native(1470, {W(pHouse)}), 0) << "a building of one house links to none";
    // With a nonzero second word the house answers with itself when there is no linked building;
    // with 0 the answer stays 0.
    EXPECT_EQ(U(Native(1469, {W(pHouse), 1})), W(pHouse)) << "or itself";
    EXPECT_EQ(Native(1469, {W(pHouse), 0}), 0);
    EXPECT_EQ(Native(1466, {W(pHouse)}), 0);
    EXPECT_EQ(Native(1465, {W(pHouse), 0}), 0);
    EXPECT_EQ(Native(1468, {W(pHouse)}), 0);
    EXPECT_EQ(Native(1467, {W(pHouse), 0}), 0);
    EXPECT_EQ(Native(1468, {W(pInside)}), 0) << "a unit is no house";
    pInside->SetLinkedObject(nullptr);
}

TEST_F(PassiveNatives, ATeleportIsSwitchedAndTellsItsDestination)
{
    CTeleport* pGateway = Place<CTeleport>("Gateway", 1000, 1000);
    CTeleport* pOther = Place<CTeleport>("Gateway", 3000, 1000);
    ASSERT_TRUE(pGateway && pOther);
    const uint32_t nGateway = W(pGateway);
    Native(1478, {nGateway, 1});
    // The flag on the object and the answer of 1477 are compared after each switch, so setter and
    // getter cannot be wrong in the same way unnoticed.
    EXPECT_TRUE(pGateway->HasFlag(TELEPORT_ON));
    EXPECT_EQ(Native(1477, {nGateway}), 1);
    Native(1478, {nGateway, 0});
    EXPECT_FALSE(pGateway->HasFlag(TELEPORT_ON));
    EXPECT_EQ(Native(1477, {nGateway}), 0);
    EXPECT_EQ(Native(1477, {W(Place("Crate", 1500, 1500))}), 0) << "a crate is no teleport";
    EXPECT_EQ(Native(1483, {nGateway}), 0);
    // 1485 sets the destination and 1483 tells whether there is one.
    Native(1485, {nGateway, W(pOther)});
    EXPECT_EQ(Native(1483, {nGateway}), 1);
    // Naming the teleport itself also discards the destination set before, so this serves to clear
    // it.
    Native(1485, {nGateway, nGateway});
    EXPECT_EQ(Native(1483, {nGateway}), 0) << "itself is no destination";
    // The portal state is set directly in the flags, keeping the others, because only the two
    // state answers are of interest: 1480 reports this state and 1479 does not.
    pGateway->SetFlags(pGateway->GetFlags() | TELEPORT_PORTAL_OPEN);
    EXPECT_EQ(Native(1480, {nGateway}), 1);
    EXPECT_EQ(Native(1479, {nGateway}), 0);
}

TEST_F(PassiveNatives, LocksTellTheirLevelKeysAndState)
{
    CGate* pDoor = Place<CGate>("Door", 1000, 1000);
    CContainer* pBox = Place<CContainer>("StrongBox", 2000, 1000);
    const CStoreable* pCoin = Place("Coin", 2500, 1000);
    ASSERT_TRUE(pDoor && pBox && pCoin);
    EXPECT_EQ(Native(1433, {W(pDoor)}), 0);
    // 2275 locks with 1 and unlocks with 0, and 1433 reads the state back.
    Native(2275, {W(pDoor), 1});
    EXPECT_TRUE(pDoor->IsLocked());
    EXPECT_EQ(Native(1433, {W(pDoor)}), 1);
    Native(2275, {W(pDoor), 0});
    EXPECT_EQ(Native(1433, {W(pDoor)}), 0);
    // 2274 sets a flag of its own, GATE_UNLOCKED, which is checked apart from the lock state
    // above.
    Native(2274, {W(pDoor), 1});
    EXPECT_TRUE(pDoor->HasFlag(GATE_UNLOCKED));

    // The box is locked by its template's flag, and its level 3 and key bits 0x30 come back just
    // as AddTemplates wrote them.
    EXPECT_EQ(Native(1433, {W(pBox)}), 1);
    EXPECT_EQ(Native(1435, {W(pBox)}), 3);
    EXPECT_EQ(Native(1434, {W(pBox)}), 0x30);
    for (const int nIndex : {1433, 1434, 1435})
        EXPECT_EQ(Native(nIndex, {W(pCoin)}), 0) << nIndex << ": a coin has no lock";
}

TEST_F(PassiveNatives, ASumOfGoldKeepsItsAmountAndAStoneIsSetGoing)
{
    const CStoreable* pPouch = Place("GoldPouch", 1000, 1000);
    const CStoreable* pPotion = Place("HealingPotion", 1200, 1000);
    ASSERT_TRUE(pPouch && pPotion);
    Native(1591, {W(pPouch), 250});
    EXPECT_EQ(Native(1590, {W(pPouch)}), 250);
    // Setting an amount on an object that is no gold must leave nothing behind for 1590 to read.
    Native(1591, {W(pPotion), 250});
    EXPECT_EQ(Native(1590, {W(pPotion)}), 0) << "a potion carries no gold";

    CRollingStone* pStone = Place<CRollingStone>("Boulder", 2000, 2000);
    ASSERT_NE(pStone, nullptr);
    // Starting the pouch must not set the nearby stone going; only the call with the stone itself
    // does.
    Native(1530, {W(pPouch)});
    EXPECT_FALSE(pStone->IsRolling());
    Native(1530, {W(pStone)});
    EXPECT_TRUE(pStone->IsRolling()) << "set going";
}

TEST_F(PassiveNatives, ADroppedEquipmentArtefactNamesItsItemAndHandsOutItsBlock)
{
    auto* pLying = Place<CEquipmentArtefact>("SwordArtefact", 1000, 1000);
    const CStoreable* pCoin = Place("Coin", 1200, 1000);
    ASSERT_TRUE(pLying && pCoin);
    // The native answers with the address of a text in a 32-bit word, which is widened to pointer
    // size before the cast. The text is copied at once, so later calls cannot change a name
    // already read.
    const auto Name = [&](uint32_t nObject) {
        return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(U(Native(1588, {nObject})))));
    };
    uint8_t aBlock[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    // One marked byte is enough to recognise this block when the native hands it out again.
    aBlock[7] = 0x5A;
    // The cases run in order on the same artefact. The first has no item and reads the artefact as
    // it was placed, so it must stay in front. The potion follows the Sword to show that an item
    // that is no equipment leaves no block, not even the previous one.
    const struct {
        const char* szItem;
        const char* szName;
        bool bBlock;
    } CASES[] = {{nullptr, "", false}, {"Sword", "Sword", true}, {"HealingPotion", "HealingPotion", false}};
    for (const auto& c : CASES) {
        if (c.szItem)
            pLying->SetFromItem(pLying->GetParamsId(), GetUpdateIdByName(c.szItem), aBlock);
        EXPECT_EQ(Name(W(pLying)), c.szName);
        const auto nBlock = U(Native(1589, {W(pLying)}));
        EXPECT_EQ(nBlock, c.bBlock ? W(pLying->GetEquipmentBlock()) : 0u) << (c.szItem ? c.szItem : "no item");
        if (c.bBlock) {
            // The word is used as an address to reach the bytes themselves, which shows that the
            // block passed to SetFromItem arrived with its content.
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(nBlock))[7], 0x5A);
        }
    }
    EXPECT_EQ(Name(W(pCoin)), "") << "a coin is no equipment artefact";
    EXPECT_EQ(Native(1589, {W(pCoin)}), 0);
    // Even for no object the native must return a readable empty text, since Name builds a string
    // from the address without checking it for null.
    EXPECT_EQ(Name(0), "");
}
