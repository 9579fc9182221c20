#include "gamecore/Graph/CutsceneMesh.h"

#include "3dengineex/Entity/Entity.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/CutsceneData.h"
#include "PresentationTestHost.h"
#include "tools/lib/CameraTrackWriter.h"

#include <gtest/gtest.h>

namespace {

// A mesh event at cell (cx, cy) with offsets 10 and 20, shown from nStart to nEnd.
CCutsceneMeshData MeshEvent(const char* szName, uint32_t nStart, uint32_t nEnd, uint32_t bAttached,
                            const char* szLocator = "")
{
    CCutsceneMeshData event = MakeCutsceneEvent(szName, nStart, nEnd, bAttached);
    event.m_strLocator = szLocator;
    uint32_t* w = event.m_anWords;
    w[3] = 3, w[4] = 10, w[5] = 2, w[6] = 20, w[7] = 0, w[8] = 40, w[9] = 64;
    return event;
}

class CutsceneMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.m_nWidth = m_host.m_nHeight = 16;
        m_host.m_fGround = 4200.0f;
        // The shield has a PLACE1 point on node 7 and an animation of 40 ticks.
        CGameMeshParams& shield = m_host.m_mapMeshParams["Cutscenes\\Shield.vdf"];
        CGameMeshParams::SSlot slot;
        slot.locatorKind = int8_t(GetLocatorSlotIndex("PLACE1"));
        slot.locatorIndex = 7;
        InsertMeshParamsSlot(shield, slot);
        shield.animLength = 40;
    }
    void TearDown() override { ClearCutscene(); }
    static const CCutsceneMesh& Mesh(int i) { return GetCutsceneMeshes()[size_t(i)]; }

    CTestPresentationHost m_host;
};

TEST(CutsceneMeshPath, NamesGoUnderTheTrackFolderUnlessRooted)
{
    const struct {
        const char* szName;
        const char* szFolder;
        const char* szPath;
    } CASES[] = {
        {"Lamp.vdf", "Cutscenes", "Cutscenes\\Lamp.vdf"},
        {"Lamp.vdf", "Cutscenes\\", "Cutscenes\\Lamp.vdf"},
        {"\\Props\\Lamp.vdf", "Cutscenes", "Props\\Lamp.vdf"},
        {"Lamp.vdf", "", "Lamp.vdf"},
    };
    for (const auto& c : CASES)
        EXPECT_STREQ(MakeCutsceneModelPath(c.szName, c.szFolder).GetText(), c.szPath) << c.szName;
}

TEST_F(CutsceneMeshTest, HiddenLevelsDropTheEntitiesAndShownOnesMakeAndPlaceThemAgain)
{
    BuildCutsceneFromTrack({MeshEvent("Shield.vdf", 0, 0, 0), MeshEvent("Sword.vdf", 0, 30, 1, "PLACE1")},
                           "Cutscenes");
    ASSERT_EQ(GetCutsceneMeshes().size(), 2u);
    const c_VECTOR vShield = Mesh(0).m_pEntity->m_vPosition;
    ShowCutsceneMeshes(false);
    EXPECT_EQ(Mesh(0).m_pEntity, nullptr);
    EXPECT_EQ(Mesh(1).m_pMeshParams, nullptr);
    ShowCutsceneMeshes(true);
    ASSERT_NE(Mesh(0).m_pEntity, nullptr);
    ASSERT_NE(Mesh(1).m_pEntity, nullptr);
    // Placed again: the root where it stood, the attached sword carried from the origin.
    EXPECT_FLOAT_EQ(Mesh(0).m_pEntity->m_vPosition.x, vShield.x);
    EXPECT_FLOAT_EQ(Mesh(0).m_pEntity->m_vPosition.z, vShield.z);
    EXPECT_NE(Mesh(0).m_pMeshParams, nullptr);
    EXPECT_FLOAT_EQ(Mesh(1).m_pEntity->m_vPosition.x, 0.0f);
    // Showing shown meshes keeps their entities.
    const c_ENTITY* pShield = Mesh(0).m_pEntity.get();
    ShowCutsceneMeshes(true);
    EXPECT_EQ(Mesh(0).m_pEntity.get(), pShield);
}

