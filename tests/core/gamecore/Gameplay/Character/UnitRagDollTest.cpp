// A dying unit's rag doll: when it is built, how long it lives, how the live count follows it, and the
// hips position other code reads from the body.
#include "gamecore/Gameplay/Character/UnitRagDoll.h"

#include "3dengineex/MeshManager/RagDoll.h"
#include "CharacterFixture.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/World/World.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

class CUnitRagDollTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        m_settings = RagDollSettings();
    }
    void TearDown() override
    {
        RagDollSettings() = m_settings;
        for (CUnit* pUnit : m_arrUnits)
            pUnit->SetLevel(nullptr);
        CCharacterTest::TearDown();
    }
    // A swordsman in the level whose mesh is built, who is also the local hero (so always near).
    SCharacterMesh& NearSwordsman()
    {
        CUnit* pUnit = Make("Swordsman");
        pUnit->SetLevel(&m_level);
        m_players.pHero = pUnit;
        return Built(*pUnit);
    }
    SRagDollSettings m_settings;
    CWorld m_level;
};

TEST_F(CUnitRagDollTest, ATemporaryDollOfTheUsualLengthLastsItsWholeDuration)
{
    SCharacterMesh& mesh = NearSwordsman();
    const int nLiveBefore = GetLiveRagDollCount();
    // 300 ticks, the console command's default: an 8-bit field would end it after 44.
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, 0, 300));
    EXPECT_EQ(GetLiveRagDollCount(), nLiveBefore + 1);
    EXPECT_EQ(mesh.mainPart, -1);
    for (int nTick = 1; nTick < 300; ++nTick)
        ASSERT_EQ(mesh.StepRagDoll(), 1) << nTick;
    EXPECT_NE(mesh.ragDoll, nullptr);
    EXPECT_EQ(mesh.StepRagDoll(), 0);
    EXPECT_EQ(mesh.ragDoll, nullptr);
    EXPECT_EQ(mesh.ragDollFrame, 0);
    EXPECT_EQ(GetLiveRagDollCount(), nLiveBefore);
}

TEST_F(CUnitRagDollTest, AFrozenPermanentDollIsCountedOutOnlyOnce)
{
    struct SCase {
        const char* szEnd;
        bool bRelease;
    };
    for (const SCase& c : {SCase{"released", true}, SCase{"mesh released", false}}) {
        SCharacterMesh& mesh = NearSwordsman();
        const int nLiveBefore = GetLiveRagDollCount();
        ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
        EXPECT_EQ(mesh.ragDollFrame, 1);
        for (int nTick = 1; nTick < 300; ++nTick)
            ASSERT_EQ(mesh.StepRagDoll(), 1) << nTick;
        // The call that finds the age at the freeze age stops the physics and keeps the pose.
        EXPECT_EQ(mesh.StepRagDoll(), 0);
        EXPECT_EQ(mesh.ragDollFrame, 0);
        ASSERT_NE(mesh.ragDoll, nullptr);
        EXPECT_EQ(mesh.ragDoll->GetWorld(), nullptr);
        EXPECT_EQ(GetLiveRagDollCount(), nLiveBefore);
        // Frozen, the doll stays and keeps its pose however long the dead unit lies.
        for (int nTick = 0; nTick < 3; ++nTick)
            EXPECT_EQ(mesh.StepRagDoll(), 0);
        ASSERT_NE(mesh.ragDoll, nullptr);
        if (c.bRelease)
            ReleaseUnitRagDoll(mesh);
        else
            mesh.Release(true);
        EXPECT_EQ(mesh.ragDoll, nullptr) << c.szEnd;
        EXPECT_EQ(GetLiveRagDollCount(), nLiveBefore) << c.szEnd;
    }
}

// A dead body's doll ends, and the body takes its animated pose again, when the unit comes back to life and
// when its area goes dormant (nothing would step the doll there).
TEST_F(CUnitRagDollTest, TheDollEndsOnRevivalAndWhenTheAreaGoesDormant)
{
    for (bool bRevive : {true, false}) {
        SCharacterMesh& mesh = NearSwordsman();
        auto& unit = static_cast<CUnit&>(*mesh.owner);
        const int nLiveBefore = GetLiveRagDollCount();
        ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
        unit.SetFlags(unit.GetFlags() & ~OBJECT_FLAG_ALIVE);
        if (bRevive)
            unit.Revive();
        else
            unit.OnCellDeactivated();
        EXPECT_EQ(mesh.ragDoll, nullptr) << bRevive;
        EXPECT_EQ(GetLiveRagDollCount(), nLiveBefore) << bRevive;
        EXPECT_EQ(unit.HasFlag(OBJECT_FLAG_ALIVE), bRevive);
    }
}

