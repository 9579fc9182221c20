/*
 * Checks how the local hero moves through the physics library and how that movement is drawn and
 * steered. The fixture puts a hero on a flat physics ground in a loaded level; a turn copies the
 * hero's state to its physics character, may ask for a step, and then takes the resulting place
 * back. The character belongs to a global manager, so tests reach it there and see changes through
 * a reference they keep. The remaining tests cover level names, ground kinds, the stored
 * statistics and the lean of a steered step, the last through a temporary interface host.
 */
#include "enginecore/Misc/Clock.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Gameplay/Hero/HeroPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/ArchiveBytes.h"
#include "core/gamecore/Gameplay/LoadedLevelTest.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

namespace {

// Physics units per world unit: 1000 world units are 156.25 physics units, and 20 physics units
// are 128 world units.
constexpr float PHYSICS_PER_WORLD = 0.15625f;

class HeroPhysicsTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        // The main physics world must exist before the ground box can go into it. The box is 10
        // thick and centred at -5, which puts its top at physics height 0.
        ASSERT_EQ(PhysicsInit(), 1);
        // The level's flat ground (world height 4096 is physics height 0).
        ASSERT_TRUE(GetMainPhysicsWorld()->CreateStaticBox("ground", {4000, 4000, 10, 0}, TranslationMatrix({0, 0, -5, 0})));
        m_pHero = Place<CHero>("Hero", 1000, 1000);
        // The controller is handed to the hero; the fixture keeps no pointer and reaches it
        // through Control.
        m_pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
        Control().SyncFromHero(*m_pHero, 1);
    }
    void TearDown() override
    {
        // Physics shuts down while the level still exists, the reverse of the order in SetUp.
        PhysicsShutdown();
        CLoadedLevelTest::TearDown();
    }
    CLocalHeroCtrl& Control() const { return *m_pHero->GetLocalHeroCtrl(); }
    // One turn of the hero walking by (dx, dy) as its ground controller would ask.
    void WalkTurn(int dx, int dy)
    {
        // The order matters: the sync brings the character to the hero's present state,
        // TakeWalkStep asks for a target, and FinishTurn moves the hero to where the physics let
        // it go. The target is a wish, so a wall can leave the hero short of it.
        Control().SyncFromHero(*m_pHero, 0);
        const CSPoint3D& at = m_pHero->GetPosition();
        const uint8_t anDir[3] = {64, 0, 0};
        m_pHero->TakeWalkStep({at.x + dx, at.y + dy, at.z}, anDir);
        Control().FinishTurn(*m_pHero);
    }
    // A turn in which no step is asked for, which also leaves the hero marked as not walked.
    void StandTurn()
    {
        Control().SyncFromHero(*m_pHero, 0);
        Control().FinishTurn(*m_pHero);
    }

    CHero* m_pHero = nullptr;
};

