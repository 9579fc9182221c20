/*
 * Checks the horizon: clusters of land, water and forest built from level data, their file format,
 * the packing of trees into vertices and indices, and mesh objects placed by name. Build tests
 * make a level in memory, pass it through AddCluster and compare the counts with figures worked
 * out by hand. File tests write into a temporary levels folder and load the result. The forest is
 * scattered with the shared random generator, so a test that compares two forests must seed it
 * before each build.
 */
#include "../Renderer/MarkedEffectFile.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelHorizon.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "tools/lib/ObjectFileWriter.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Parser/Parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

// A level of W x H cells with gentle slopes, one wet cell and colours from the layer table.
struct SClusterLevel {
    std::vector<uint16_t> arrAltitudes;
    std::vector<STerrainCell> arrCells;
    // Holds pointers into the two vectors above, so the level must stay alive during a build, and
    // a copy of it would still point at the first level's samples.
    SHorizonBuildData data;

    SClusterLevel(int W, int H)
    {
        // Each cell has 4 x 4 altitude samples. They rise by 1 per column and 2 per row from 4096,
        // so the sample at x = 3, y = 2 is 4096 + 3 + 4 = 4103.
        arrAltitudes.resize(size_t(16 * W * H));
        for (int y = 0; y < 4 * H; ++y)
            for (int x = 0; x < 4 * W; ++x)
                arrAltitudes[size_t(y * 4 * W + x)] = uint16_t(4096 + x + 2 * y);
        // New cells are dry; a test makes one wet by setting its nWaterLevel.
        arrCells.resize(size_t(W * H));
        data.nWidth = W;
        data.nHeight = H;
        data.pAltitudes = arrAltitudes.data();
        data.pCells = arrCells.data();
        data.arrLayerColors[0] = 0x406080;
    }
};

// A forest map whose every pixel holds these four density bytes (kinds 0-3 in the lowest byte).
std::vector<uint32_t> ForestMap(int nSize, uint32_t nPixel)
{
    return std::vector<uint32_t>(size_t(nSize * nSize), nPixel);
}

class LevelHorizonTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "levels");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        // The settings are global, so each test begins with the defaults and not with what an
        // earlier test left.
        HorizonSettings() = SHorizonSettings();
        m_horizon = std::make_unique<c_LEVEL_HORIZON>();
    }
    void TearDown() override
    {
        // Frees the horizon and its clusters before the base class takes down the renderer.
        m_horizon.reset();
        SetEngineDataPaths("");
        CRendererTest::TearDown();
    }
    // Builds a cluster at cell (X, Y) and hands it to the horizon; an empty map is passed on as
    // null. The returned reference stays valid when more clusters are added, because the list
    // holds pointers and growing it does not move the clusters.
    c_LEVEL_HORIZON_CLUSTER& AddCluster(const SHorizonBuildData& data, int X, int Y, const std::vector<uint32_t>& arrMap,
                                        int nMapSize)
    {
        auto pCluster = std::make_unique<c_LEVEL_HORIZON_CLUSTER>(m_horizon.get());
        pCluster->Build(data, X, Y, 5, 0, arrMap.empty() ? nullptr : arrMap.data(), nMapSize, nMapSize);
        m_horizon->m_arrClusters.push_back(std::move(pCluster));
        return *m_horizon->m_arrClusters.back();
    }

    CTempDir m_dir;
    std::unique_ptr<c_LEVEL_HORIZON> m_horizon;
    CErrorCapture m_errors;
};

} // namespace

