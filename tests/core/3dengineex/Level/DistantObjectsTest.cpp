/*
 * Checks how a terrain stores, removes, moves and gathers its distant billboards and meshes. Tests
 * add objects and then either read the terrain's object list directly or gather, which fills a
 * billboard list and, for meshes in view, the global mesh queue. Gathering walks the flat list at
 * 99 objects and goes through a quadtree at 100. Both routes must find the same objects, so two of
 * the tests run one against the other.
 */
#include "../Renderer/RendererFixture.h"
#include "RockModelFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/DistantObjects.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/CrtRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace {

// No mesh manager runs here; the one test that needs meshes starts and stops it itself.
class DistantObjectsTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        m_passes.m_pLevelCamera = m_pCamera.get();
        // Looking along +x from above the origin; the far plane lies at 4000.
        m_pCamera->SetOrientation({0, 0, 200, 0}, {1, 0, -0.1f, 0}, {0, 0, 1, 0});
    }
    std::unique_ptr<c_LEVEL_TERRAIN> MakeTerrain() const { return m_tables.Make(); }
    // The gathered billboards as (x, y) points, for comparing sets.
    static std::set<std::pair<int, int>> Gather(c_LEVEL_TERRAIN& terrain)
    {
        std::vector<SDistantBillboard> arrOut;
        RenderDistantObjects(terrain, arrOut);
        std::set<std::pair<int, int>> points;
        for (const SDistantBillboard& billboard : arrOut)
            points.insert({int(billboard.x), int(billboard.y)});
        // Positions are cut to whole units and a set drops repeats, so billboards at (10.2, 5) and
        // (10.7, 5) would look like one gathered twice. Tests must keep theirs at distinct whole
        // positions.
        EXPECT_EQ(points.size(), arrOut.size()) << "a billboard gathered twice";
        return points;
    }

    STestLevelTables m_tables{4, 4, FlatAltitude};
};

// Fixes size, texture and colour so that a test states only the place and the full-range flag;
// returns the new object's key.
uint32_t AddTree(c_LEVEL_TERRAIN& terrain, float x, float y, int bFullRange = 0, float z = 0.0f)
{
    return AddDistantBillboardObject({x, y, z, 0}, terrain, 40.0f, 60.0f, "Trees\\Fir.dds", 0xFFFFFFFF, bFullRange);
}

} // namespace

TEST_F(DistantObjectsTest, TheQuadtreeGathersWhatTheListWalkGathers)
{
    // 99 trees scattered through and beyond the view (list walk); the same trees plus one far behind the
    // camera make 100 and go through the quadtree.
    const auto pList = MakeTerrain();
    const auto pTree = MakeTerrain();
    // A fixed seed repeats the same scatter, and each point goes to both terrains, so they differ
    // only in the tree added last.
    CrtSrand(5);
    for (int i = 0; i < 99; ++i) {
        // x falls in -1000 to 4999 and y in -3000 to 2999, so trees can land behind the camera,
        // beside the view or past the far plane.
        const float x = float(CrtRand() % 6000) - 1000.0f, y = float(CrtRand() % 6000) - 3000.0f;
        AddTree(*pList, x, y);
        AddTree(*pTree, x, y);
    }
    AddTree(*pTree, -20000.0f, 0.0f);
    const auto listPoints = Gather(*pList);
    EXPECT_EQ(pList->m_distantObjects.pTree, nullptr);
    const auto treePoints = Gather(*pTree);
    ASSERT_NE(pTree->m_distantObjects.pTree, nullptr);
    // Equal sets would say little about culling if the view held hardly any trees or all 99.
    EXPECT_GT(listPoints.size(), 5u);
    EXPECT_LT(listPoints.size(), 99u);
    EXPECT_EQ(treePoints, listPoints);
}

