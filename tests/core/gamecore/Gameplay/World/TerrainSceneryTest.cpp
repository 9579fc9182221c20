/*
 * Checks how scenery items get into a terrain's list of distant objects: from a model or tree
 * name, from object parameters, and from a world object in a loaded level. Placing returns a
 * handle, which later moves and updates use to reach the same item, and 0 means that nothing was
 * placed. The first tests work on a bare terrain, while the last one opens a level file and
 * changes the shared session and terrain settings, which it sets back at its end.
 */
#include "gamecore/Gameplay/World/TerrainScenery.h"

#include <gtest/gtest.h>

#include <cstring>

#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "LevelTestFixture.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr uint8_t NO_TURN[3] = {0, 0, 0};

// The terrain is built directly, without a level file. The test framework makes a new fixture for
// each test, so items placed in one test do not show up in another.
class TerrainSceneryTest : public CLevelTest {
protected:
    c_LEVEL_TERRAIN m_terrain{4, "Scenery", 4, nullptr, 0, STerrainTables{}, 0};
};

} // namespace

TEST_F(TerrainSceneryTest, TreeNamesPlaceBillboardsOnlyWhenWellFormed)
{
    // The prefix matches in either case, and the two numbers after the file name are width and
    // height. Both are required and must be numeric. A fourth field is optional, and one that is
    // not a number ("green") does not stop the placement.
    struct Case {
        const char* szName;
        bool bPlaced;
        float fFirst, fSecond;
    } arrCases[] = {
        {"TREE::Trees\\Fir.dds:40:60", true, 40, 60},
        {"tree::Fir.dds:12:34:0x80FF00", true, 12, 34},
        {"TREE::Fir.dds:12:34:green", true, 12, 34},
        {"TREE::Fir.dds:12", false, 0, 0},
        {"TREE::Fir.dds", false, 0, 0},
        {"TREE::Fir.dds:x:1", false, 0, 0},
    };
    for (const Case& c : arrCases) {
        // The size is compared as well as the handle, so a refused name must also leave the list
        // unchanged.
        const size_t nBefore = m_terrain.m_distantObjects.arrObjects.size();
        const uint32_t hItem = PlaceSceneryModel(&m_terrain, {0, 0, 0}, c.szName, {256, 512, 4096}, 0, NO_TURN, 100);
        EXPECT_EQ(hItem != 0, c.bPlaced) << c.szName;
        EXPECT_EQ(m_terrain.m_distantObjects.arrObjects.size(), nBefore + (c.bPlaced ? 1 : 0)) << c.szName;
        if (!c.bPlaced)
            continue;
        const SDistantObject& tree = m_terrain.m_distantObjects.arrObjects.back();
        EXPECT_EQ(tree.m_fWidth, c.fFirst) << c.szName;
        EXPECT_EQ(tree.m_fHeight, c.fSecond) << c.szName;
        EXPECT_NE(std::strstr(c.szName, tree.m_szTexture), nullptr) << c.szName;
        // World height 4096 is the engine's 0; 256 world units are 40 engine units.
        EXPECT_EQ(tree.m_mMatrix.m[3][0], 40.0f);
        // Row 3 of the matrix holds the translation: 512 world units * 40 / 256 = 80.
        EXPECT_EQ(tree.m_mMatrix.m[3][1], 80.0f);
        EXPECT_EQ(tree.m_mMatrix.m[3][2], 0.0f);
    }
    EXPECT_EQ(PlaceSceneryModel(nullptr, {0, 0, 0}, "TREE::Fir.dds:1:2", {0, 0, 0}, 0, NO_TURN, 100), 0u);
    EXPECT_EQ(PlaceSceneryModel(&m_terrain, {0, 0, 0}, nullptr, {0, 0, 0}, 0, NO_TURN, 100), 0u);
}

