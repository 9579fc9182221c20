/*
 * Checks that the physics characters standing for units keep up with them around the hero. A unit
 * and its character are joined by the object number: moving the unit moves the character, and
 * leaving the level removes it. A periodic scan gives characters to units that come within reach.
 * The tests rely on two pieces of global state, the current level and the character manager, which
 * the fixture sets up and clears.
 */
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"

#include <gtest/gtest.h>

#include "MovementTestLevel.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "physiclib/Wraper/PhysicsCharacter.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

class UnitPhysicsCharactersTest : public CMovementLevelTest {
protected:
    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        Load(CLevelFileBuilder(8, 8));
        // Units move their characters only in the current level, so the tests need this one to be
        // current.
        SetCurrentLevel(&m_level);
        // The hero's character stands at world (640, 640).
        Manager().CreateCharacter(0, PHYSICAL_KIND_HERO, {100, 100, 0, 0}, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the level goes. The manager is deleted last,
        // because units leaving their level still drop their characters from it.
        SetCurrentLevel(nullptr);
        CMovementLevelTest::TearDown();
        CPhysicsCharacterManager::DeleteInstance();
    }
    static CPhysicsCharacterManager& Manager() { return CPhysicsCharacterManager::GetInstance(); }
};

TEST_F(UnitPhysicsCharactersTest, AUnitsCharacterFollowsItWithinTheHerosReachAndGoesWithIt)
{
    CUnitBase* pUnit = PlaceUnit("Knight", {700, 700, 4096});
    const int nNumber = 17;
    // This number is the only tie between the unit and the character created below under the same
    // number.
    pUnit->SetObjectNumber(nNumber);
    Manager().CreateCharacter(nNumber, PHYSICAL_KIND_NPC, WorldToPhysics(pUnit->GetPosition()), 4, 0, 0, 0);
    const CPhysicsCharacter* pCharacter = Manager().FindCharacter(nNumber);
    ASSERT_TRUE(pCharacter);

    // The reach is 1440 units along each axis, edge included. The first case sits at x 2080 and is
    // followed, giving 2080 * 0.15625 = 325; at 2081 the character stays at 325. The third tests
    // the edge on y, and x 800 gives 125.
    struct Case {
        CSPoint3D to;
        float fExpectedX;
    } aCases[] = {
        {{640 + 1440, 740, 4096 + 64}, (640 + 1440) * 0.15625f},
        {{640 + 1441, 740, 4096}, (640 + 1440) * 0.15625f},
        {{800, 640 - 1440, 4096}, 800 * 0.15625f},
    };
    for (const Case& c : aCases) {
        pUnit->SetPosition(c.to, pUnit->GetDirection());
        EXPECT_FLOAT_EQ(pCharacter->m_current.x, c.fExpectedX) << c.to.x << "," << c.to.y;
    }
    // World height 4096 is height 0 for the physics.
    EXPECT_FLOAT_EQ(pCharacter->m_current.z, 0);

    // Outside the current level the character stays where it was.
    SetCurrentLevel(nullptr);
    pUnit->SetPosition({900, 700, 4096}, pUnit->GetDirection());
    // Still 125; following the unit to 900 would have given 140.625.
    EXPECT_FLOAT_EQ(pCharacter->m_current.x, 800 * 0.15625f);
    SetCurrentLevel(&m_level);

    pUnit->RemoveFromLevel(1);
    EXPECT_FALSE(Manager().HasCharacter(nNumber));
    EXPECT_TRUE(Manager().HasCharacter(0));
}

TEST_F(UnitPhysicsCharactersTest, TheNearbyScanGivesUnitsWithinReachCharactersAndRunsEveryIntervalth)
{
    CUnitBase* pHero = PlaceUnit("Knight", {640, 640, 4096});
    CUnitBase* pNear = PlaceUnit("Knight", {640 + 1000, 640, 4096});
    CUnitBase* pFar = PlaceUnit("Knight", {640 + 1500, 640, 4096});
    // Only 260 units from the hero, so distance cannot be the reason it loses its character.
    CUnitBase* pDead = PlaceUnit("Knight", {640, 900, 4096});
    pNear->SetObjectNumber(31);
    pFar->SetObjectNumber(32);
    pDead->SetObjectNumber(33);
    Manager().CreateCharacter(33, PHYSICAL_KIND_NPC, WorldToPhysics(pDead->GetPosition()), 4, 0, 0, 0);
    // Its character was made while it lived, so the scan must remove it and not merely skip the
    // unit.
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);

    // The first call scans at once; the interval of 9 counts from there.
    UpdateNearbyPhysicsCharacters(9, *pHero);
    EXPECT_TRUE(Manager().HasCharacter(31));
    EXPECT_FLOAT_EQ(Manager().FindCharacter(31)->m_current.x, 1640 * 0.15625f);
    EXPECT_FALSE(Manager().HasCharacter(32));
    EXPECT_FALSE(Manager().HasCharacter(33)) << "a dead unit pushes nobody";

    // The next eight calls with that interval look at nothing.
    pFar->SetPosition({640 + 1200, 640, 4096}, pFar->GetDirection());
    for (int i = 0; i < 8; ++i)
        UpdateNearbyPhysicsCharacters(9, *pHero);
    EXPECT_FALSE(Manager().HasCharacter(32));
    // The ninth call after the first scan is due again and finds the unit, now 1200 units away and
    // within 1440.
    UpdateNearbyPhysicsCharacters(9, *pHero);
    EXPECT_TRUE(Manager().HasCharacter(32));
}
