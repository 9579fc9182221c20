/*
 * Checks how an object's footprint boxes are tested against rectangles and points, and how they
 * mark the squares of a level. The first two tests call the geometry functions directly with
 * hand-worked numbers. The others load a blank 16 by 16 level, place a probe object built from
 * given boxes, then query the level's squares, cells and object lists. A placed probe is taken out
 * of the level before its reference is released, and several tests then check that it left nothing
 * behind. A coordinate shifted right by 5 gives its square, so a square is 32 units wide.
 */
#include "gamecore/Gameplay/Footprint.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "tools/lib/LevelWriter.h"

namespace {

// Takes int so that callers can write plain literals; values must fit int16_t, since the casts do
// not check. The top is 100 unless a test lowers it afterwards.
SMeshParamsBox Box(int x0, int y0, int x1, int y1, uint8_t nYaw = 0)
{
    SMeshParamsBox box;
    box.x0 = static_cast<int16_t>(x0);
    box.y0 = static_cast<int16_t>(y0);
    box.x1 = static_cast<int16_t>(x1);
    box.y1 = static_cast<int16_t>(y1);
    box.yaw = nYaw;
    box.top = 100;
    return box;
}

// An object whose footprint is the given boxes.
class CFootprintProbe : public CStoreable {
public:
    explicit CFootprintProbe(std::vector<SMeshParamsBox> arrBoxes)
    {
        for (const SMeshParamsBox& box : arrBoxes)
            m_params.boxes.Add(box);
        // The bounds are derived from the boxes, so this has to follow the last Add.
        FinishMeshParamsBounds(m_params);
    }
    bool HasFootprint() const override { return true; }
    const CGameMeshParams* GetFootprintParams() const override { return &m_params; }
    int UpdateTurn() override
    {
        // Lets a test see how often one level turn reaches the object when it lies in several
        // cells.
        ++m_nUpdates;
        return 1;
    }

    CGameMeshParams m_params;
    int m_nUpdates = 0;
};

// Packs two answers for each square, row by row: bit 0 is occupied, bit 1 is free. Both are kept
// because they are not plain opposites: square (40, 40) of the test level is not free even with
// nothing placed there.
std::vector<uint32_t> OccupancyOf(const CWorld& level, int nSide)
{
    std::vector<uint32_t> arrBits;
    for (int y = 0; y < nSide; ++y)
        for (int x = 0; x < nSide; ++x)
            arrBits.push_back(level.IsSquareOccupied(x, y) | (level.IsSquareFree(x, y) << 1));
    return arrBits;
}

} // namespace

TEST(Footprint, BoxesAgainstRectangles)
{
    const SMeshParamsBox box = Box(-32, -32, 32, 32);
    const CSPoint3D at = {1000, 1000, 0};
    struct SCase {
        SFootprintRect rect;
        uint8_t nDirection;
        bool bMeets;
    };
    // The box spans 968 to 1032 on both axes. Turned by 32 of 256 steps it becomes a diamond whose
    // tips reach about 45 units from the centre. So (1000, 1040) lies under the upper tip at 1045,
    // while (1040, 1040), 40 away on both axes, is outside the slanted side.
    const SCase cases[] = {
        {{1020, 1020, 1040, 1040}, 0, true},   // a box corner inside the rectangle
        {{900, 900, 1100, 1100}, 0, true},     // the box wholly inside
        {{1033, 900, 1100, 1100}, 0, false},   // beyond the box's right edge
        {{1031, 1031, 1100, 1100}, 0, true},
        {{1040, 1040, 1100, 1100}, 32, false}, // turned by an eighth: the corner points away
        {{1000, 1040, 1010, 1046}, 32, true},  // ... and now reaches a rectangle above its side
    };
    for (const SCase& c : cases)
        EXPECT_EQ(BoxIntersectsRect(c.rect, box, at, c.nDirection), c.bMeets)
            << c.rect.nLeft << "," << c.rect.nTop << " dir " << int(c.nDirection);
    EXPECT_TRUE(SegmentsCross(0, 0, 10, 10, 0, 10, 10, 0));
    EXPECT_FALSE(SegmentsCross(0, 0, 10, 10, 1, 1, 11, 11)); // collinear: never
    // The low edge belongs to the box and the high edge does not: 1000 - 32 = 968 is inside, 1000
    // + 32 = 1032 is outside.
    EXPECT_TRUE(IsPointInBox(968, 968, at, box, 0));
    EXPECT_FALSE(IsPointInBox(1032, 1000, at, box, 0));
}