// The cut is at the first backslash, so a subfolder stays in the name, and at the last dot, so
// A.b.lnd gives A.b. Where one of them is missing the name runs to that end of the string, and
// null gives an empty string.
TEST(HeroPhysicsNames, TheLevelBaseNameLiesBetweenTheFirstBackslashAndTheLastDot)
{
    struct Case {
        const char* szFile;
        const char* szBase;
    } const aCases[] = {{"Levels\\West.lnd", "West"}, {"West.lnd", "West"}, {"Levels\\Sub\\A.b.lnd", "Sub\\A.b"},
                        {"Levels\\NoDot", "NoDot"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : aCases)
        EXPECT_EQ(GetLevelBaseName(c.szFile), c.szBase) << (c.szFile ? c.szFile : "null");
}

TEST_F(HeroPhysicsTest, TheHeroWalksItsStepsThroughThePhysicsAndAWallStopsIt)
{
    // A walk starts from a standstill: the steps grow with the hero's run-up.
    std::vector<int32_t> arrSteps;
    // Fourteen turns are enough for the run-up. The first gives no movement at all, and the steps
    // never shrink until at least 36 of the 40 units asked for are covered.
    for (int i = 0; i < 14; ++i) {
        const int32_t x = m_pHero->GetPosition().x;
        WalkTurn(40, 0);
        arrSteps.push_back(m_pHero->GetPosition().x - x);
    }
    EXPECT_EQ(arrSteps.front(), 0);
    EXPECT_TRUE(std::is_sorted(arrSteps.begin(), arrSteps.end()));
    EXPECT_GE(arrSteps.back(), 36) << "nine tenths of the step and more once the run-up is full";
    EXPECT_EQ(m_pHero->GetPosition().y, 1000);
    EXPECT_NEAR(m_pHero->GetPosition().z, GROUND, 2);
    const CPhysicsCharacterHero* pCharacter = CPhysicsCharacterManager::GetInstance().GetHero();
    // The character and the hero must agree after the turn; half a physics unit is 3.2 world
    // units.
    EXPECT_NEAR(pCharacter->m_current.x, m_pHero->GetPosition().x * PHYSICS_PER_WORLD, 0.5f);

    // A wall across the way at world x 1600: the hero stops before it, whatever it is asked.
    ASSERT_TRUE(GetMainPhysicsWorld()->CreateStaticBox("wall", {10, 400, 200, 0},
                                                       TranslationMatrix({1600 * PHYSICS_PER_WORLD + 5, 1000 * PHYSICS_PER_WORLD, 50, 0})));
    // World x 1600 is 250 in physics units, and the wall, 10 thick and centred at 255, has its
    // near face there. Twenty turns ask for 800 units more, which would carry the hero well past
    // it.
    for (int i = 0; i < 20; ++i)
        WalkTurn(40, 0);
    EXPECT_LT(m_pHero->GetPosition().x, 1600);
    EXPECT_GT(m_pHero->GetPosition().x, 1500);
    EXPECT_EQ(m_pHero->GetPosition().y, 1000);
}

TEST_F(HeroPhysicsTest, AStandingHeroStaysAndAHeroPutElsewhereTakesItsCharacterAlong)
{
    for (int i = 0; i < 5; ++i)
        StandTurn();
    EXPECT_EQ(m_pHero->GetPosition().x, 1000);
    EXPECT_EQ(m_pHero->GetPosition().y, 1000);
    EXPECT_NEAR(m_pHero->GetPosition().z, GROUND, 2);

    const uint8_t anDir[3] = {0, 0, 0};
    // The hero is moved without the physics. The next sync must take the character along, or
    // FinishTurn would bring the hero back to the character's old place.
    m_pHero->SetPosition({3000, 2500, GROUND}, anDir);
    StandTurn();
    const CPhysicsCharacterHero* pCharacter = CPhysicsCharacterManager::GetInstance().GetHero();
    EXPECT_NEAR(pCharacter->m_current.x, 3000 * PHYSICS_PER_WORLD, 0.5f);
    EXPECT_NEAR(pCharacter->m_current.y, 2500 * PHYSICS_PER_WORLD, 0.5f);
    EXPECT_EQ(m_pHero->GetPosition().x, 3000);
    EXPECT_EQ(m_pHero->GetPosition().y, 2500);
}

// Samples lie 64 world units apart. 96 is halfway between samples 1 and 2 and still takes 1, while
// 97 takes 2. Sample (1, 2) was not set and gives 0. At 1023 the last sample, 15, still answers,
// and a negative place gives 0.
TEST_F(HeroPhysicsTest, TheGroundKindIsTheNearerAttributeSampleAndItsWaterBit)
{
    CLevelFileBuilder builder(4, 4);
    CDynamic4BitArray2& samples = builder.Terrain().arrStepSounds;
    samples.Set(1, 1, 3);
    samples.Set(2, 1, 5);
    samples.Set(15, 15, 9);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    CWorld level;
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &level));
    struct Case {
        int x, y, nKind;
    } const aCases[] = {{64, 64, 3}, {96, 96, 3}, {97, 64, 5}, {64, 97, 0}, {1023, 1023, GROUND_KIND_WATER},
                        {990, 990, GROUND_KIND_WATER}, {-5, 64, 0}};
    for (const Case& c : aCases)
        EXPECT_EQ(GetHeroGroundKind(level, c.x, c.y), c.nKind) << c.x << "," << c.y;
    // This level is the test's own, separate from the fixture's, so it is unloaded here.
    level.UnloadLevelData();
}