TEST_F(DistantObjectsTest, EveryObjectLandsInOneLeafAndFullRangeMarksItsNodes)
{
    const auto pTerrain = MakeTerrain();
    // A 10 x 10 grid with a spacing of 512. Object 55 stands at (2560, 2560) and is the only one
    // with full range.
    for (int i = 0; i < 100; ++i)
        AddTree(*pTerrain, float(512 * (i % 10)), float(512 * (i / 10)), i == 55);
    BuildDistantObjectTree(*pTerrain);
    ASSERT_NE(pTerrain->m_distantObjects.pTree, nullptr);
    std::vector<int> arrSeen(100, 0);
    // Held in a std::function and captured by reference so that the lambda can call itself for the
    // children.
    std::function<void(const SDistantObjectNode&)> walk = [&](const SDistantObjectNode& node) {
        for (uint32_t nIndex : node.arrIndices) {
            ++arrSeen[nIndex];
            // Passes for any other index; only a node holding object 55 has to carry the mark. The
            // root is checked after the walk, to show that the mark reaches the top.
            EXPECT_TRUE(nIndex != 55 || node.bFullRange);
        }
        for (const auto& pChild : node.arrChildren)
            if (pChild)
                walk(*pChild);
    };
    walk(*pTerrain->m_distantObjects.pTree);
    EXPECT_TRUE(pTerrain->m_distantObjects.pTree->bFullRange);
    // Counting the ones catches both an object that was missed (0) and one stored twice (2).
    EXPECT_EQ(std::count(arrSeen.begin(), arrSeen.end(), 1), 100);
}

TEST_F(DistantObjectsTest, KeysRangesAndMovesFollowTheirRules)
{
    const auto pTerrain = MakeTerrain();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(AddTree(*pTerrain, 100.0f * float(i), 0.0f), uint32_t(i));
    // Ranges are of keys with both ends included, and each row works on what the last one left.
    // 4..2 is reversed and removes nothing, 2..3 removes two, 0..0 removes one and 7..9 matches
    // none. Keys 1, 4 and 5 remain, at indices 0, 1 and 2.
    struct SRemoval {
        uint32_t nFirst, nLast;
        size_t nLeft;
    } arrRemovals[] = {{4, 2, 6}, {2, 3, 4}, {0, 0, 3}, {7, 9, 3}};
    for (const SRemoval& removal : arrRemovals) {
        RemoveDistantObjectsInRange(*pTerrain, removal.nFirst, removal.nLast);
        EXPECT_EQ(pTerrain->m_distantObjects.arrObjects.size(), removal.nLeft) << removal.nFirst << ".." << removal.nLast;
    }
    // Keys go on from the counter; a billboard moves in x and y only by more than a unit, z always.
    EXPECT_EQ(AddTree(*pTerrain, 0.0f, 0.0f), 6u);
    // From (0, 0) the steps 0.9 and -1.0 are not more than a unit, so x and y stay while z becomes
    // 7.
    SetDistantObjectPosition(*pTerrain, 6, {0.9f, -1.0f, 7.0f, 0});
    // Refers into the object list so that later checks see the moved values; adding or removing an
    // object in between could leave it dangling.
    const c_MATRIX& m = pTerrain->m_distantObjects.arrObjects.back().m_mMatrix;
    EXPECT_EQ(std::make_tuple(m.m[3][0], m.m[3][1], m.m[3][2]), std::make_tuple(0.0f, 0.0f, 7.0f));
    SetDistantObjectPosition(*pTerrain, 6, {1.5f, 0.0f, 7.0f, 0});
    EXPECT_FLOAT_EQ(m.m[3][0], 1.5f);
    MoveDistantObjectsInRange(*pTerrain, 5, 6, {10.0f, 20.0f, 30.0f, 0});
    EXPECT_FLOAT_EQ(m.m[3][1], 20.0f);
    EXPECT_FLOAT_EQ(pTerrain->m_distantObjects.arrObjects[2].m_mMatrix.m[3][2], 30.0f);  // key 5
    EXPECT_FLOAT_EQ(pTerrain->m_distantObjects.arrObjects[1].m_mMatrix.m[3][2], 0.0f);   // key 4
}

