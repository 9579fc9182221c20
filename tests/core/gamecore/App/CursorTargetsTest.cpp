#include "gamecore/App/CursorTargets.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Teleport.h"

#include <gtest/gtest.h>

namespace {

class CursorTargetsTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        m_pHero = Place<CHero>("Hero", 2000, 2000);
    }
    CHero* m_pHero = nullptr;
};

// Each order the hero would give shows its own cursor; storages by what they hold.
TEST_F(CursorTargetsTest, TheHerosOrderOnTheTargetChoosesItsCursor)
{
    auto* pBody = Place<CUnit>("Knight", 2100, 2000);
    pBody->SetFlags(pBody->GetFlags() & ~OBJECT_FLAG_ALIVE);
    auto* pGateway = Place("Gateway", 2200, 2000);
    const struct {
        const char* szWhat;
        CStoreable* pTarget;
        int nOrder;
        int nCursor;
    } cases[] = {
        {"mount", Place("Horse", 2000, 2100), COMMAND_MOUNT, CURSOR_MOUNT},
        {"gate", Place("Door", 2000, 2200), COMMAND_GATE, CURSOR_GATE},
        {"shop", Place("Trader", 2000, 1900), ORDER_INTERACT, CURSOR_SHOP},
        {"a body without loot", pBody, ORDER_INTERACT, CURSOR_LOOT_EMPTY},
        {"a chest without a lock its players have not opened", Place("Chest", 1900, 2000), ORDER_INTERACT,
         CURSOR_LOOT_DENIED},
        {"a lamp has no lock and is no container", Place("Lamp", 1900, 2100), ORDER_INTERACT, CURSOR_LOOT_DENIED},
        {"pick up", Place("Coin", 1800, 2000), ORDER_PICK_UP, CURSOR_PICK_UP},
        {"pick up over the limit", Place("Coin", 1800, 2000), ORDER_PICK_UP_FORCED, CURSOR_PICK_UP_FORCED},
        {"use", Place("Lamp", 1700, 2000), ORDER_USE_PASSIVE, CURSOR_USE},
        {"talk", Place("Knight", 1600, 2000), ORDER_TALK, CURSOR_TALK},
        {"teleport", pGateway, ORDER_USE_TELEPORT,
         CURSOR_TELEPORT_FIRST + int(pGateway->GetParamsWord(TELEPORT_WORD_KIND))},
        {"teleport order on something else", pBody, ORDER_USE_TELEPORT, -1},
        {"an attack", pBody, 28, -1},
    };
    for (const auto& c : cases) {
        int32_t nValue = -5;
        EXPECT_EQ(PointerTargetCursor(*m_pHero, *c.pTarget, c.nOrder, nValue), c.nCursor) << c.szWhat;
        EXPECT_EQ(nValue, 0) << c.szWhat << ": no rules script, no lock value";
    }
}

// The hovered object is the pointer target only when the hero has an order for it; the hero itself never.
// Choosing is presentation: the shared generator is left as it was.
TEST_F(CursorTargetsTest, TheHoveredObjectIsThePointerTargetWhenTheHeroHasAnOrderForIt)
{
    s_nGameRandomSeed = 1234;
    // The demo door opens from where it stands (reach 0).
    CStoreable* pDoor = Place("Door", 2000, 2000);
    const struct {
        const char* szWhat;
        CHero* pHero;
        CStoreable* pHovered;
        CStoreable* pTarget;
        int nMarker;
    } cases[] = {
        {"a door at hand", m_pHero, pDoor, pDoor, CURSOR_GATE},
        {"a door far away", m_pHero, Place("Door", 6000, 6000), nullptr, -1},
        {"the hero itself", m_pHero, m_pHero, nullptr, -1},
        {"nothing hovered", m_pHero, nullptr, nullptr, -1},
        {"no hero", nullptr, pDoor, nullptr, -1},
    };
    for (const auto& c : cases) {
        const SCursorTargets targets = ChooseCursorTargets(c.pHero, c.pHovered);
        EXPECT_EQ(targets.m_pPointerTarget, c.pTarget) << c.szWhat;
        EXPECT_EQ(targets.m_nPointerMarker, c.nMarker) << c.szWhat;
        EXPECT_EQ(targets.m_pAimTarget, nullptr) << c.szWhat;
    }
    EXPECT_EQ(s_nGameRandomSeed, 1234);
}

// A shot locked on a target while the hero aims makes that target the aim target with the shot's cursor.
TEST_F(CursorTargetsTest, TheTargetOfTheHerosAimedShotIsTheAimTarget)
{
    auto* pKnight = Place<CUnit>("Knight", 2000, 2400);
    m_pHero->SetCombatTarget(pKnight);
    EXPECT_EQ(ChooseCursorTargets(m_pHero, nullptr).m_pAimTarget, nullptr) << "not aiming";
    m_pHero->SetActionState(ACTION_STATE_AIMED_SHOT);
    const SCursorTargets targets = ChooseCursorTargets(m_pHero, nullptr);
    EXPECT_EQ(targets.m_pAimTarget, pKnight);
    EXPECT_EQ(targets.m_nAimMarker, CURSOR_SHOT);
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(ChooseCursorTargets(m_pHero, nullptr).m_pAimTarget, nullptr) << "a dead target";
    m_pHero->SetActionState(0);
    m_pHero->SetCombatTarget(nullptr);
}

} // namespace
