#include "gamecore/App/Input/CursorTargets.h"

#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Graph/HeroCamera.h"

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
        {"another player's hero", Place("Hero", 2300, 2300), ORDER_TRADE_INVITATION, CURSOR_PLAYER},
        {"another player's menu", Place("Hero", 2300, 2400), ORDER_PLAYER_MENU, CURSOR_PLAYER},
    };
    for (const auto& c : cases) {
        int32_t nValue = -5;
        EXPECT_EQ(PointerTargetCursor(*m_pHero, *c.pTarget, c.nOrder, nValue), c.nCursor) << c.szWhat;
        EXPECT_EQ(nValue, 0) << c.szWhat << ": no rules script, no lock value";
    }
}

// The hovered object is the pointer target only when the hero has an order for it; the hero itself never.
// Nothing is on screen here, so the hovered object is all the picking has. Choosing is presentation: the
// shared generator is left as it was.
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
        SPickView view;
        FillHeroAim(*m_pHero, view);
        const SCursorTargets targets = PickCursorTargets(c.pHero, view, c.pHovered);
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
    auto Pick = [this] {
        SPickView view;
        FillHeroAim(*m_pHero, view);
        view.isOnScreen = [](const CSPoint3D&) { return true; };
        return PickCursorTargets(m_pHero, view, nullptr);
    };
    EXPECT_NE(Pick().m_nAimKind, AIM_KIND_SHOT) << "not aiming";
    m_pHero->SetActionState(ACTION_STATE_AIMED_SHOT);
    EXPECT_EQ(Pick().m_pAimTarget, nullptr) << "aiming before the bow is held: nothing is locked";
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_BOW_HELD);
    const SCursorTargets targets = Pick();
    EXPECT_EQ(targets.m_pAimTarget, pKnight);
    EXPECT_EQ(targets.m_nAimMarker, CURSOR_SHOT);
    pKnight->SetFlags(pKnight->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(Pick().m_pAimTarget, nullptr) << "a dead target";
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_AIM_FREE);
    EXPECT_EQ(Pick().m_pAimTarget, nullptr) << "an aim that does not follow the target locks nothing";
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() & ~(UNIT_BOW_HELD | UNIT_AIM_FREE));
    m_pHero->SetActionState(0);
    m_pHero->SetCombatTarget(nullptr);
}

// Talking to another player's hero shows the cursor of its team; anyone else the plain talk cursor.
TEST_F(CursorTargetsTest, TheTalkCursorTellsTheTeamOfAnotherPlayersHero)
{
    auto* pOther = Place<CHero>("Hero", 2300, 2300);
    auto* pKnight = Place<CUnit>("Knight", 2100, 2000);
    const struct {
        CStoreable* pTarget;
        int32_t nTeam;
        int nCursor;
    } cases[] = {
        {pOther, -1, CURSOR_TALK}, {pOther, 0, CURSOR_TALK}, {pOther, 5, CURSOR_TALK + 5},
        {pOther, 7, CURSOR_TALK + 7}, {pOther, 12, CURSOR_TALK + 7}, {pKnight, 0, CURSOR_TALK},
    };
    for (const auto& c : cases) {
        pOther->m_nTeam = c.nTeam;
        int32_t nValue = -1;
        EXPECT_EQ(PointerTargetCursor(*m_pHero, *c.pTarget, ORDER_TALK, nValue), c.nCursor) << c.nTeam;
    }
}

// The picking looks at the middle of an object's body boxes, turned as the object stands: the demo door's
// leaf and the room it swings into reach 184 units to its south, and only boxes that outline a body
// count (the house's floor area does not).
TEST_F(CursorTargetsTest, TheAimPointIsTheMiddleOfTheBodyBoxesTurnedWithTheObject)
{
    const struct {
        const char* szParams;
        uint8_t nYaw;
        CSPoint3D offset;
    } cases[] = {
        {"Door", 0, {0, -92, 80}},
        {"Door", 64, {-92, 0, 80}},
        {"Door", 128, {0, 92, 80}},
        {"Knight", 64, {0, 0, 90}},
    };
    // The packed offsets lie unaligned in the table: they are compared as values.
    for (const auto& c : cases) {
        CStoreable* pObject = Place(c.szParams, 3000, 3000, GROUND, c.nYaw);
        const CSPoint3D at = AimPointOf(*pObject);
        EXPECT_EQ(at.x - 3000, +c.offset.x) << c.szParams << " " << int(c.nYaw);
        EXPECT_EQ(at.y - 3000, +c.offset.y) << c.szParams << " " << int(c.nYaw);
        EXPECT_EQ(at.z - GROUND, +c.offset.z) << c.szParams << " " << int(c.nYaw);
    }
}