TEST(Footprint, PointToBoxDistanceBySide)
{
    // Box 0..100 x 0..50; range 20. The x1 edge and the side beyond y1 are exclusive of the range.
    const SMeshParamsBox box = Box(0, 0, 100, 50);
    // Sides are numbered 0 beyond y1, 1 beyond x1, 2 before y0 and 3 before x0; a corner with
    // equal gaps reports 2. At (-10, -10) the distance is 10 + 10 / 2 = 15. At (10, 20) the four
    // gaps are -10, -90, -20 and -30, so -90 is reported.
    const struct Case {
        int x, y;
        bool bInRange;
        int nDistance, nSide;
    } cases[] = {
        {50, -20, true, 20, 2},   {50, -21, false, 21, 2},  // before y0, inclusive
        {-10, -10, true, 15, 2},  {-20, -20, false, 30, 2}, // corners: max + min / 2
        {-20, 10, true, 20, 3},   {-21, 10, false, 21, 3},  // before x0, inclusive
        {119, 10, true, 19, 1},   {120, 10, false, 20, 1},  // beyond x1, exclusive
        {50, 69, true, 19, 0},    {50, 70, false, 20, 0},   // beyond y1, exclusive
        {10, 20, true, -90, 0},                             // inside: the most negative gap
    };
    for (const Case& c : cases) {
        // Side starts at -1, which no case expects, so a call that leaves it unset fails. Distance
        // and side are checked for points out of range too.
        int nDistance = 0, nSide = -1;
        EXPECT_EQ(GetPointToBoxDistance(c.x, c.y, box, 20, nDistance, nSide), c.bInRange) << c.x << "," << c.y;
        EXPECT_EQ(nDistance, c.nDistance) << c.x << "," << c.y;
        EXPECT_EQ(nSide, c.nSide) << c.x << "," << c.y;
    }
}

class FootprintLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLevelFileBuilder builder(16, 16);
        SLevelTerrainBlock& t = builder.Terrain();
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                t.arrPassableTerrain.Set(x, y, 1);
        // One square is disabled from the start, so the untouched map is not uniform and a removal
        // that simply frees what it covered would show.
        t.arrDisabledTerrain.Set(40, 40, 1);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }
    void TearDown() override
    {
        m_level.UnloadLevelData();
        FreeLevelTerrainSlots();
    }

    // Hands back a raw pointer that the test must finish with: RemoveFromLevel first, then
    // Release. The object is placed with z 0 and only a yaw.
    CFootprintProbe* Place(std::vector<SMeshParamsBox> arrBoxes, int x, int y, uint8_t nYaw)
    {
        auto* pProbe = new CFootprintProbe(std::move(arrBoxes));
        const uint8_t anDir[3] = {nYaw, 0, 0};
        pProbe->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pProbe;
    }

    CWorld m_level;
};

TEST_F(FootprintLevel, PlacingAndRemovingAnyObjectsLeavesTheMapAsItWas)
{
    const std::vector<uint32_t> arrBefore = OccupancyOf(m_level, 128);
    EXPECT_FALSE(m_level.IsSquareFree(40, 40));
    std::vector<CFootprintProbe*> arrProbes;
    for (int i = 0; i < 12; ++i) {
        // Overlapping footprints of one and two boxes at many headings.
        std::vector<SMeshParamsBox> arrBoxes = {Box(-40, -24, 40 + i * 4, 24, uint8_t(i * 9))};
        if (i % 3 == 0)
            arrBoxes.push_back(Box(30, 30, 90, 50));
        arrProbes.push_back(Place(arrBoxes, 1250 + (i % 4) * 30, 1250 + (i / 4) * 25, uint8_t(i * 21)));
    }
    // 1280 >> 5 is 40, the square disabled in SetUp. It is not free before, during or after the
    // test, so the occupied bit is what shows the footprints here.
    EXPECT_TRUE(m_level.IsSquareOccupied(1280 >> 5, 1280 >> 5));
    EXPECT_FALSE(m_level.IsSquareFree(1280 >> 5, 1280 >> 5));
    // Remove them in another order than they came; each removal keeps what the others still cover.
    for (int i : {5, 0, 11, 3, 7, 1, 9, 2, 10, 4, 8, 6}) {
        arrProbes[i]->RemoveFromLevel(1);
        arrProbes[i]->Release();
        if (i == 5) {
            EXPECT_TRUE(m_level.IsSquareOccupied(1280 >> 5, 1280 >> 5));
        }
    }
    // Compares both bits of the whole 128 by 128 map, so a square left marked or wrongly freed
    // anywhere fails the test.
    EXPECT_EQ(OccupancyOf(m_level, 128), arrBefore);
}