TEST_F(DistantObjectsTest, ATextureNameTooLongForItsFieldMakesNoBillboard)
{
    CErrorCapture errors;
    const auto pTerrain = MakeTerrain();
    // 64 characters take 65 bytes with the terminator. The second name drops one character and
    // takes 64, so the limit lies between the two.
    const std::string strLong(64, 'a');
    AddDistantBillboardObject({1500, 0, 0, 0}, *pTerrain, 40, 60, strLong.c_str(), 0xFFFFFFFF, 0);
    AddDistantBillboardObject({1500, 0, 0, 0}, *pTerrain, 40, 60, strLong.substr(1).c_str(), 0xFFFFFFFF, 0);
    // The refused object keeps its place in the list, with an empty name and not ready, and
    // gathering passes over it.
    const SDistantObject& tooLong = pTerrain->m_distantObjects.arrObjects[0];
    EXPECT_EQ(tooLong.m_szTexture[0], 0);
    EXPECT_EQ(tooLong.m_bReady, 0);
    EXPECT_EQ(pTerrain->m_distantObjects.arrObjects[1].m_bReady, 1);
    EXPECT_EQ(Gather(*pTerrain).size(), 1u);
    ClearDistantObjects(*pTerrain);
    EXPECT_TRUE(pTerrain->m_distantObjects.arrObjects.empty());
}

TEST_F(DistantObjectsTest, NeighbouringTreesGetSlightlyDifferentShades)
{
    const auto pTerrain = MakeTerrain();
    AddTree(*pTerrain, 3.0f, 4.0f);
    AddTree(*pTerrain, 4.0f, 4.0f);
    const uint32_t a = pTerrain->m_distantObjects.arrObjects[0].m_nColor;
    const uint32_t b = pTerrain->m_distantObjects.arrObjects[1].m_nColor;
    EXPECT_NE(a, b);
    for (uint32_t nColor : {a, b}) {
        EXPECT_EQ(nColor >> 24, 0xFFu);
        // The trees were added in full white, so each colour channel may lose at most 64 of its
        // 255, while the top byte stays at 255.
        for (int nShift : {0, 8, 16})
            EXPECT_GE((nColor >> nShift) & 0xFF, 191u) << std::hex << nColor;
    }
}

// Mesh objects in view queue their meshes, through the list walk and through the quadtree alike; those
// behind the camera do not.
TEST_F(DistantObjectsTest, MeshObjectsInViewQueueTheirMeshes)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Models");
    SetEngineDataPaths(dir.Path().string().c_str());
    ASSERT_TRUE(WriteRockModel(dir.File("Models/Rock.vdf")));
    ASSERT_TRUE(c_MESH_MANAGER::Init());
    {
        // The inner block ends the terrain's life before the mesh manager is destroyed.
        const auto pTerrain = MakeTerrain();
        c_MATRIX mPlace{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}}};
        AddDistantMeshObject(*pTerrain, mPlace, "Rock.vdf", 0);
        mPlace.m[3][0] = -3000.0f;
        AddDistantMeshObject(*pTerrain, mPlace, "Rock.vdf", 0);
        const c_DLAND_OBJECT* pRock = pTerrain->m_distantObjects.arrObjects[0].m_pDLandObject;
        ASSERT_NE(pRock, nullptr);
        while (!pRock->IsReady())
            c_MESH_MANAGER::WaitForLoaderProgress();
        EXPECT_TRUE(AnyDistantMeshObjectVisible(*pTerrain));
        for (bool bTree : {false, true}) {
            SCOPED_TRACE(bTree ? "quadtree" : "list");
            if (bTree) {
                // At x = -5000 these trees are behind the camera: they raise the object count
                // enough for the quadtree and add nothing to the view.
                for (int i = 0; i < DISTANT_TREE_MIN_OBJECTS; ++i)
                    AddTree(*pTerrain, -5000.0f, float(i));
            }
            GetDistantMeshQueue().clear();
            Gather(*pTerrain);
            EXPECT_EQ(pTerrain->m_distantObjects.pTree != nullptr, bTree);
            ASSERT_EQ(GetDistantMeshQueue().size(), 1u);
            EXPECT_FLOAT_EQ(GetDistantMeshQueue()[0].mWorld.m[3][0], 1000.0f);
        }
        GetDistantMeshQueue().clear();
        DrawDistantMeshObjects(*pTerrain);
        EXPECT_EQ(GetDistantMeshQueue().size(), 1u);
        GetDistantMeshQueue().clear();
        ClearDistantObjects(*pTerrain);
    }
    c_MESH_MANAGER::Destroy();
    SetEngineDataPaths("");
}
