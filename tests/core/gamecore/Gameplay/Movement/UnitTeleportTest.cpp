#include "gamecore/Gameplay/Movement/UnitTeleport.h"

#include <gtest/gtest.h>

#include <vector>

#include "MovementTestLevel.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "tools/lib/MeshParamsWriter.h"

namespace {

// Notes what the shell is told of the local hero's level changes, and where the hero stood then.
class CLevelHostRecorder final : public ILocalHeroLevelHost {
public:
    struct SCall {
        bool bPrepare;
        CWorld* pLevel;
        CSPoint3D position;
        CWorld* pHeroLevel;
    };
    void PrepareLevelAround(CWorld& level, const CSPoint3D& position) override
    {
        m_arrCalls.push_back({true, &level, position, m_pHero->GetLevel()});
    }
    void OnLocalHeroLevelChanged(CWorld& level) override
    {
        m_arrCalls.push_back({false, &level, {}, m_pHero->GetLevel()});
    }

    CUnitBase* m_pHero = nullptr;
    std::vector<SCall> m_arrCalls;
};

} // namespace

class UnitTeleportTest : public CMovementLevelTest {
protected:
    void SetUp() override
    {
        CMovementLevelTest::SetUp();
        Load(CLevelFileBuilder(8, 8));
    }
};

TEST_F(UnitTeleportTest, ARiderTakesItsMountAlongButAMountWithARiderStaysPut)
{
    CUnitBase* pHorse = PlaceUnit("Horse", Centre(10, 10));
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(10, 10));
    pKnight->SetMount(pHorse);
    pHorse->SetRider(pKnight);
    const uint8_t anDir[3] = {96, 0, 0};

    TeleportUnit(*pHorse, nullptr, Centre(40, 40), anDir, 0, 1, 1, 0);
    EXPECT_EQ(pHorse->GetPosition().x, Centre(10, 10).x) << "the rider decides where they go";

    TeleportUnit(*pKnight, nullptr, Centre(40, 40), anDir, 0, 1, 1, 0);
    for (CUnitBase* pUnit : {pHorse, pKnight}) {
        EXPECT_EQ(pUnit->GetLevel(), &m_level);
        EXPECT_EQ(pUnit->GetPosition().x, Centre(40, 40).x);
        EXPECT_EQ(pUnit->GetPosition().y, Centre(40, 40).y);
        EXPECT_EQ(pUnit->GetYaw(), 96);
    }
}

TEST_F(UnitTeleportTest, AMoveInTheSameLevelStandsTheUnitOnTheGroundThere)
{
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(10, 10));
    const uint8_t anDir[3] = {32, 0, 0};
    TeleportUnit(*pKnight, nullptr, {Centre(20, 12).x, Centre(20, 12).y, 5000}, anDir, 0, 0, 0, 0);
    int bInWater = 0;
    EXPECT_EQ(pKnight->GetPosition().x, Centre(20, 12).x);
    EXPECT_EQ(pKnight->GetPosition().z, m_level.GetSurfaceHeight(Centre(20, 12).x, Centre(20, 12).y, bInWater));
    EXPECT_EQ(pKnight->GetYaw(), 32);
}

TEST_F(UnitTeleportTest, TheShellPreparesTheLevelOfTheLocalHerosTeleportAndMakesItCurrentAfterwards)
{
    CWorld other;
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(CLevelFileBuilder(8, 8).WriteContent(arrBytes));
    ASSERT_TRUE(ReadWholeLevel(arrBytes, &other));
    auto* pHero = static_cast<CHero*>(PlaceUnit("Hero", Centre(10, 10)));
    CUnitBase* pKnight = PlaceUnit("Knight", Centre(20, 20));
    CLevelHostRecorder recorder;
    recorder.m_pHero = pHero;
    ILocalHeroLevelHost* pOld = SetLocalHeroLevelHost(&recorder);
    const uint8_t anDir[3] = {0, 0, 0};

    // Only the local hero's move into another level is told.
    TeleportUnit(*pHero, nullptr, Centre(30, 30), anDir, 0, 1, 1, 0);
    TeleportUnit(*pKnight, &other, Centre(30, 30), anDir, 0, 1, 1, 0);
    EXPECT_TRUE(recorder.m_arrCalls.empty()) << "a hero without a local control, or a move within its level";
    pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    TeleportUnit(*pHero, nullptr, Centre(12, 12), anDir, 0, 1, 1, 0);
    EXPECT_TRUE(recorder.m_arrCalls.empty());

    TeleportUnit(*pHero, &other, Centre(40, 40), anDir, 0, 1, 1, 0);
    ASSERT_EQ(recorder.m_arrCalls.size(), 2u);
    const CLevelHostRecorder::SCall& prepare = recorder.m_arrCalls[0];
    EXPECT_TRUE(prepare.bPrepare);
    EXPECT_EQ(prepare.pLevel, &other);
    EXPECT_EQ(prepare.position.x, Centre(40, 40).x);
    EXPECT_NE(prepare.pHeroLevel, &other) << "prepared before the hero is set down";
    const CLevelHostRecorder::SCall& changed = recorder.m_arrCalls[1];
    EXPECT_FALSE(changed.bPrepare);
    EXPECT_EQ(changed.pLevel, &other);
    EXPECT_EQ(changed.pHeroLevel, &other);

    SetLocalHeroLevelHost(pOld);
    pHero->SetLocalHeroCtrl(nullptr);
    // The other level ends with the test, before the fixture lets its units go: they must not point at it.
    for (CUnitBase* pUnit : {static_cast<CUnitBase*>(pHero), pKnight}) {
        pUnit->RemoveFromLevel(1);
        pUnit->SetLevel(nullptr);
    }
    other.UnloadLevelData();
}

// On a ramp rising toward +y (1 unit in 4), with the demo's mesh params so that units have footprints:
// a unit whose params fit its footprint's corners to the ground, and one that stands upright.
class UnitTeleportOnARampTest : public CMovementLevelTest {
protected:
    void AddTemplates(CParFileWriter& writer, int nGroup) override
    {
        // The four-corner fit with pitch and roll.
        AddObjectTemplate(writer, nGroup, "TiltingKnight", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_PLACEMENT_FLAGS, 0x07}});
    }
    void SetUp() override
    {
        AddDemoMeshParams(GetMeshParamsStore());
        CMovementLevelTest::SetUp();
        CLevelFileBuilder builder(16, 16);
        CDynamicArrayRaw2<uint16_t>& altitudes = builder.Terrain().arrAltitudes;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                altitudes.At(x, y) = static_cast<uint16_t>(1000 + y * 16);
        Load(builder);
    }
    void TearDown() override
    {
        CMovementLevelTest::TearDown();
        FreeMeshParams();
    }
};

// A teleport sets the unit down with its footprint fitted there: a corner-fitted unit takes the ramp's
// pitch, whatever direction it was given, even when it stays where it stands.
TEST_F(UnitTeleportOnARampTest, TheFootprintIsFittedToTheGroundAtTheTarget)
{
    CUnitBase* pTilting = PlaceUnit("TiltingKnight", Centre(40, 40));
    const uint8_t anLevel[3] = {0, 0, 0};
    for (const CSPoint3D& to : {Centre(60, 60), Centre(60, 60)}) {
        TeleportUnit(*pTilting, nullptr, to, anLevel, 0, 0, 0, 0);
        EXPECT_EQ(pTilting->GetPosition().y, to.y);
        EXPECT_NE(pTilting->GetDirection()[1], 0) << "the pitch of the ramp";
    }
}