TEST_F(FootprintLevel, MovingAFootprintClearsItsOldPlace)
{
    CFootprintProbe* pProbe = Place({Box(-16, -16, 16, 16)}, 500, 500, 0);
    EXPECT_TRUE(m_level.IsSquareOccupied(500 >> 5, 500 >> 5));
    const uint8_t anDir[3] = {64, 0, 0};
    // There is no removal before the move: SetPosition itself has to clear the squares around 500
    // (square 15) and mark those around 2000 (square 62), here with a quarter turn as well.
    pProbe->SetPosition({2000, 2000, 0}, anDir);
    EXPECT_FALSE(m_level.IsSquareOccupied(500 >> 5, 500 >> 5));
    EXPECT_TRUE(m_level.IsSquareFree(500 >> 5, 500 >> 5));
    EXPECT_TRUE(m_level.IsSquareOccupied(2000 >> 5, 2000 >> 5));
    pProbe->RemoveFromLevel(1);
    pProbe->Release();
}

TEST_F(FootprintLevel, AFootprintOverFourCellsHasThreePartsAndIsUpdatedOnce)
{
    // Both probes have the same box; only the place differs. This one spans 400 to 600 and needs
    // no parts. The other spans 1948 to 2148, across a cell border at 2048 on both axes, so the
    // object stands in one cell and a part in each of the other three.
    CFootprintProbe* pSmall = Place({Box(-100, -100, 100, 100)}, 500, 500, 0);
    EXPECT_EQ(pSmall->GetParts(), nullptr);
    CFootprintProbe* pLarge = Place({Box(-100, -100, 100, 100)}, 2048, 2048, 0);
    ASSERT_NE(pLarge->GetParts(), nullptr);
    ASSERT_EQ(pLarge->GetParts()->GetSize(), 3);
    for (const CRef<CStoreable>& part : *pLarge->GetParts()) {
        EXPECT_EQ(part->GetClassId(), CLASS_ID_VIRTUAL);
        EXPECT_EQ(part->GetOwner(), pLarge);
        EXPECT_TRUE(m_level.GetCell(part->GetCellX(), part->GetCellY())->Contains(part.Get()));
    }
    m_level.UpdateTurn();
    EXPECT_EQ(pLarge->m_nUpdates, 1);
    // The two probes count, the three parts do not. A part that passed the turn on to its owner
    // would also raise the probe's own counter above 1.
    EXPECT_EQ(m_level.GetUpdatedObjectCount(), 2);

    for (CFootprintProbe* pProbe : {pSmall, pLarge}) {
        pProbe->RemoveFromLevel(1);
        pProbe->Release();
    }
    // Removing the large probe must take its parts along, or they would still be counted here.
    EXPECT_EQ(m_level.CountObjects(), 0);
}