TEST_F(CutsceneMeshTest, AttachedMeshesHangFromTheLastRootsLocator)
{
    BuildCutsceneFromTrack({MeshEvent("Shield.vdf", 0, 0, 0), MeshEvent("Sword.vdf", 0, 30, 1, "PLACE1"),
                            MeshEvent("Lamp.vdf", 0, 30, 0), MeshEvent("Helmet.vdf", 0, 30, 1, "PLACE1")},
                           "Cutscenes");
    ASSERT_EQ(GetCutsceneMeshes().size(), 4u);
    // The sword hangs from the shield's PLACE1 point, carried from the origin.
    EXPECT_EQ(Mesh(1).m_nParent, 0);
    EXPECT_EQ(Mesh(1).m_nLocatorKind, GetLocatorSlotIndex("PLACE1"));
    EXPECT_FLOAT_EQ(Mesh(1).m_pEntity->m_vPosition.x, 0.0f);
    // The lamp is a second root; the helmet hangs from it, which has no PLACE1 point.
    EXPECT_EQ(Mesh(2).m_nParent, -1);
    EXPECT_EQ(Mesh(3).m_nParent, 2);
    EXPECT_EQ(Mesh(3).m_nLocatorKind, -1);
    // A root stands at cell (3, 2) with its offsets, its height above the ground, turned by its steps.
    const CCutsceneMesh& root = Mesh(0);
    EXPECT_EQ(root.m_nX, 3 * 256 + 10 + 128);
    EXPECT_EQ(root.m_nY, 2 * 256 + 20 + 128);
    EXPECT_EQ(root.m_nZ, 40 + 4200);
    EXPECT_FLOAT_EQ(root.m_pEntity->m_vPosition.x, float(root.m_nX) * 0.15625f);
    EXPECT_FLOAT_EQ(root.m_pEntity->m_vPosition.z, float(40 + 4200 - 4096) * 0.15625f);
    EXPECT_NEAR(root.m_pEntity->m_vRotation.x, 3.14159265f / 2, 1e-5f);

    // Only meshes that have somewhere to be drawn are shown: the helmet hangs from nothing.
    TickCutscene(0);
    const bool arrShown[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(IsCutsceneMeshShown(Mesh(i)), arrShown[i]) << i;
}

TEST_F(CutsceneMeshTest, MeshesShowBetweenTheirTicksAndAnimateFromTheirStart)
{
    // An open end lasts the animation (40 ticks from tick 10); a model without one stays until the clear.
    CCutsceneMeshData shield = MeshEvent("Shield.vdf", 5, 0, 0);
    shield.m_anWords[1] = 10;
    BuildCutsceneFromTrack({shield, MeshEvent("Lamp.vdf", 20, 0, 0)}, "Cutscenes");
    EXPECT_EQ(Mesh(0).m_nEnd, 50);
    EXPECT_EQ(Mesh(1).m_nEnd, 0x7FFFFFFF);
    const struct {
        int nTick;
        bool bShield, bLamp;
        float fShieldTime;
    } CASES[] = {{4, false, false, 0}, {5, true, false, 0}, {12, true, false, 2}, {49, true, true, 39},
                 {50, false, true, 39}, {9000, false, true, 39}};
    for (const auto& c : CASES) {
        TickCutscene(c.nTick);
        EXPECT_EQ(IsCutsceneMeshShown(Mesh(0)), c.bShield) << c.nTick;
        EXPECT_EQ(IsCutsceneMeshShown(Mesh(1)), c.bLamp) << c.nTick;
        EXPECT_FLOAT_EQ(Mesh(0).m_pEntity->m_fAnimTime, c.fShieldTime) << c.nTick;
    }
    EXPECT_GE(GetCutsceneMeshesShown(), 2);
}

TEST_F(CutsceneMeshTest, MeshesSurviveASaveAndAPathLeavingTheDataIsRefused)
{
    BuildCutsceneFromTrack({MeshEvent("Shield.vdf", 0, 30, 0), MeshEvent("Sword.vdf", 0, 30, 1, "PLACE1")},
                           "Cutscenes");
    uint8_t* pData = nullptr;
    int nSize = 0;
    auto store = [&] {
        CSBuffer stream(&pData, &nSize, STREAM_WRITE);
        ASSERT_TRUE(StoreCutsceneState(stream));
        stream.Close();
    };
    store();
    ClearCutscene();
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        ASSERT_TRUE(RestoreCutsceneState(stream));
    }
    ThreadFree(pData);
    ASSERT_EQ(GetCutsceneMeshes().size(), 2u);
    EXPECT_STREQ(Mesh(1).m_strModelPath.GetText(), "Cutscenes\\Sword.vdf");
    EXPECT_EQ(Mesh(1).m_nLocatorKind, GetLocatorSlotIndex("PLACE1"));
    EXPECT_FLOAT_EQ(Mesh(1).m_pEntity->m_vPosition.x, 0.0f);
    EXPECT_EQ(Mesh(0).m_nZ, 40 + 4200);

    // A model path that climbs out of the data folders makes no entity, and a save holding one restores
    // nothing.
    CErrorCapture errors;
    BuildCutsceneFromTrack({MeshEvent("\\..\\..\\etc\\evil.vdf", 0, 30, 0)}, "Cutscenes");
    EXPECT_TRUE(errors.Contains("leaves the data folders"));
    ASSERT_EQ(GetCutsceneMeshes().size(), 1u);
    EXPECT_FALSE(Mesh(0).m_pEntity);
    pData = nullptr;
    nSize = 0;
    store();
    ClearCutscene();
    {
        CSBuffer stream(&pData, &nSize, STREAM_READ, nSize);
        EXPECT_FALSE(RestoreCutsceneState(stream));
    }
    ThreadFree(pData);
    EXPECT_TRUE(GetCutsceneMeshes().empty());
}

} // namespace