TEST_F(CUnitRagDollTest, NoDollWithoutANearHeroOrWithTheFreezeAgeZero)
{
    SCharacterMesh& mesh = NearSwordsman();
    m_players.pHero = nullptr;
    EXPECT_FALSE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
    m_players.pHero = mesh.owner;
    RagDollSettings().nFreezeAge = 0;
    EXPECT_FALSE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
    RagDollSettings().nFreezeAge = 300;
    RagDollSettings().nMaxLive = GetLiveRagDollCount();
    EXPECT_FALSE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
    EXPECT_EQ(mesh.ragDoll, nullptr);
    // A unit without look has no doll description.
    CUnit* pDummy = Make("Dummy");
    m_players.pHero = pDummy;
    RagDollSettings().nMaxLive = m_settings.nMaxLive;
    EXPECT_FALSE(BuildUnitRagDoll(Built(*pDummy), nullptr, false, -1, -1));
}

TEST_F(CUnitRagDollTest, TheForceSetLineIsQueuedAndTheDollFallsOnceActivated)
{
    SCharacterMesh& mesh = NearSwordsman();
    // The doll's draws (a random line, ranged forces) leave the shared C generator where it was.
    CrtSrand(1234);
    uint32_t nExpected = 1234;
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, -1, -1));
    EXPECT_EQ(CrtRand(), StepRandomState(nExpected));
    mesh.Release(true);
    Built(*static_cast<CUnit*>(mesh.owner));
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, 0, -1));
    // The first line of the "Humanoid" set pushes the hips and the head.
    EXPECT_EQ(mesh.ragDoll->GetQueuedForceCount(), 2);
    for (int nPart : CHARACTER_BODY_PARTS) {
        if (c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart)) {
            EXPECT_EQ(pModel->GetRagDoll(), mesh.ragDoll);
        }
    }
    EXPECT_FALSE(mesh.ragDoll->IsInPhysicsPhase());
    mesh.StepRagDoll();
    mesh.StepRagDoll();
    EXPECT_TRUE(mesh.ragDoll->IsInPhysicsPhase());
    const c_MATRIX mBefore = mesh.GetPartModel(4)->m_mWorld;
    for (int nTick = 0; nTick < 20; ++nTick)
        mesh.StepRagDoll();
    PoseUnitRagDoll(mesh);
    const c_MATRIX& mAfter = mesh.GetPartModel(4)->m_mWorld;
    EXPECT_NE(std::memcmp(&mBefore, &mAfter, sizeof(c_MATRIX)), 0);
}

TEST_F(CUnitRagDollTest, TheHipsOfADeadBodyComeFromItsHipsLocatorOrTheUnit)
{
    struct SCase {
        const char* szUnit;
        bool bHipsLocator;
    };
    for (const SCase& c : {SCase{"Swordsman", true}, SCase{"Dummy", false}}) {
        CUnit* pUnit = Make(c.szUnit);
        SCharacterMesh& mesh = Built(*pUnit);
        mesh.SetPositionAndAngles({10, 20, 0, 0}, 0, 0, 0);
        pUnit->SetFlags(pUnit->GetFlags() & ~OBJECT_FLAG_ALIVE);
        int32_t anHips[3] = {-1, -1, -1};
        GetHipsPosition(mesh, anHips);
        const CSPoint3D& own = pUnit->GetPosition();
        if (c.bHipsLocator) {
            EXPECT_EQ(anHips[0], 64) << c.szUnit;
            EXPECT_EQ(anHips[1], 128) << c.szUnit;
        } else {
            // A model without a "Hips" locator: the unit's own position, not the model's first node.
            EXPECT_EQ(anHips[0], own.x) << c.szUnit;
            EXPECT_EQ(anHips[1], own.y) << c.szUnit;
            EXPECT_EQ(anHips[2], own.z) << c.szUnit;
        }
    }
}

