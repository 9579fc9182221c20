#include "3dengineex/MeshManager/DistantObjectMeshes.h"

#include "../Renderer/MarkedEffectFile.h"
#include "MeshFixture.h"

#include "3dengineex/MeshManager/DistantMesh.h"

namespace {

// Distant and horizon objects read from object files the tools write, on the null device.
class CDistantObjectMeshesTest : public CMeshTest {
protected:
    void TearDown() override
    {
        GetDistantMeshQueue().clear();
        GetHorizonMeshQueue().clear();
        CMeshTest::TearDown();
    }
    // Writes an object of two level-0 boxes and a level-1 box, which distant objects leave out.
    void WriteTwoBoxes(const char* szFile)
    {
        CObjectFileWriter writer;
        SObjectMeshDesc far = BoxMesh("Far");
        far.nLODLevel = 1;
        writer.Mesh(BoxMesh("A")).Mesh(BoxMesh("B")).Mesh(far);
        WriteObject(szFile, writer);
    }
    static c_DLAND_OBJECT* ReadyDistantObject(const char* szName)
    {
        c_DLAND_OBJECT* pObject = c_MESH_MANAGER::GetDistantObject(szName);
        while (pObject && !pObject->IsReady())
            c_MESH_MANAGER::WaitForLoaderProgress();
        return pObject;
    }
};

c_MATRIX Translation(float x, float y, float z)
{
    return c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

} // namespace

// One object per whole name: the loader reads its level-0 meshes, the box is theirs in engine axes
// ((x, y, z) of the file becomes (-x, z, y)), and another exchange list makes another object.
TEST_F(CDistantObjectMeshesTest, DistantObjectsAreSharedByNameAndReadOnTheLoader)
{
    WriteTwoBoxes("Rock.vdf");
    c_DLAND_OBJECT* pRock = ReadyDistantObject("Rock.vdf");
    ASSERT_NE(pRock, nullptr);
    EXPECT_EQ(c_MESH_MANAGER::GetDistantObject("Rock.vdf"), pRock);
    EXPECT_EQ(pRock->m_nRefs, 2);
    ASSERT_EQ(pRock->m_arrMeshes.size(), 2u);
    EXPECT_FLOAT_EQ(pRock->m_box.vMin.x, -1.0f);
    EXPECT_NEAR(pRock->m_box.vMin.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pRock->m_box.vMax.z, 2.0f);
    EXPECT_TRUE(pRock->m_strPath.empty());
    c_DLAND_OBJECT* pOther = c_MESH_MANAGER::GetDistantObject("Rock.vdf|a.dds=b.dds");
    EXPECT_NE(pOther, pRock);
    ReleaseDistantObject(pRock);
    ReleaseDistantObject(pRock);
    ReleaseDistantObject(pOther);
    EXPECT_FALSE(m_reports.Contains("Invalid LOD"));
}

// A character mesh and a missing file end ready and empty, with a report, so releasing them never waits.
TEST_F(CDistantObjectMeshesTest, UnreadableDistantObjectsEndReadyAndEmpty)
{
    for (const char* szName : {"Hero.chv", "Missing.vdf"}) {
        SCOPED_TRACE(szName);
        m_reports.Clear();
        c_DLAND_OBJECT* pObject = ReadyDistantObject(szName);
        ASSERT_NE(pObject, nullptr);
        EXPECT_TRUE(pObject->m_arrMeshes.empty());
        EXPECT_TRUE(m_reports.Contains(szName[0] == 'H' ? "Object type not supported !" : "for parsing"));
        QueueDLandObject(*pObject, Translation(0, 0, 0), 0);
        EXPECT_TRUE(GetDistantMeshQueue().empty());
        ReleaseDistantObject(pObject);
    }
}

// Queued meshes carry the axis conversion then the world matrix; the horizon leaves out objects outside
// the view and moves the others by its offset.
TEST_F(CDistantObjectMeshesTest, QueuedMeshesCarryTheAxisConversionAndTheWorld)
{
    WriteTwoBoxes("Tower.vdf");
    c_DLAND_OBJECT* pTower = ReadyDistantObject("Tower.vdf");
    QueueDLandObject(*pTower, Translation(10, 20, 30), 1);
    const std::vector<SDistantMeshInstance>& arrQueue = GetDistantMeshQueue();
    ASSERT_EQ(arrQueue.size(), 2u);
    EXPECT_EQ(arrQueue[1].pMesh, pTower->m_arrMeshes[1].get());
    EXPECT_EQ(arrQueue[0].bFullRange, 1);
    // File x turns into -x, file y into z.
    EXPECT_FLOAT_EQ(arrQueue[0].mWorld.m[0][0], -1.0f);
    EXPECT_FLOAT_EQ(arrQueue[0].mWorld.m[1][2], 1.0f);
    EXPECT_FLOAT_EQ(arrQueue[0].mWorld.m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(arrQueue[0].mWorld.m[3][2], 30.0f);
    ReleaseDistantObject(pTower);

    c_HORIZON_OBJECT* pHill = c_MESH_MANAGER::GetHorizonObject("Tower.vdf");
    ASSERT_NE(pHill, nullptr);
    EXPECT_EQ(pHill->m_arrMeshes.size(), 2u);
    // An orthographic view of x, y and z in -100..100.
    const c_MATRIX mView{{{0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, 0.005f, 0}, {0, 0, 0.5f, 1}}};
    QueueHorizonObject({0, 0, 0, 0}, Translation(500, 0, 0), *pHill, mView);
    EXPECT_TRUE(GetHorizonMeshQueue().empty());
    QueueHorizonObject({-450, 0, 0, 0}, Translation(500, 0, 0), *pHill, mView);
    ASSERT_EQ(GetHorizonMeshQueue().size(), 2u);
    EXPECT_FLOAT_EQ(GetHorizonMeshQueue()[0].mWorld.m[3][0], 50.0f);
    c_MESH_MANAGER::RemoveHorizonObject(pHill);
}

// The queue is drawn with "dobject.efx": each unskinned mesh once, then the restore technique.
TEST_F(CDistantObjectMeshesTest, TheDistantQueueDrawsEachMeshThenRestores)
{
    WriteMarkedEffect(m_dir.Path(), "dobject.efx",
                      {"matrix IN_WorldViewProj", "texture IN_Texture", "vec4 IN_GlobalFogParams",
                       "vec4 IN_GlobalFogColor", "vec4 IN_SunDirection", "vec4 IN_SunAmbient", "vec4 IN_SunDiffuse",
                       "vec4 IN_ObserverPosition", "texture IN_CloudsTexture", "vec4 IN_CloudsTextureFactors",
                       "float IN_SkinPalette", "matrix IN_WorldMatrix", "vec4 IN_AlphaFadeFactors"},
                      {"RenderMain", "RenderMainSKN", "RenderMainOCC", "RenderMainSKNOCC", "RenderMainRestore"});
    WriteTwoBoxes("Wall.vdf");
    c_DLAND_OBJECT* pWall = ReadyDistantObject("Wall.vdf");
    QueueDLandObject(*pWall, Translation(0, 0, 0), 0);
    m_pInterface->BeginFrame(0);
    m_pDevice->ClearCalls();
    DrawDistantMeshQueue();
    m_pInterface->EndFrame();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 2);
    EXPECT_EQ(RecordedTechniques(*m_pDevice), (std::vector<int>{0, 4}));
    ReleaseDistantObject(pWall);
}

// A loose file under the data folder is found by its full name; a missing one is not.
TEST_F(CDistantObjectMeshesTest, DataFilesAreFoundUnderTheDataFolder)
{
    WriteTwoBoxes("Crate.vdf");
    EXPECT_TRUE(DataFileExists(m_dir.File("Models/Crate.vdf").c_str()));
    EXPECT_FALSE(DataFileExists(m_dir.File("Models/Nothing.vdf").c_str()));
}