TEST_F(HeroPhysicsTest, TheHerosPaceAndBurdenReachItsCharacterAtEachStep)
{
    // A reference to the live character, so the checks in the loop read what the turn has just
    // written.
    const CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    struct Case {
        uint8_t nGait;
        int32_t nWeight;
        int bWalk, bBurden;
    } const aCases[] = {{GAIT_RUN, 0, 0, 0}, {0, 0, 1, 0}, {GAIT_RUN, 1000000, 0, 1}};
    // The rows change one thing at a time: dropping the run gait sets the walk mark, and a huge
    // weight sets the burden mark while the hero still runs.
    for (const Case& c : aCases) {
        m_pHero->SetGaitFlags(c.nGait);
        m_pHero->GetHeroItems().SetTotalWeight(c.nWeight);
        StandTurn();
        EXPECT_EQ(character.m_bWalk, c.bWalk) << int(c.nGait);
        EXPECT_EQ(character.m_bBurden, c.bBurden) << c.nWeight;
        EXPECT_EQ(character.m_nSwimLevel, 0) << "the hero's params do not let it swim";
        EXPECT_EQ(character.m_nRaisePercent, 0);
    }
}

// The step hook: a swimming hero's even strokes set its character's pace and odd ones clear it; steps on
// land leave the pace alone.
TEST_F(HeroPhysicsTest, ASwimmersStepsBeatItsCharactersPace)
{
    const CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    Control().Physics().bSwimming = 1;
    // Even and odd strokes alternate, so the expected pace changes at each call: 1, 0, 1, 0.
    for (int nStep : {2, 3, 0, 5}) {
        m_pHero->PlayStepSound(nStep, 4);
        EXPECT_EQ(character.m_bPace, nStep % 2 == 0 ? 1 : 0) << nStep;
    }
    // Stroke 4 leaves the pace at 1. The odd step that follows on land would clear it if it were
    // taken for a stroke.
    m_pHero->PlayStepSound(4, 4);
    Control().Physics().bSwimming = 0;
    m_pHero->PlayStepSound(1, 4);
    EXPECT_EQ(character.m_bPace, 1) << "a walker's steps do not stroke";
}

TEST_F(HeroPhysicsTest, DeepWaterUnderTheHeroMarksItsMovementController)
{
    CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    // GetMoveCtrl gives a general controller, while the deep water flag is read from CUnitLand, so
    // the cast must succeed first.
    const auto* pCtrl = dynamic_cast<const CUnitLand*>(m_pHero->GetMoveCtrl());
    ASSERT_TRUE(pCtrl);
    // Set, then clear: the flag has to follow the character both ways and not stay once raised.
    for (int bDeep : {1, 0}) {
        character.m_bDeepWater = bDeep;
        UpdateUnitPhysics(Control(), 0, nullptr);
        EXPECT_EQ((pCtrl->GetFlags() & LAND_FLAG_DEEP_WATER) != 0, bDeep != 0);
    }
}

