// A missile whose particle entity hangs on its shooter's model: attached when the entity is made, let go
// with the shooter.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Character/CharacterFixture.h"
#include "3dengineex/Entity/Entity.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/App/Game/GameRunSummary.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/LevelTerrainSlots.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ImpactBursts.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "tools/lib/DemoParticles.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/MeshParamsWriter.h"

// Extends the character fixture with its own parameter set, in which the added template "HandGlow"
// makes a missile that attaches itself to its shooter.
class MissileEntityTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        // The base comes first because the particle files go into its directory. They are written
        // before MountData so that they are there when the data is mounted, and the parameters are
        // freed so that the set read at the end replaces them.
        CCharacterTest::SetUp();
        std::string strError;
        ASSERT_TRUE(WriteDemoParticles(m_dir.Path().string(), strError)) << strError;
        MountData();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // Templates are filled by 32-bit word index, so a field's byte offset is divided by 4 and
        // added to the block's first word: a field at byte 12 is word 3 of the block.
        constexpr int WORD_MODE = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLaunchMode) / 4;
        constexpr int WORD_FLAGS = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nMissileFlags) / 4;
        constexpr int WORD_LIFETIME = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLifetime) / 4;
        AddObjectTemplate(writer, nGroup, "HandGlow", CLASS_ID_MISSILE, "SpellTrail.prt",
                          {{WORD_MODE, MISSILE_LAUNCH_ATTACHED},
                           {WORD_FLAGS, static_cast<int32_t>(MISSILE_FLAG_ON_SHOOTER)},
                           {WORD_LIFETIME, 50}});
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

TEST_F(MissileEntityTest, AMissileMadeToStayOnItsShooterHangsItsEffectOnTheShootersModel)
{
    CUnit* pCaster = Make("Swordsman");
    ASSERT_NE(pCaster, nullptr);
    // Built before the launch, so that the model the effect is to hang on exists by then.
    SCharacterMesh& mesh = Built(*pCaster);
    c_ENTITY_MODEL* pModel = mesh.parts[CHARACTER_MAIN_PART].GetModel();
    ASSERT_NE(pModel, nullptr);

    CRef<CMissile> glow(new CMissile);
    const uint8_t anDir[3] = {64, 0, 0};
    // Neither a parameter block nor a level is passed: launch mode, flags and lifetime come from
    // the template, and the caster is the shooter. The yaw of 64 handed in is not kept, as the
    // next check shows.
    glow->LaunchFromObject(nullptr, GetUpdateIdByName("HandGlow"), nullptr, pCaster, 0, nullptr, {0, 0, 0}, {0, 0, 0},
                           anDir);
    EXPECT_EQ(glow->GetYaw(), 0) << "it starts without a direction of its own";
    // Completes the entity in its holder, so that the getter after it has a finished one to hand
    // out.
    glow->GetEntityHolder().Finish();
    c_ENTITY* pEntity = glow->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    ASSERT_EQ(pEntity->GetType(), ENTITY_PARTICLES);
    EXPECT_EQ(pEntity->GetParent(), pModel);
    glow->ReleaseEntity(0);
    EXPECT_EQ(pEntity->GetParent(), nullptr) << "the effect lets go of the shooter with the missile";
}

// Bursts where missiles strike: a copy of a game that drew the struck unit lately shows the burst, one
// that drew nothing does not, and both keep the same world.
class MissileImpactViewTest : public MissileEntityTest {
protected:
    static constexpr int GROUND = 4096;
    // What one run leaves behind. The first three values must agree between the two copies; only
    // nBursts may differ.
    struct SCopy {
        uint32_t nChecksum = 0;
        int nObjects = 0;
        int32_t nSeed = 0;
        int nBursts = 0;
    };

    void SetUp() override
    {
        MissileEntityTest::SetUp();
        AddDemoMeshParams(GetMeshParamsStore());
        // Particle files are read through the resource binding.
        new c_MX_WDFILE_RESBIND();
    }
    void TearDown() override
    {
        // Goes from the newest to the oldest: the bursts, the cached particle meshes, then the
        // binding their files were read through, and the base fixture last.
        EndImpactBursts(nullptr);
        PurgeParticlesMeshCache(1, 1);
        DeleteResourceBinding();
        FreeLevelTerrainSlots();
        FreeMeshParams();
        MissileEntityTest::TearDown();
    }

