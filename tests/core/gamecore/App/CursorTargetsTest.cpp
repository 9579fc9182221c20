/*
 * Checks which objects the cursors mark and which cursor each one shows. The tests on a loaded
 * level place objects around a hero and go through PointerTargetCursor and ChooseCursorTargets,
 * while the pick tests hand plain candidates to ChoosePickedTargets and need no level. The pointer
 * target and the aim target are separate slots, and both can be filled at once. A cursor or index
 * of -1 means there is none.
 */
#include "gamecore/App/CursorTargets.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Teleport.h"

#include <gtest/gtest.h>

#include <vector>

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
    // Clearing the flag is enough to make the knight count as a body here; it still stands in the
    // level as a target.
    pBody->SetFlags(pBody->GetFlags() & ~OBJECT_FLAG_ALIVE);
    auto* pGateway = Place("Gateway", 2200, 2000);
    // The order is given rather than worked out, so a row tests only the step from order and
    // target to cursor. ORDER_INTERACT alone leads to three cursors, depending on the target, and
    // a teleport adds its own kind word to the first teleport cursor.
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
        // The odd start value proves that the call writes 0 itself, even in the rows where it
        // returns -1.
        int32_t nValue = -5;
        EXPECT_EQ(PointerTargetCursor(*m_pHero, *c.pTarget, c.nOrder, nValue), c.nCursor) << c.szWhat;
        EXPECT_EQ(nValue, 0) << c.szWhat << ": no rules script, no lock value";
    }
}

// The hovered object is the pointer target only when the hero has an order for it; the hero itself never.
// Choosing is presentation: the shared generator is left as it was.
TEST_F(CursorTargetsTest, TheHoveredObjectIsThePointerTargetWhenTheHeroHasAnOrderForIt)
{
    // A known seed lets the check at the end notice a draw from the shared generator, which would
    // change it.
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
    // Being locked on a target is not enough: the aim target needs the combat target, the
    // aimed-shot state and, as checked further down, a living target.
    EXPECT_EQ(ChooseCursorTargets(m_pHero, nullptr).m_pAimTarget, nullptr) << "not aiming";
    m_pHero->SetActionState(ACTION_STATE_AIMED_SHOT);
    const SCursorTargets targets = ChooseCursorTargets(m_pHero, nullptr);
    EXPECT_EQ(targets.m_pAimTarget, pKnight);
    EXPECT_EQ(targets.m_nAimMarker, CURSOR_SHOT);
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(ChooseCursorTargets(m_pHero, nullptr).m_pAimTarget, nullptr) << "a dead target";
    // Leaves the hero neither aiming nor locked on the knight before the level is torn down.
    m_pHero->SetActionState(0);
    m_pHero->SetCombatTarget(nullptr);
}

// Small scenes of weighed candidates: the slot each one takes by priority, distance and hostility.
TEST(CursorTargetPick, TheAimAndPointerTargetsFollowPriorityDistanceAndHostility)
{
    auto Aim = [](int nKind, int nAngleOff, int nDistance, bool bHostile = false, bool bAngleRequired = false) {
        SPickCandidate c;
        c.nKind = nKind;
        c.nAngleOff = nAngleOff;
        c.nDistance = nDistance;
        c.bHostile = bHostile;
        c.bAngleRequired = bAngleRequired;
        return c;
    };
    // A pointer candidate keeps an order in nKind, where an aim candidate keeps an aim kind;
    // bPointer tells the two apart.
    auto Use = [](int nOrder, int nDistance, bool bLivingCreature) {
        SPickCandidate c;
        c.bPointer = true;
        c.nKind = nOrder;
        c.nDistance = nDistance;
        c.bLivingCreature = bLivingCreature;
        return c;
    };
    // nAim and nPointer are indexes into the scene. For the aim slot a foe beats a friend whatever
    // the kind, then a shot beats a blow, then a small angle beats a large one, and distance
    // decides last. An offset of 16 still counts as within the angle and 17 does not, so the foe
    // at 900 wins over the one at 200. Being outside the angle only lowers a candidate unless
    // bAngleRequired is set: the shot at 40 is taken, the crosshair shot at 20 is not.
    const struct {
        const char* szWhat;
        std::vector<SPickCandidate> scene;
        int nAim, nPointer;
    } cases[] = {
        {"two foes in reach and angle: the nearer",
         {Aim(AIM_KIND_SHOT, 3, 900, true), Aim(AIM_KIND_SHOT, 5, 400, true)}, 1, -1},
        {"outside the angle loses though nearer",
         {Aim(AIM_KIND_SHOT, 17, 200, true), Aim(AIM_KIND_SHOT, 16, 900, true)}, 1, -1},
        {"a shot outranks a blow", {Aim(AIM_KIND_MELEE, 0, 100, true), Aim(AIM_KIND_SHOT, 40, 900, true)}, 1, -1},
        {"a foe takes the slot from a friend of higher priority",
         {Aim(AIM_KIND_SHOT, 0, 100), Aim(AIM_KIND_MELEE, 60, 900, true)}, 1, -1},
        {"while a foe holds it friends are passed over",
         {Aim(AIM_KIND_MELEE, 60, 900, true), Aim(AIM_KIND_SHOT, 0, 100)}, 0, -1},
        {"a crosshair shot counts only within the angle", {Aim(AIM_KIND_SHOT, 20, 100, true, true)}, -1, -1},
        {"no kind: no aim target", {Aim(-1, 0, 100, true)}, -1, -1},
        {"the nearer of two to use", {Use(ORDER_TALK, 500, true), Use(ORDER_USE_PASSIVE, 300, false)}, -1, 1},
        {"a blow at a friend gives way to a creature to talk to",
         {Aim(AIM_KIND_MELEE, 0, 100), Use(ORDER_TALK, 500, true)}, -1, 1},
        {"a blow at a foe stays", {Aim(AIM_KIND_MELEE, 0, 100, true), Use(ORDER_TALK, 500, true)}, 0, 1},
        {"a blow at a friend stays beside a lamp", {Aim(AIM_KIND_MELEE, 0, 100), Use(ORDER_USE_PASSIVE, 500, false)},
         0, 1},
    };
    for (const auto& c : cases) {
        // The choice looks at the whole scene: a friend already picked for a blow is given up when
        // the pointer's pick is a living creature, which leaves nAim at -1.
        const SPickChoice choice = ChoosePickedTargets(c.scene.data(), int(c.scene.size()));
        EXPECT_EQ(choice.nAim, c.nAim) << c.szWhat;
        EXPECT_EQ(choice.nPointer, c.nPointer) << c.szWhat;
    }
}

// The aim target's cursor by its kind: a spell's tells a foe from a friend unless it is being cast.
TEST(CursorTargetPick, TheAimCursorFollowsTheKind)
{
    // Hostility changes the cursor only in the rows of a spell not being cast; a kind of -1 gives
    // no cursor.
    const struct {
        int nKind;
        bool bCasting, bHostile;
        int nCursor;
    } cases[] = {
        {AIM_KIND_MELEE, false, true, CURSOR_MELEE},        {AIM_KIND_SHOT, false, false, CURSOR_SHOT},
        {AIM_KIND_SPELL, true, true, CURSOR_SPELL_CASTING}, {AIM_KIND_SPELL, false, true, CURSOR_SPELL_FOE},
        {AIM_KIND_SPELL, false, false, CURSOR_SPELL_FRIEND}, {-1, false, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AimTargetCursor(c.nKind, c.bCasting, c.bHostile), c.nCursor) << c.nKind;
}

} // namespace