TEST_F(HeroPhysicsTest, AShiftOfTheHeroGoesThroughThePhysicsSlowerWhileSideStepping)
{
    // A steered step moves a fifth of its length in physics units (a tenth while side-stepping): 100 is
    // 20 physics units, 128 world units.
    struct Case {
        int8_t nAction;
        int32_t nExpected;
    } const aCases[] = {{ACTION_STATE_IDLE, 128}, {ACTION_STATE_SIDE_STEP, 64}};
    for (const Case& c : aCases) {
        const uint8_t anDir[3] = {0, 0, 0};
        // Both rows start from the same place. The standing turn brings the character there too,
        // so the second shift does not begin where the first one ended.
        m_pHero->SetPosition({1000, 1000, GROUND}, anDir);
        StandTurn();
        // The action is set before the sync of the shifting turn. Side-stepping takes a tenth of
        // 100, 10 physics units or 64 world units.
        m_pHero->SetActionState(c.nAction);
        Control().SyncFromHero(*m_pHero, 0);
        ASSERT_EQ(m_pHero->GetMoveCtrl()->ShiftBy(100, 0, nullptr, 0), 1);
        Control().FinishTurn(*m_pHero);
        EXPECT_NEAR(m_pHero->GetPosition().x, 1000 + c.nExpected, 2) << int(c.nAction);
        EXPECT_EQ(m_pHero->GetPosition().y, 1000);
    }
}

// The statistics live in the character, not in the controller, yet they are stored and loaded with
// the controller's record. That is why two controllers without a hero can carry them.
TEST_F(HeroPhysicsTest, TheHerosPhysicsStatisticsTravelWithItsControlsRecord)
{
    CPhysicsCharacterHero& character = *CPhysicsCharacterManager::GetInstance().GetHero();
    character.m_statistics = {12.5f, 3.0f, 40.0f, 99.0f, 7, 2};
    CArchiveBytes bytes;
    // A controller of no hero: the record holds the hero only as a reference.
    CLocalHeroCtrl stored;
    bytes.Write([&stored](CSArchive& archive) { stored.Store(archive); });
    // Emptied between storing and loading, so the values checked below can have come from the
    // record alone.
    character.m_statistics = {};
    CLocalHeroCtrl loaded;
    bytes.Read([&loaded](CSArchive& archive) {
        // The version is set before Load, which reads the record according to it.
        archive.SetVersion(HeroArchiveVersion(29));
        loaded.Load(archive);
    });
    EXPECT_EQ(character.m_statistics.nJumps, 7);
    EXPECT_FLOAT_EQ(character.m_statistics.fWalked, 12.5f);
    EXPECT_FLOAT_EQ(character.m_statistics.fRidden, 40.0f);
    EXPECT_EQ(character.m_statistics.nEvents, 2);
}

} // namespace

// A frame draws the hero walked by its physics between its last two places; a hero not walked this tick,
// a paused game or a tick too long ago show the unit's own place. Drawing moves nothing.
TEST_F(HeroPhysicsTest, AFrameDrawsTheWalkedHeroBetweenItsTicksAndMovesNothing)
{
    for (int i = 0; i < 14; ++i)
        WalkTurn(40, 0);
    SLocalHeroPhysics& physics = Control().Physics();
    ASSERT_EQ(physics.bWalked, 1);
    const CSPoint3D unit = m_pHero->GetPosition();
    // Filled by GetHeroDrawPosition when it returns true; a false result means the caller should
    // use the unit's own place.
    CSPoint3D drawn;
    // Long enough after the tick for the blend to have reached the tick's place, well under a second.
    physics.nTickStart = GetCpuTicks() - 100 * uint64_t(GetRtcPerMs());
    ASSERT_TRUE(GetHeroDrawPosition(physics, drawn));
    EXPECT_NEAR(drawn.x, unit.x, 1);
    EXPECT_NEAR(drawn.y, unit.y, 1);
    EXPECT_EQ(m_pHero->GetPosition().x, unit.x);

    // The tick's start is moved back by hand instead of waiting. After 2000 ms the tick is too old
    // to blend from.
    physics.nTickStart = GetCpuTicks() - 2000 * uint64_t(GetRtcPerMs());
    EXPECT_FALSE(GetHeroDrawPosition(physics, drawn)) << "a tick too long ago";
    // Back to 100 ms, the age that was accepted above, so that the pause alone explains the next
    // refusal.
    physics.nTickStart = GetCpuTicks() - 100 * uint64_t(GetRtcPerMs());
    GetSession().m_nPauseMode = 1;
    EXPECT_FALSE(GetHeroDrawPosition(physics, drawn)) << "paused";
    // The session is global, so the pause must end here or it would reach the following turn and
    // later tests.
    GetSession().m_nPauseMode = 0;
    StandTurn();
    EXPECT_FALSE(GetHeroDrawPosition(Control().Physics(), drawn)) << "not walked this tick";
}

