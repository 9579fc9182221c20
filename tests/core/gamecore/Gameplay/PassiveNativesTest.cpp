// The passive objects' natives through a compiled unit: a gate's state as its motion bits tell it, an
// artefact's use event and touch radius cut to their widths, a trap's activation bonuses, and a breakable
// object broken by a hero.
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Trap.h"

using namespace zctest;

namespace {
class PassiveNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1545, 1543, 1542, 1541, 1540, 1597, 1596, 1595, 1594, 1593, 1592, 1550, 1549, 1548, 1404};
    }
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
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
    Native(1545, {nDoor, 1, 1, 0});
    EXPECT_EQ(GateState(nDoor), (std::vector<int32_t>{0, 1, 0, 0})) << "opened at once";
    Native(1545, {nDoor, 0, 1, 0});
    EXPECT_EQ(GateState(nDoor), (std::vector<int32_t>{0, 0, 1, 0})) << "closed at once";

    const struct {
        uint32_t nMotion;
        std::vector<int32_t> arrState;
    } CASES[] = {
        {GATE_OPENING, {1, 0, 0, 0}},
        {GATE_WAIT_OPEN, {1, 0, 0, 0}},
        {GATE_OPEN | GATE_WAIT_CLOSE, {0, 0, 0, 1}},
        {GATE_CLOSING, {0, 0, 0, 1}},
    };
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
    EXPECT_EQ(pPotion->GetTouchRadius(), 40);
    const CStoreable* pDoor = Place("Door", 1500, 1000);
    Native(1593, {W(pDoor), 90});
    EXPECT_EQ(Native(1592, {W(pDoor)}), 0) << "a gate is no artefact";
}

TEST_F(PassiveNatives, ATrapTellsTheBonusesOfItsActivation)
{
    const CTrap* pTrap = Place<CTrap>("SpikeTrap", 1000, 1000);
    ASSERT_NE(pTrap, nullptr);
    EXPECT_EQ(Native(1549, {W(pTrap)}), 0);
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
    Native(1404, {W(pSolid), W(pHero), 6});
    EXPECT_EQ(pHero->GetSleepTurns(), 0) << "an object that cannot break";
    Native(1404, {W(pHero), W(pHero), 6});
    EXPECT_EQ(pHero->GetSleepTurns(), 0) << "no passive object";
    Native(1404, {W(pCrate), W(pHero), 6});
    EXPECT_TRUE(pCrate->GetFlags() & PASSIVE_STATE_REMOVAL);
    EXPECT_EQ(pHero->GetSleepTurns(), 6);
    EXPECT_EQ(pHero->m_pAttachedObject.Get(), pCrate);
    pHero->ReleaseEntity(0);
}