TEST_F(TerrainSceneryTest, ModelsScaleOnlyAwayFromOneHundredPercentAndTheFirstItemHasAHandle)
{
    // The second argument is an origin added to the position: 256 + 0 world units come out as 40
    // engine units below. This item has index 0 in the list, yet its handle must differ from 0,
    // which stands for failure.
    const uint32_t hFirst = PlaceSceneryModel(&m_terrain, {256, 0, 0}, "Rock.vdf", {0, 0, 4096}, 0, NO_TURN, 100);
    EXPECT_NE(hFirst, 0u);
    // This reference points into a vector, so it is read only before the next placement, which may
    // move the elements.
    const c_MATRIX& natural = m_terrain.m_distantObjects.arrObjects.back().m_mMatrix;
    EXPECT_FLOAT_EQ(natural.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(natural.m[3][0], 40.0f);
    PlaceSceneryModel(&m_terrain, {0, 0, 0}, "Rock.vdf", {0, 0, 4096}, 0, NO_TURN, 50);
    const c_MATRIX& halved = m_terrain.m_distantObjects.arrObjects.back().m_mMatrix;
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(halved.m[i][i], 0.5f) << i;

    // Handles address the items: moving the first moves it alone.
    MoveSceneryModel(&m_terrain, hFirst, {512, 0, 4096});
    // A move takes the full world position without the origin given at placement: 512 gives 80,
    // where 256 + 512 would give 120.
    EXPECT_FLOAT_EQ(m_terrain.m_distantObjects.arrObjects.front().m_mMatrix.m[3][0], 80.0f);
    EXPECT_FLOAT_EQ(m_terrain.m_distantObjects.arrObjects.back().m_mMatrix.m[3][0], 0.0f);
}

TEST_F(TerrainSceneryTest, OnlyPassiveParamsGiveAModelNameWithTheirVariantAndScale)
{
    int nScale = 0;
    // For the tree, 150 gives a scale of 120 and -1 gives 80, while variant 255 yields the name of
    // variant 1. The coin's name carries no variant number and its scale is 100 whatever is
    // passed.
    EXPECT_STREQ(GetParamsModelName(GetUpdateIdByName("Tree"), 2, 150, nScale).GetText(), "Tree2.vdf");
    EXPECT_EQ(nScale, 120);
    EXPECT_STREQ(GetParamsModelName(GetUpdateIdByName("Tree"), 255, -1, nScale).GetText(), "Tree1.vdf");
    EXPECT_EQ(nScale, 80);
    EXPECT_STREQ(GetParamsModelName(GetUpdateIdByName("Coin"), 0, 50, nScale).GetText(), "Coin.vdf");
    EXPECT_EQ(nScale, 100);
    // Parameters of another kind, and the id 0, give an empty name.
    EXPECT_TRUE(GetParamsModelName(GetUpdateIdByName("Knight"), 0, 0, nScale).IsEmpty());
    EXPECT_TRUE(GetParamsModelName(0, 0, 0, nScale).IsEmpty());
    EXPECT_EQ(nScale, 100);
}

TEST_F(TerrainSceneryTest, AnObjectsItemTurnsWithItUnlessTheSwitchSaysMoveOnly)
{
    const int nGameKind = GetSession().m_nGameKind;
    GetSession().m_nGameKind = GAME_KIND_STILL;
    CLevelFileBuilder builder(8, 8);
    builder.Object(Line("Tree", 600, 600));
    MountLevels({{"Grove.lnd", &builder}});
    CWorld* pLevel = OpenGameLevel("Levels\\Grove.lnd", 0);
    ASSERT_NE(pLevel, nullptr);
    // The terrain and the objects used below come from this full load, so it has to precede the
    // search for the tree.
    pLevel->LoadFullLevel(false);
    ASSERT_NE(pLevel->GetLevelTerrain(), nullptr);
    CSimplePassive* pTree = nullptr;
    // The callback captures nothing and hands its result back through the context pointer. The
    // last match would win, but the level file holds just one tree.
    pLevel->VisitObjectsOnce(
        [](CStoreable* pObject, void* pContext) {
            if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_SIMPLE_PASSIVE))
                *static_cast<CSimplePassive**>(pContext) = static_cast<CSimplePassive*>(pObject);
        },
        &pTree);
    ASSERT_NE(pTree, nullptr);
    AddObjectScenery(*pTree);
    ASSERT_NE(pTree->GetSceneryHandle(), 0u);
    // A reference to the terrain's own array, so the loop below sees each update without fetching
    // it again.
    const std::vector<SDistantObject>& arrItems = pLevel->GetLevelTerrain()->m_distantObjects.arrObjects;
    ASSERT_EQ(arrItems.size(), 1u);

    // Directions are bytes with 256 steps to a full circle, so 64 is a quarter turn and the cosine
    // in m[0][0] becomes 0.
    const uint8_t anTurned[3] = {64, 0, 0};
    int& nMoveOnly = TerrainSettings().SceneryMoveOnly;
    // Move-only goes first, while the item still has its original orientation. In the other order
    // the item would already be turned, and the check that it kept its orientation would prove
    // nothing.
    for (int bMoveOnly : {1, 0}) {
        nMoveOnly = bMoveOnly;
        const float fTurnBefore = arrItems[0].m_mMatrix.m[0][0];
        const float fXBefore = arrItems[0].m_mMatrix.m[3][0];
        pTree->SetPosition({pTree->GetPosition().x + 256, 600, pTree->GetPosition().z}, anTurned);
        UpdateObjectScenery(*pTree);
        EXPECT_FLOAT_EQ(arrItems[0].m_mMatrix.m[3][0], fXBefore + 40.0f) << bMoveOnly;
        if (bMoveOnly)
            EXPECT_FLOAT_EQ(arrItems[0].m_mMatrix.m[0][0], fTurnBefore) << "kept its orientation";
        else
            EXPECT_NEAR(arrItems[0].m_mMatrix.m[0][0], 0.0f, 1e-5f) << "a quarter turn";
    }
    nMoveOnly = 0;
    GetSession().m_nGameKind = nGameKind;
}