TEST_F(LevelHorizonTest, ALevelOf128CellsGetsItsGridWaterAndAForestWithCarriedDensities)
{
    SClusterLevel level(128, 128);
    // The cell in column 12 of row 12; cells are stored row by row.
    level.arrCells[size_t(12 * 128 + 12)].nWaterLevel = 4200;
    CrtSrand(3);
    // Byte 40 with divisor 16: 2 trees and a carry of 8, then 48: 3 trees and no carry, and so on.
    const c_LEVEL_HORIZON_CLUSTER& cluster = AddCluster(level.data, 0, 0, ForestMap(64, 40), 64);
    // One quad spans 4 cells, so 128 cells make 32 quads and 33 vertices a side. The 32 x 32 quads
    // take 6 indices each, which gives 6144.
    EXPECT_EQ(cluster.m_nVertexCount, 33 * 33);
    EXPECT_EQ(cluster.m_nIndexCount, 6144);
    // The wet cell lies in the 6 x 6 cells around four quads: 24 water vertices at the water height.
    ASSERT_EQ(cluster.m_nWaterVertices, 24);
    // Raw heights count from 4096 in steps of 0.15625, so 104 steps are 16.25 units.
    EXPECT_FLOAT_EQ(cluster.m_arrWater[0].z, (4200 - 4096) * 0.15625f);
    // Vertices of the four wet quads grow no trees: 1085 vertices alternate 2 and 3 trees.
    EXPECT_EQ(cluster.GetTreeCount(), 543 * 2 + 542 * 3);
    // The pixel value 40 fills only the lowest byte, which holds kinds 0 to 3. The upper bytes are
    // 0 and must grow nothing.
    for (const SHorizonTree& tree : cluster.m_arrTrees)
        ASSERT_TRUE(tree.nKind >= 0 && tree.nKind < 4);

    // The same generator state scatters the same forest.
    CrtSrand(3);
    const c_LEVEL_HORIZON_CLUSTER& again = AddCluster(level.data, 0, 0, ForestMap(64, 40), 64);
    ASSERT_EQ(again.m_arrTrees.size(), cluster.m_arrTrees.size());
    // Trees are compared as raw blocks of 20 bytes, so each field must match bit for bit. The size
    // check above keeps the comparison inside both lists.
    EXPECT_EQ(std::memcmp(again.m_arrTrees.data(), cluster.m_arrTrees.data(), cluster.m_arrTrees.size() * 20), 0);
    // Checked at this point because the two builds below each report an error.
    EXPECT_EQ(m_errors.Count(), 0u);

    // Another size gets land and water but no trees; a cluster west of the map's origin none either.
    SClusterLevel small(64, 64);
    // 64 cells make 16 quads and 17 vertices a side, where the forest expects 33.
    EXPECT_EQ(AddCluster(small.data, 0, 0, ForestMap(64, 40), 64).GetTreeCount(), 0);
    EXPECT_TRUE(m_errors.Contains("Hardcoded base for horizon map size is 33 (17 17)"));
    EXPECT_EQ(AddCluster(level.data, -400, 0, ForestMap(64, 40), 64).GetTreeCount(), 0);
    EXPECT_TRUE(m_errors.Contains("Horizon map global offsets changed ? (current minimumX is: -384 (-400)"));
}