    // One copy's strike: the demo's bolt, launched to strike its target at once, at a swordsman that this
    // copy drew or not. The copy's world checksum, objects and shared generator after the strike.
    SCopy Strike(bool bDrawn)
    {
        // Each run reads a level of its own, so the object counts of two runs compare directly.
        CWorld level;
        std::vector<uint8_t> arrBytes;
        EXPECT_TRUE(CLevelFileBuilder(16, 16).WriteContent(arrBytes));
        EXPECT_TRUE(ReadWholeLevel(arrBytes, &level));
        // The slot is kept because the level must leave the list again before this local object
        // ends.
        const int nSlot = GetGameLevels().Add(&level);
        CUnit* pTarget = Make("Swordsman");
        const uint8_t anDir[3] = {0, 0, 0};
        pTarget->PlaceInLevel(&level, {1000, 1000, GROUND}, anDir, 0, 0, 0);
        // This call is the only thing in which the two runs differ.
        if (bDrawn)
            static_cast<c_ENTITYOWNER&>(*pTarget).OnEntityRendered(0);
        // Seeded after the unit is made and placed, so that draws made on the way there cannot
        // shift the strike's own.
        s_nGameRandomSeed = 5;
        // The count runs on from one strike to the next, so a strike's share is the difference:
        // from 3 to 4 is one burst.
        const int nStarted = GetImpactBurstsStarted();
        CRef<CMissile> bolt(new CMissile);
        bolt->LaunchFromObject(nullptr, GetUpdateIdByName("StrikingBolt"), &level, nullptr, 0, pTarget,
                               {1000, 1000, GROUND}, {500, 1000, GROUND}, EAST);
        // Taken right after the launch, before the burst is played out and the target is removed.
        SCopy copy{ComputeSharedWorldChecksum(), level.CountObjects(), s_nGameRandomSeed,
                   GetImpactBurstsStarted() - nStarted};
        // As many bursts are alive as this strike started, so none is left over from an earlier
        // run.
        EXPECT_EQ(GetImpactBurstCount(), copy.nBursts);
        if (bDrawn)
            PlayBurstOut();
        // The unit leaves the level and the level leaves the list before the level's data is
        // unloaded.
        pTarget->RemoveFromLevel(1);
        GetGameLevels().RemoveAt(nSlot);
        level.UnloadLevelData();
        return copy;
    }

    // The burst lights particles, dies down and goes by itself.
    static void PlayBurstOut()
    {
        TickImpactBursts();
        EXPECT_GT(GetImpactBurstParticleCount(), 0);
        // The cap of 200 ticks turns a burst that never dies into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 200 && GetImpactBurstCount() > 0; ++i)
            TickImpactBursts();
        EXPECT_EQ(GetImpactBurstCount(), 0);
    }

private:
    // A full turn is 256, so 64 is a quarter turn: along +x, from the start at 500 to the target
    // at 1000.
    static constexpr uint8_t EAST[3] = {64, 0, 0};
};

TEST_F(MissileImpactViewTest, ABoltBurstsOnAUnitDrawnLatelyWhileTheWorldStaysThatOfACopyThatDrewNothing)
{
    // The fixture's set is dropped here, as this test needs templates that refer to each other.
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    constexpr int WORD_MODE = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLaunchMode) / 4;
    // The burst goes in first because the bolt's list of target effects needs the id returned
    // here.
    const auto nBurst = static_cast<int32_t>(
        AddObjectTemplate(writer, nGroup, "Burst", CLASS_ID_DYNAMIC, "BoltBurst.prt", {{DYNAMIC_WORD_LIFETIME, 45}}));
    AddObjectTemplate(writer, nGroup, "StrikingBolt", CLASS_ID_MISSILE, "SpellTrail.prt",
                      {{WORD_MODE, MISSILE_LAUNCH_INSTANT}}, {{MISSILE_WORD_TARGET_EFFECTS, {nBurst}}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);

    const SCopy unseen = Strike(false);
    const SCopy seen = Strike(true);
    EXPECT_EQ(unseen.nBursts, 0) << "nobody drew the place";
    EXPECT_EQ(seen.nBursts, 1);
    // Were the burst an object of the level, or did it draw from the shared generator, one of
    // these three would differ between the copies.
    EXPECT_EQ(seen.nChecksum, unseen.nChecksum);
    EXPECT_EQ(seen.nObjects, unseen.nObjects);
    EXPECT_EQ(seen.nSeed, unseen.nSeed);
}