// Each kind has its own angle: a shot tolerated only straight ahead misses a foe a few steps off the
// view, which a blow still takes; nothing else of the scene changes.
TEST_F(CursorTargetsTest, EachKindHasItsOwnAngleTolerance)
{
    // 8 steps off the view along +y.
    auto* pFoe = Place<CUnit>("Knight", 2040, 2200);
    SPickView view;
    FillHeroAim(*m_pHero, view);
    view.nDirection = 0;
    view.nMeleeDistance = 600;
    view.isOnScreen = [](const CSPoint3D&) { return true; };
    view.pLocked = pFoe;
    view.bRanged = view.bCrosshair = true;
    view.rayDistance = [](CStoreable&) { return 200.0f; };
    EXPECT_EQ(PickCursorTargets(m_pHero, view, nullptr).m_pAimTarget, pFoe) << "the default 16 steps";
    view.nShotAngle = 2;
    EXPECT_EQ(PickCursorTargets(m_pHero, view, nullptr).m_pAimTarget, nullptr) << "a shot's 2 steps";
    view.pLocked = nullptr;
    view.bRanged = view.bCrosshair = false;
    view.nMeleeAngle = 2;
    const SCursorTargets targets = PickCursorTargets(m_pHero, view, nullptr);
    EXPECT_EQ(targets.m_pAimTarget, pFoe) << "a blow outside its angle still counts, with less priority";
}

// The pick ray goes through the crosshair of a shot or a spell, and through the middle of the screen's
// height while the camera sees through the hero's eyes without a zoom.
TEST(CursorTargetPick, TheCrosshairPointFollowsTheCameraView)
{
    SHeroCamera& camera = GetHeroCamera();
    const SHeroCamera kept = camera;
    const struct {
        int bFirstPerson, nFovState;
        bool bSpell;
        int x, y;
    } cases[] = {
        {0, 0, false, 640, 378}, {0, 0, true, 640, 378}, {1, 0, false, 640, 512}, {1, 2, false, 640, 378},
    };
    for (const auto& c : cases) {
        camera.m_bFirstPerson = c.bFirstPerson;
        camera.m_nFovState = c.nFovState;
        const SCrosshairPoint at = CrosshairPoint(c.bSpell, 1280, 1024);
        EXPECT_EQ(at.x, c.x) << c.bFirstPerson << " " << c.nFovState;
        EXPECT_EQ(at.y, c.y) << c.bFirstPerson << " " << c.nFovState;
    }
    camera = kept;
}