TEST_F(LevelHorizonTest, TheHorizonFileRoundTripsClustersObjectsAndThePentagram)
{
    SClusterLevel level(128, 128);
    level.arrCells[0].nWaterLevel = 4300;
    // All four bytes of the pixel are set, so kinds above 3 also pass through the file, and the
    // negative Y tests a signed position.
    AddCluster(level.data, 128, -128, ForestMap(64, 0x10203040), 64);
    SClusterLevel water(64, 64);
    water.arrCells[size_t(16 * 64 + 16)].nWaterLevel = 4400;
    auto pWaterOnly = std::make_unique<c_LEVEL_HORIZON_CLUSTER>(m_horizon.get());
    // The 1 asks for water alone: no land vertices are made, and the one wet cell gives a single
    // quad of 6 vertices. This puts a cluster with empty lists into the file.
    pWaterOnly->Build(water.data, 0, 0, 0, 1, nullptr, 0, 0);
    EXPECT_EQ(pWaterOnly->m_nVertexCount, 0);
    EXPECT_EQ(pWaterOnly->m_nWaterVertices, 6);
    m_horizon->m_arrClusters.push_back(std::move(pWaterOnly));
    const c_VECTOR arrPoints[5] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
    m_horizon->SetPentagram(arrPoints);
    // Set to a value that a fresh horizon would not have by chance, so the loaded 42 must come
    // from the file.
    m_horizon->m_nNextId = 42;
    const std::string strPath = m_dir.File("levels/Test.hrz");
    ASSERT_TRUE(m_horizon->Save(strPath.c_str()));
    EXPECT_TRUE(std::filesystem::exists(strPath + ".tga"));

    c_LEVEL_HORIZON loaded;
    // Loads into a separate horizon, which leaves the first one intact for the comparison.
    ASSERT_TRUE(loaded.Load(strPath.c_str()));
    ASSERT_EQ(loaded.m_arrClusters.size(), 2u);
    // An empty list has no block to compare (memcmp takes no null block, even of no bytes).
    const auto SameBytes = [](const void* pA, const void* pB, size_t nBytes) {
        return nBytes == 0 || std::memcmp(pA, pB, nBytes) == 0;
    };
    for (size_t i = 0; i < 2; ++i) {
        const c_LEVEL_HORIZON_CLUSTER& a = *m_horizon->m_arrClusters[i];
        const c_LEVEL_HORIZON_CLUSTER& b = *loaded.m_arrClusters[i];
        SCOPED_TRACE(testing::Message() << "cluster " << i);
        EXPECT_EQ(std::make_tuple(b.m_nX, b.m_nY, b.m_nZ), std::make_tuple(a.m_nX, a.m_nY, a.m_nZ));
        // The sizes must agree before the raw comparison, which reads the same number of bytes
        // from both lists.
        ASSERT_EQ(b.m_arrVertices.size(), a.m_arrVertices.size());
        EXPECT_TRUE(SameBytes(b.m_arrVertices.data(), a.m_arrVertices.data(), a.m_arrVertices.size() * 20));
        EXPECT_EQ(b.m_arrIndices, a.m_arrIndices);
        ASSERT_EQ(b.m_arrWater.size(), a.m_arrWater.size());
        ASSERT_EQ(b.m_arrTrees.size(), a.m_arrTrees.size());
        EXPECT_TRUE(SameBytes(b.m_arrTrees.data(), a.m_arrTrees.data(), a.m_arrTrees.size() * 20));
    }
    EXPECT_GT(loaded.m_arrClusters[0]->GetTreeCount(), 0);
    EXPECT_EQ(loaded.m_nNextId, 42);
    // The pentagram is written inside the objects' chunk and read back from there.
    EXPECT_EQ(std::memcmp(loaded.m_arrPentagramPoints, arrPoints, sizeof(arrPoints)), 0);
    // A second save of what was loaded writes the same clusters again.
    const std::string strAgain = m_dir.File("levels/Again.hrz");
    ASSERT_TRUE(loaded.Save(strAgain.c_str()));
    // Equal sizes show that no list shrank or grew on its way through a load and a second save.
    EXPECT_EQ(std::filesystem::file_size(strAgain), std::filesystem::file_size(strPath));
}

TEST_F(LevelHorizonTest, OlderFilesKeepThePentagramAtTheRootAndMayLackTheObjectChunk)
{
    const std::string strPath = m_dir.File("levels/Old.hrz");
    const c_VECTOR arrPoints[5] = {{1, 0, 0, 2}, {0, 1, 0, 2}, {0, 0, 1, 2}, {1, 1, 0, 2}, {0, 1, 1, 2}};
    {
        // The block ends the writer's life before Load opens the same file.
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strPath.c_str()));
        pWriter->PutInt("ChildCount", 0);
        // Five points of four floats are 80 bytes, written straight into the root with no objects'
        // chunk around them.
        pWriter->PutData("FrameData", arrPoints, 80);
    }
    // Starts at 9 so that the 0 checked below proves that Load resets the counter when the file
    // has no objects' chunk.
    m_horizon->m_nNextId = 9;
    ASSERT_TRUE(m_horizon->Load(strPath.c_str()));
    EXPECT_TRUE(m_horizon->m_arrObjects.empty());
    EXPECT_EQ(m_horizon->m_nNextId, 0);
    EXPECT_EQ(std::memcmp(m_horizon->m_arrPentagramPoints, arrPoints, sizeof(arrPoints)), 0);
}