// A steered step leans toward the pad's left stick while a pad is in use; without one there is none.
TEST(HeroSteerDeflection, ThePadsLeftStickWhileAPadIsInUseElseNone)
{
    // Stands in for the interface with a fixed stick. It does not override GetMouseMoveDirection,
    // so without a pad no direction is offered either.
    struct CPadHost final : public IInterfaceHost {
        uint32_t GetInterfaceTime() override { return 0; }
        uint32_t GetFrameCount() override { return 0; }
        void GetCursorPosition(int& x, int& y) override { x = y = 0; }
        bool IsPadInUse() override { return m_bPad; }
        void GetPadLeftStick(int& x, int& y) override { x = 32767, y = -16384; }
        int m_bPad = 0;
    } host;
    // The host is a local object, so the earlier one must be put back before the test returns. The
    // checks are EXPECT and not ASSERT, so a failed one does not skip that.
    IInterfaceHost* pBefore = SetInterfaceHost(&host);
    float x = 0, y = 0;
    GetHeroSteerDeflection(x, y);
    // -100 on both axes marks that there is no deflection; a real one stays within -1 to 1.
    EXPECT_EQ(x, -100.0f);
    EXPECT_EQ(y, -100.0f);
    host.m_bPad = 1;
    GetHeroSteerDeflection(x, y);
    EXPECT_FLOAT_EQ(x, 1.0f);
    // The stick is scaled by its largest value: -16384 / 32767 is just beyond -0.5, hence the
    // tolerance.
    EXPECT_NEAR(y, -0.5f, 0.001f);
    SetInterfaceHost(pBefore);
}

// Without a pad a steered step leans toward the direction the movement input asks for, drawn as a unit
// vector (0 forward along +y, 64 to the right along +x); with the pad the stick wins.
TEST(HeroSteerDeflection, TheMovementInputsDirectionWithoutAPad)
{
    // Offers a pad with the stick fully forward and a movement direction at once, each switched by
    // a member, so one host serves all rows.
    struct CKeysHost final : public IInterfaceHost {
        uint32_t GetInterfaceTime() override { return 0; }
        uint32_t GetFrameCount() override { return 0; }
        void GetCursorPosition(int& x, int& y) override { x = y = 0; }
        bool IsPadInUse() override { return m_bPad; }
        void GetPadLeftStick(int& x, int& y) override { x = 0, y = 32767; }
        bool GetMouseMoveDirection(uint8_t& nDirection) override
        {
            nDirection = m_nDirection;
            return m_bDirection;
        }
        int m_bPad = 0;
        bool m_bDirection = true;
        uint8_t m_nDirection = 0;
    } host;
    IInterfaceHost* pBefore = SetInterfaceHost(&host);
    // With bDirection false the direction byte is ignored and the result is -100 twice. In the
    // last row direction 64 would give (1, 0), so (0, 1) shows that the stick was used.
    const struct {
        int bPad;
        bool bDirection;
        uint8_t nDirection;
        float x, y;
    } cases[] = {
        {0, true, 0, 0.0f, 1.0f},   {0, true, 64, 1.0f, 0.0f}, {0, true, 128, 0.0f, -1.0f},
        {0, false, 64, -100.0f, -100.0f}, {1, true, 64, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        host.m_bPad = c.bPad;
        host.m_bDirection = c.bDirection;
        host.m_nDirection = c.nDirection;
        float x = 0, y = 0;
        GetHeroSteerDeflection(x, y);
        EXPECT_NEAR(x, c.x, 0.01f) << int(c.nDirection) << " pad " << c.bPad;
        EXPECT_NEAR(y, c.y, 0.01f) << int(c.nDirection) << " pad " << c.bPad;
    }
    SetInterfaceHost(pBefore);
}