// Small scenes in the level: the hero at (2000, 2000) looks along +y; which objects the picking makes
// the targets by kind, angle, distance, hostility and the screen and ray tests. Units a scene leaves out
// are taken out of play for it.
TEST_F(CursorTargetsTest, PickingASceneGathersTheLevelsObjects)
{
    auto* pNear = Place<CUnit>("Knight", 2000, 2150);
    auto* pFar = Place<CUnit>("Knight", 2000, 2350);
    auto* pBehind = Place<CUnit>("Knight", 2000, 1920);
    auto* pFriend = Place<CUnit>("Knight", 2060, 2100);
    m_pHero->GetPartyNums().AddSorted(1);
    pFriend->GetPartyNums().AddSorted(1);
    // The demo door opens from where it stands (reach 0).
    CStoreable* pDoor = Place("Door", 2000, 2000);
    enum EView { SEEN, OFF_SCREEN, LOCKED_RAY_MISS, LOCKED_RAY_HIT };
    const struct {
        const char* szWhat;
        EView view;
        int32_t nMeleeDistance;
        std::vector<CUnit*> arrLeftOut;
        CStoreable* pAim;
        int nAimKind, nAimMarker;
    } cases[] = {
        {"of two foes in front the nearer takes the blow", SEEN, 600, {}, pNear, AIM_KIND_MELEE, CURSOR_MELEE},
        {"a foe behind loses to one in front though nearer", SEEN, 600, {pNear}, pFar, AIM_KIND_MELEE, CURSOR_MELEE},
        {"beyond the melee distance nothing is aimed at", SEEN, 50, {}, nullptr, -1, -1},
        {"nothing on screen, nothing aimed at", OFF_SCREEN, 600, {}, nullptr, -1, -1},
        {"a friend in reach is aimed at when no foe is", SEEN, 600, {pNear, pFar, pBehind}, pFriend, AIM_KIND_MELEE,
         CURSOR_MELEE},
        {"a locked shot through the crosshair needs the ray to enter its target", LOCKED_RAY_MISS, 600, {}, nullptr,
         -1, -1},
        {"a locked shot the ray enters", LOCKED_RAY_HIT, 600, {}, pFar, AIM_KIND_SHOT, CURSOR_SHOT},
    };
    for (const auto& c : cases) {
        for (CUnit* pUnit : c.arrLeftOut)
            pUnit->SetFlags(pUnit->GetFlags() & ~OBJECT_FLAG_LINKED);
        SPickView view;
        FillHeroAim(*m_pHero, view);
        view.nDirection = 0;
        view.nMeleeDistance = c.nMeleeDistance;
        const EView nView = c.view;
        view.isOnScreen = [nView](const CSPoint3D&) { return nView != OFF_SCREEN; };
        if (nView == LOCKED_RAY_MISS || nView == LOCKED_RAY_HIT) {
            view.pLocked = pFar;
            view.bRanged = view.bCrosshair = true;
            view.rayDistance = [nView](CStoreable&) { return nView == LOCKED_RAY_HIT ? 350.0f : -1.0f; };
        }
        const SCursorTargets targets = PickCursorTargets(m_pHero, view, nullptr);
        EXPECT_EQ(targets.m_pAimTarget, c.pAim) << c.szWhat;
        EXPECT_EQ(targets.m_nAimKind, c.nAimKind) << c.szWhat;
        EXPECT_EQ(targets.m_nAimMarker, c.nAimMarker) << c.szWhat;
        const bool bDoorSeen = nView != OFF_SCREEN;
        EXPECT_EQ(targets.m_pPointerTarget, bDoorSeen ? pDoor : nullptr) << c.szWhat << ": the door at hand";
        EXPECT_EQ(targets.m_nPointerMarker, bDoorSeen ? CURSOR_GATE : -1) << c.szWhat;
        for (CUnit* pUnit : c.arrLeftOut)
            pUnit->SetFlags(pUnit->GetFlags() | OBJECT_FLAG_LINKED);
    }
}

// The ground between the view point and a foe hides it: a view point below the ground sees nothing, one
// above it sees the foe.
TEST_F(CursorTargetsTest, TheLineOfSightFromTheViewPointDecides)
{
    auto* pFoe = Place<CUnit>("Knight", 2000, 2300);
    SPickView view;
    FillHeroAim(*m_pHero, view);
    view.nDirection = 0;
    view.nMeleeDistance = 600;
    view.isOnScreen = [](const CSPoint3D&) { return true; };
    view.ptView.z = GROUND - 200;
    EXPECT_EQ(PickCursorTargets(m_pHero, view, nullptr).m_pAimTarget, nullptr);
    view.ptView.z = GROUND + 150;
    EXPECT_EQ(PickCursorTargets(m_pHero, view, nullptr).m_pAimTarget, pFoe);
}

// The relation test holds both ways and only between units.
TEST_F(CursorTargetsTest, TheHostilityTestComparesPartiesOfUnits)
{
    auto* pKnight = Place<CUnit>("Knight", 2300, 2000);
    CStoreable* pDoor = Place("Door", 2200, 2000);
    m_pHero->GetPartyNums().AddSorted(2);
    EXPECT_TRUE(IsHostileToHero(*m_pHero, *pKnight)) << "no shared party";
    EXPECT_FALSE(IsHostileToHero(*m_pHero, *pDoor)) << "no unit";
    EXPECT_FALSE(IsHostileToHero(*m_pHero, *m_pHero));
    pKnight->GetPartyNums().AddSorted(2);
    EXPECT_FALSE(IsHostileToHero(*m_pHero, *pKnight)) << "a shared party";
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
    auto Use = [](int nOrder, int nDistance, bool bLivingCreature) {
        SPickCandidate c;
        c.bPointer = true;
        c.nKind = nOrder;
        c.nDistance = nDistance;
        c.bLivingCreature = bLivingCreature;
        return c;
    };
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
        const SPickChoice choice = ChoosePickedTargets(c.scene.data(), int(c.scene.size()));
        EXPECT_EQ(choice.nAim, c.nAim) << c.szWhat;
        EXPECT_EQ(choice.nPointer, c.nPointer) << c.szWhat;
    }
}

// The aim target's cursor by its kind: a spell's tells a foe from a friend unless it is being cast.
TEST(CursorTargetPick, TheAimCursorFollowsTheKind)
{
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