TEST_F(CUnitRagDollTest, ABladeSweepPushesTheBodyOnlyWhileItsBlowsAreResolved)
{
    SCharacterMesh& mesh = NearSwordsman();
    CUnit* pAttacker = Make("Axeman");
    ASSERT_NE(pAttacker, nullptr);
    // Without a sweep the attacker pushes nothing: the force set's first line stands.
    ASSERT_TRUE(BuildUnitRagDoll(mesh, pAttacker, false, 0, -1));
    EXPECT_EQ(mesh.ragDoll->GetQueuedForceCount(), 2);
    EXPECT_FALSE(ApplyWeaponSweepImpulse(mesh, pAttacker));

    // A blade swept along +x, its hit points rising.
    SBladeTrace trace;
    trace.aPoints[0] = {0, 0, 100};
    trace.aPoints[1] = {0, 40, 100};
    trace.aPoints[2] = {200, 0, 160};
    trace.aPoints[3] = {200, 40, 160};
    {
        const CActiveBladeSweep active(trace);
        EXPECT_TRUE(ApplyWeaponSweepImpulse(mesh, pAttacker));
    }
    EXPECT_GT(mesh.ragDoll->GetQueuedForceCount(), 2);
    EXPECT_EQ(GetActiveBladeSweep(), nullptr);
    EXPECT_FALSE(ApplyWeaponSweepImpulse(mesh, pAttacker));
}

TEST_F(CUnitRagDollTest, AWeaponsStrikeAtOncePushesTheBodyAlongTheStrike)
{
    SCharacterMesh& mesh = NearSwordsman();
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, 0, -1));
    const int nForceSet = mesh.ragDoll->GetQueuedForceCount();
    // A missile without an impact strength of its own pushes nothing by itself...
    CRef<CMissile> arrow(new CMissile);
    EXPECT_FALSE(ApplySourceImpulse(arrow.Get(), mesh, false));
    // ...but during a weapon's strike at once it pushes with the item of the weapon's slot, full strength
    // without one (a weapon of no body slot too).
    {
        const CInstantWeaponStrike strike(-1);
        EXPECT_TRUE(IsInstantWeaponStrike());
        EXPECT_EQ(GetInstantStrikeSlot(), -1);
        EXPECT_TRUE(ApplySourceImpulse(arrow.Get(), mesh, false));
        const CInstantWeaponStrike inner(1);
        EXPECT_EQ(GetInstantStrikeSlot(), 1);
    }
    EXPECT_GT(mesh.ragDoll->GetQueuedForceCount(), nForceSet);
    EXPECT_FALSE(IsInstantWeaponStrike());
    EXPECT_EQ(GetInstantStrikeSlot(), -1);
}

// A missile pushes a felled body by the strength of its block (its own or its template's), unless its launch
// mode is one of the area kinds; a trap's missile pushes straight up only after a trap of single use.
TEST_F(CUnitRagDollTest, AMissilesPushFollowsItsBlockAndATrapsMissilePushesUpOnlyFromASingleUseTrap)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    constexpr int WORD_MODE = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLaunchMode) / 4;
    constexpr int WORD_PUSH = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nPushStrength) / 4;
    AddObjectTemplate(writer, nGroup, "Pusher", CLASS_ID_MISSILE, "Bolt.vdf", {{WORD_MODE, 1}, {WORD_PUSH, 80}});
    AddObjectTemplate(writer, nGroup, "Wave", CLASS_ID_MISSILE, "Bolt.vdf", {{WORD_MODE, 8}, {WORD_PUSH, 80}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    SCharacterMesh& mesh = NearSwordsman();
    ASSERT_TRUE(BuildUnitRagDoll(mesh, nullptr, false, 0, -1));
    const struct {
        const char* szMissile;
        uint32_t nFlags;
        bool bUseDirection;
        bool bPushes;
    } cases[] = {{"Pusher", 0, false, true},
                 {"Wave", 0, false, false},
                 {"Pusher", MISSILE_STATE_FROM_TRAP, true, false},
                 {"Pusher", MISSILE_STATE_FROM_TRAP | MISSILE_STATE_STRAIGHT_UP, true, true}};
    for (const auto& c : cases) {
        CRef<CMissile> missile(new CMissile);
        missile->BindParams(GetUpdateIdByName(c.szMissile));
        missile->SetFlags(missile->GetFlags() | c.nFlags);
        EXPECT_EQ(ApplySourceImpulse(missile.Get(), mesh, c.bUseDirection), c.bPushes) << c.szMissile << " " << c.nFlags;
    }
}