TEST_F(FootprintLevel, FootprintBoxSearchTakesTheFirstBoxOrCollectsAll)
{
    SMeshParamsBox low = Box(-100, -10, 100, 10);
    low.top = 50;
    CFootprintProbe* pProbe = Place({low, Box(-10, -100, 10, 100)}, 1000, 1000, 0);
    // Box tops are relative to the object's z, so the expected heights below are built from the
    // position the level gave it.
    const int z = pProbe->GetPosition().z;
    // 5 beyond the low box's far edge, inside the high one (115 from its near edge).
    const CSPoint3D point = {1000, 1015, z};
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    // The first flag chooses the search: false stops at the first box in range, true goes through
    // both and merges distance and top while keeping the first index.
    EXPECT_TRUE(FindFootprintBoxAtPoint(point, *pProbe, 16, false, false, nDistance, nTop, nIndex, nSide));
    EXPECT_EQ(nIndex, 0);
    EXPECT_EQ(nDistance, 5);
    EXPECT_EQ(nTop, z + 50);
    EXPECT_TRUE(FindFootprintBoxAtPoint(point, *pProbe, 16, true, false, nDistance, nTop, nIndex, nSide));
    EXPECT_EQ(nIndex, 0) << "the first box in range";
    EXPECT_EQ(nDistance, -115) << "the smallest over both";
    EXPECT_EQ(nTop, z + 100) << "the highest over both";
    // A failed search still writes its outputs: the distance becomes 0 and the index -1, replacing
    // what the previous call left.
    EXPECT_FALSE(FindFootprintBoxAtPoint({1200, 1200, z}, *pProbe, 16, true, false, nDistance, nTop, nIndex, nSide));
    EXPECT_EQ(nDistance, 0);
    EXPECT_EQ(nIndex, -1);

    EXPECT_TRUE(IsPointInFootprint(point, *pProbe, false));
    EXPECT_FALSE(IsPointInFootprint({1050, 1050, z}, *pProbe, false));
    // The last argument turns the height check on. At (1050, 1000) only the low box lies
    // underneath, with its top at z + 50, so z + 60 is outside and z + 40 inside.
    EXPECT_FALSE(IsPointInFootprint({1050, 1000, z + 60}, *pProbe, true)) << "above the low box";
    EXPECT_TRUE(IsPointInFootprint({1050, 1000, z + 40}, *pProbe, true));
    pProbe->RemoveFromLevel(1);
    pProbe->Release();
}

TEST_F(FootprintLevel, PartlyCoveringBoxesRegisterTheObjectForTheirSquares)
{
    // A probe whose boxes with the first "not solid" bit cover their squares partly.
    class CPartlyProbe : public CFootprintProbe {
    public:
        using CFootprintProbe::CFootprintProbe;
        // Box flags come from the box's nodeId. A refused box is reported as kind 1, which makes
        // the level register the object for the square instead of occupying it. The output pointer
        // may be null.
        bool AcceptsHitKind(uint32_t nBoxFlags, int, int* pOut) const override
        {
            const bool bPartly = (nBoxFlags & 0x100000) != 0;
            if (pOut)
                *pOut = bPartly ? 1 : 0;
            return !bPartly;
        }
    };
    SMeshParamsBox leaf = Box(-16, -16, 16, 16);
    leaf.nodeId = 0x100000;
    auto* pProbe = new CPartlyProbe(std::vector<SMeshParamsBox>{leaf, Box(40, -16, 72, 16)});
    const uint8_t anDir[3] = {0, 0, 0};
    pProbe->PlaceInLevel(&m_level, {1000, 1000, 0}, anDir, 0, 0, 0);
    // The leaf covers squares 30 and 31 each way partly; the solid box occupies its own.
    EXPECT_EQ(m_level.GetObjectAt(31, 31), pProbe);
    EXPECT_FALSE(m_level.IsSquareOccupied(31, 31));
    EXPECT_TRUE(m_level.IsSquareOccupied(1050 >> 5, 31));
    // The two records exclude each other here: the solid box, from x 1040 to 1072, occupies square
    // 32 but leaves no object registered for it.
    EXPECT_EQ(m_level.GetObjectAt(1050 >> 5, 31), nullptr);
    EXPECT_TRUE(m_level.HasSquareObjectsInBlock(31, 31));

    // Clearing one of two squares of a terrain square keeps its coarse bit; the last one clears it.
    m_level.SetSquareObject(false, 30, 30, pProbe);
    EXPECT_EQ(m_level.GetObjectAt(30, 30), nullptr);
    EXPECT_TRUE(m_level.HasSquareObjectsInBlock(30, 30));
    // Square (30, 30) was already cleared by hand, so the removal has to cope with that and still
    // clear the remaining squares and their coarse bit.
    pProbe->RemoveFromLevel(1);
    EXPECT_EQ(m_level.GetObjectAt(31, 31), nullptr);
    EXPECT_FALSE(m_level.HasSquareObjectsInBlock(31, 31));
    pProbe->Release();
}