TEST_F(LevelHorizonTest, AMissingForestConfigChunkLeavesTheOtherKindsInTheirSlots)
{
    std::ofstream file(m_dir.File("levels/horizon_forest_config.cfg"));
    file << "{\n\"__TokenID__\" \"INT\" <\"-1\">\n";
    for (int i = 0; i < 16; ++i) {
        // Kind 3 is left out and kind i gets the width 10 + i. If later kinds slid into the gap,
        // slot 3 would read 14 and not the default width.
        if (i != 3)
            file << "{\n\"__TokenID__\" \"INT\" <\"" << i << "\">\n\"TreeSX\" \"FLOAT\" <\"" << 10 + i
                 << "\">\n\"TreeSY\" \"FLOAT\" <\"20\">\n\"TreeSVar\" \"FLOAT\" <\"0.5\">\n}\n";
    }
    file << "}\n";
    // Closed here so that buffered text is on disk before the configuration is read.
    file.close();
    m_horizon->LoadForestConfig();
    EXPECT_TRUE(m_errors.Contains("Cannot open hirizon_forest_config chunk 3 !"));
    EXPECT_FLOAT_EQ(m_horizon->GetTreeKind(2).fWidth, 12.0f);
    EXPECT_FLOAT_EQ(m_horizon->GetTreeKind(3).fWidth, SHorizonTreeKind().fWidth);
    EXPECT_FLOAT_EQ(m_horizon->GetTreeKind(4).fWidth, 14.0f);
    EXPECT_FLOAT_EQ(m_horizon->GetTreeKind(15).fVariation, 0.5f);
}

TEST_F(LevelHorizonTest, BillboardsPackTheirSizesAndTheLastClusterFillsTheBufferExactly)
{
    // Both sizes lie outside what a packed byte can hold: the width 300 is held to 255, and 0.9
    // comes out as 1.
    m_horizon->m_arrTreeKinds[1] = {300.0f, 0.9f, 0.0f};
    c_LEVEL_HORIZON_CLUSTER cluster(m_horizon.get());
    cluster.m_nX = 2;
    cluster.m_arrTrees = {{10, 20, 30, 1.0f, 1}, {0, 0, 0, 1.0f, 1}};
    // 64 bytes belong to billboards written earlier, and two trees of 4 corners at 16 bytes each
    // need the other 128.
    std::vector<uint8_t> arrVertices(64 + 128);
    // Writing begins at byte 64, and the result is the number of bytes added, not the end
    // position.
    EXPECT_EQ(cluster.FillBillboards(64, arrVertices.data()), 128);
    uint32_t nPacked = 0;
    float x = 0;
    std::memcpy(&x, &arrVertices[64], 4);
    // Skips the 64 bytes in front, the 16 of corner 0 and the 12 of the position, to land on the
    // packed word of corner 1.
    std::memcpy(&nPacked, &arrVertices[64 + 16 + 12], 4);
    EXPECT_FLOAT_EQ(x, 90.0f);                                  // 10 + 2 cells x 40
    EXPECT_EQ(nPacked, 1u << 24 | 1u << 16 | 1u << 8 | 255u);  // kind 1, corner 1, 1 high, 255 wide

    std::vector<uint32_t> arrIndices(12, 0);
    // Two trees need 2 x 6 = 12 indices. With room for 11 nothing is added, not even the first
    // tree; with exactly 12 both fit.
    EXPECT_EQ(cluster.AppendBillboards(arrIndices.data(), 0, 11), 0);
    EXPECT_EQ(cluster.AppendBillboards(arrIndices.data(), 0, 12), 12);
    // The trees start after 64 / 16 = 4 vertices, so their corners are 4 to 7 and 8 to 11.
    // AppendBillboards is not given this start, so FillBillboards has to run first.
    const std::vector<uint32_t> arrExpected = {4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(arrIndices, arrExpected);
}

// Horizon objects are the mesh manager's horizon objects, shared by name: each placement holds one
// reference and the last removal takes the object out of the manager. They are drawn from the horizon
// mesh queue, one draw per mesh, at their matrix moved by the horizon's offset.
TEST_F(LevelHorizonTest, HorizonObjectsAreSharedByNameAndDrawnFromTheHorizonQueue)
{
    std::filesystem::create_directories(m_dir.Path() / "Models");
    std::filesystem::create_directories(m_dir.Path() / "efx");
    SObjectMeshDesc mesh;
    mesh.strName = "Box";
    const float arrMin[3] = {-10, -10, -10}, arrMax[3] = {10, 10, 10};
    AppendBoxGeometry(mesh, arrMin, arrMax);
    CObjectFileWriter writer;
    writer.Mesh(mesh);
    ASSERT_TRUE(writer.WriteFile(m_dir.File("Models/Tower.vdf")));
    std::vector<std::string> arrParameters;
    for (const char* szName : {"IN_WorldViewProj", "IN_TerrainOffset", "IN_GlobalFogParams", "IN_GlobalFogColor",
                               "IN_SunDirection", "IN_SunAmbient", "IN_SunDiffuse", "IN_ObserverPosition",
                               "IN_AlphaFadeFactors", "IN_InversedCameraMatrix", "IN_WaterTime", "IN_ObjFarFade",
                               "IN_TranslationTrees", "IN_SkinPalette"})
        arrParameters.push_back(std::string("vec4 ") + szName);
    arrParameters.insert(arrParameters.end(), {"matrix IN_WorldMatrix", "texture IN_HorizonTexture",
                                               "texture IN_CubeReflection", "texture IN_TextureWaterA",
                                               "texture IN_TextureWaterB"});
    // The effect, like the model, is put on disk before the mesh manager starts and the horizon
    // first renders.
    WriteMarkedEffect(m_dir.Path(), "horizon.efx", arrParameters,
                      {"RenderMain", "RenderMainOCC", "RenderMainBill", "RenderMain_OBJ", "RenderMain_OBJ_SKN",
                       "RenderMain_OBJ_Restore", "RenderPenta"});
    ASSERT_TRUE(c_MESH_MANAGER::Init());
    m_passes.m_pLevelCamera = m_pCamera.get();

    // Far along the camera's view (from (-10, -10, 10) along (1, 1, -1)), beyond the horizon's near plane.
    c_MATRIX mPlace{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {567, 567, -567, 1}}};
    const uint32_t nFirst = m_horizon->AddObject(mPlace, "Tower.vdf");
    const uint32_t nSecond = m_horizon->AddObject(mPlace, "Tower.vdf");
    ASSERT_NE(nFirst, HORIZON_NO_OBJECT);
    ASSERT_NE(nSecond, HORIZON_NO_OBJECT);
    c_HORIZON_OBJECT* pTower = m_horizon->m_arrObjects[0].pObject;
    EXPECT_EQ(m_horizon->m_arrObjects[1].pObject, pTower);
    EXPECT_EQ(pTower->m_nRefs, 2);

    m_pInterface->BeginScene();
    // Forgets the device calls made so far, so the count below covers this one Render.
    m_pDevice->ClearCalls();
    m_horizon->Render(1, 0, 0);
    m_pInterface->EndScene();
    // The object is shared but each placement queues its own entry, so one mesh placed twice gives
    // two entries and two draws.
    ASSERT_EQ(GetHorizonMeshQueue().size(), 2u);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 2);
    const c_MATRIX& mQueued = GetHorizonMeshQueue()[0].mWorld;
    // The horizon's offset adds 40 to x and nothing to z: the entry lies at x = 607 while z stays
    // -567.
    EXPECT_FLOAT_EQ(mQueued.m[3][0], 567.0f + 40.0f);
    EXPECT_FLOAT_EQ(mQueued.m[3][2], -567.0f);

    EXPECT_TRUE(m_horizon->RemoveObjectById(int32_t(nFirst)));
    EXPECT_EQ(pTower->m_nRefs, 1);
    // The manager hands out the same object while a placement holds it.
    c_HORIZON_OBJECT* pAgain = c_MESH_MANAGER::GetHorizonObject("Tower.vdf");
    EXPECT_EQ(pAgain, pTower);
    // Gives back the reference that GetHorizonObject took. If it were kept, removing the second
    // placement would not be the last release and the object would stay in the manager.
    ReleaseHorizonObject(pAgain);
    EXPECT_TRUE(m_horizon->RemoveObjectById(int32_t(nSecond)));
    // No placement may remain here, because the fixture frees the horizon only in TearDown, after
    // the manager is gone.
    GetHorizonMeshQueue().clear();
    c_MESH_MANAGER::Destroy();
}

TEST_F(LevelHorizonTest, ObjectsThatCannotLoadAreRefusedAndIdsAreRemovedOneByOne)
{
    // An all-zero matrix will do, since the model does not exist and no placement comes to use it.
    c_MATRIX m{};
    EXPECT_EQ(m_horizon->AddObject(m, "Missing.vdf"), HORIZON_NO_OBJECT);
    // A refused object must leave no entry behind, so the removal below finds no id to match and
    // returns false.
    EXPECT_TRUE(m_horizon->m_arrObjects.empty());
    EXPECT_FALSE(m_horizon->RemoveObjectById(1));
}
