// Houses in a loaded level: parts that join one building, gates sorted into entrances and interior
// doors, the house squares and the house search, the interior's visibility, the house link of units
// and the stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LoadedLevelTest.h"
#include "StoreableBytes.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/WorldSearch.h"

namespace {

// The demo house's floor is 384 x 320 units about its position; its door gap is in the +y wall.
constexpr int HOUSE_HALF_WIDTH = 192;
constexpr int HOUSE_HALF_DEPTH = 160;
// Two floors 32 units apart along x: nearer than the 64-unit probes.
constexpr int NEXT_HOUSE_X = 2 * HOUSE_HALF_WIDTH + 32;
constexpr int NEXT_HOUSE_Y = 2 * HOUSE_HALF_DEPTH + 32;

class CHouseTest : public CLoadedLevelTest {
protected:
    CHouse* House(int x, int y) { return Place<CHouse>("House", x, y); }
    CGate* Door(int x, int y) { return Place<CGate>("Door", x, y); }
};

TEST_F(CHouseTest, NeighbouringPartsJoinOneRootWhicheverIsLinkedFirst)
{
    // One row of three houses per order of linking, the rows far enough apart not to meet.
    const int anOrders[][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}};
    CHouse* pAlone = House(3500, 3800);
    int y = 400;
    for (const auto& order : anOrders) {
        CHouse* apHouses[3] = {House(400, y), House(400 + NEXT_HOUSE_X, y), House(400 + 2 * NEXT_HOUSE_X, y)};
        y += 800;
        for (int nIndex : order)
            apHouses[nIndex]->LinkAfterLoad();
        pAlone->LinkAfterLoad();
        CHouse* pRoot = apHouses[0]->GetRootHouse();
        for (CHouse* pHouse : apHouses) {
            EXPECT_EQ(pHouse->GetRootHouse(), pRoot) << "order " << order[0] << order[1] << order[2];
            EXPECT_TRUE(pRoot->IsPartOf(pHouse));
        }
        EXPECT_EQ(pRoot->GetParts().GetSize(), 2) << "the root's parts are the other two houses";
        EXPECT_EQ(pAlone->GetRootHouse(), pAlone) << "a house 2000 units away stays alone";
        EXPECT_FALSE(pRoot->IsPartOf(pAlone));
    }
}

TEST_F(CHouseTest, GatesAreSortedIntoEntrancesAndInteriorDoors)
{
    CHouse* pSouth = House(1000, 1000);
    CHouse* pNorth = House(1000, 1000 - NEXT_HOUSE_Y);
    CGate* pEntrance = Door(1000, 1000 + HOUSE_HALF_DEPTH);
    CGate* pInterior = Door(1000, 1000 - HOUSE_HALF_DEPTH - 16);
    CGate* pField = Door(2500, 2500);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    CHouse* pRoot = pSouth->GetRootHouse();
    ASSERT_EQ(pNorth->GetRootHouse(), pRoot);

    ASSERT_EQ(pRoot->GetEntranceGates().GetSize(), 1);
    EXPECT_EQ(pRoot->GetEntranceGates()[0].Get(), pEntrance);
    EXPECT_TRUE(pEntrance->HasFlag(GATE_HOUSE_ENTRANCE));
    EXPECT_EQ(pEntrance->GetLinkedObject(), pRoot);
    ASSERT_EQ(pRoot->GetInteriorGates().GetSize(), 1);
    EXPECT_EQ(pRoot->GetInteriorGates()[0].Get(), pInterior);
    EXPECT_TRUE(pInterior->HasFlag(GATE_HOUSE_INTERIOR));
    EXPECT_FALSE(pField->HasFlag(GATE_HOUSE_ENTRANCE | GATE_HOUSE_INTERIOR)) << "a gate in open field is ignored";
}

TEST_F(CHouseTest, TheInteriorShowsFromOutsideOnlyWhileAnEntranceIsOpen)
{
    CHouse* pHouse = House(1000, 1000);
    CHouse* pOther = House(3000, 3000);
    CGate* pEntrance = Door(1000, 1000 + HOUSE_HALF_DEPTH);
    pHouse->LinkAfterLoad();
    pOther->LinkAfterLoad();
    EXPECT_TRUE(pHouse->AreAllGatesClosed());
    EXPECT_TRUE(pOther->AreAllGatesClosed()) << "a building without entrances counts as closed";

    pEntrance->Operate(true, true, false, false);
    EXPECT_FALSE(pHouse->AreAllGatesClosed());
    pEntrance->Operate(false, true, false, false);
    EXPECT_TRUE(pHouse->AreAllGatesClosed());

    struct SCase {
        const CHouse* pViewer;
        bool bInterior;
        bool bShown;
    } const aCases[] = {
        {nullptr, true, true}, {nullptr, false, true}, {pHouse, true, true}, {pHouse, false, true},
        {pOther, true, false}, {pOther, false, false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(pHouse->IsShownIn(c.pViewer, c.bInterior), c.bShown) << (c.pViewer == pOther) << c.bInterior;
}

TEST_F(CHouseTest, HouseSquaresStayMarkedAndTheSearchAnswersOnlyOnThem)
{
    EXPECT_FALSE(m_level.HasHouseSquares()) << "the first house makes the squares";
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000, 1000, GROUND}, nullptr), nullptr);

    CHouse* pHouse = House(1000, 1000);
    ASSERT_TRUE(m_level.HasHouseSquares());
    EXPECT_TRUE(m_level.IsHouseSquare(1000 >> 8, 1000 >> 8));
    EXPECT_FALSE(m_level.IsHouseSquare(3000 >> 8, 3000 >> 8));
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000, 1000, GROUND}, nullptr), pHouse);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000 + HOUSE_HALF_WIDTH + 8, 1000, GROUND}, nullptr), nullptr)
        << "a point on a marked square outside every floor";

    pHouse->RemoveFromLevel(0);
    EXPECT_TRUE(m_level.IsHouseSquare(1000 >> 8, 1000 >> 8)) << "nothing clears the squares";
    const uint8_t anDir[3] = {0, 0, 0};
    pHouse->PlaceInLevel(&m_level, {1000, 1000, GROUND}, anDir, 0, 0, 0);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000, 1000, GROUND}, nullptr), pHouse);

    // Two floors over the point: the preferred one wins, else the first of the cell's list.
    CHouse* pOverlapping = House(1100, 1000);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1050, 1000, GROUND}, pOverlapping), pOverlapping);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1050, 1000, GROUND}, pHouse), pHouse);
}

TEST_F(CHouseTest, AUnitWalkingInLinksToTheBuildingsRootAndLeavesIt)
{
    CHouse* pSouth = House(1000, 1000);
    CHouse* pNorth = House(1000, 1000 - NEXT_HOUSE_Y);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1600);
    EXPECT_EQ(pUnit->GetHouse(), nullptr);

    const int nEntered = GetHouseActivity().nUnitsEntered;
    const uint8_t anDir[3] = {0, 0, 0};
    pUnit->SetPosition({1000, 1000 - NEXT_HOUSE_Y, GROUND}, anDir);
    EXPECT_EQ(pUnit->GetHouse(), pSouth->GetRootHouse()) << "any part links to the root";
    EXPECT_EQ(GetHouseActivity().nUnitsEntered, nEntered + 1);
    pUnit->SetPosition({1000, 1600, GROUND}, anDir);
    EXPECT_EQ(pUnit->GetHouse(), nullptr);
}


TEST_F(CHouseTest, TheBuildingComesBackFromTheStoredFormWithoutProbing)
{
    // One object cell holds the whole building, so that no footprint part refers to the level.
    CHouse* pSouth = House(1500, 1800);
    CHouse* pNorth = House(1500, 1800 - NEXT_HOUSE_Y);
    CGate* pDoor = Door(1500, 1800 + HOUSE_HALF_DEPTH);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    CHouse* pRoot = pSouth->GetRootHouse();

    // Stored without their level, as a save's level block stores its objects.
    CStoreable* apObjects[] = {pSouth, pNorth, pDoor};
    for (CStoreable* pObject : apObjects)
        pObject->SetLevel(nullptr);
    const std::vector<uint8_t> arrBytes = StoreObject(*pRoot);
    for (CStoreable* pObject : apObjects)
        pObject->SetLevel(&m_level);
    CRef<CStoreable> loaded = LoadObject(arrBytes);
    ASSERT_TRUE(loaded);
    auto* pLoaded = static_cast<CHouse*>(loaded.Get());
    EXPECT_EQ(pLoaded->GetRootHouse(), pLoaded);
    ASSERT_EQ(pLoaded->GetParts().GetSize(), 1);
    EXPECT_EQ(pLoaded->GetParts()[0]->GetRootHouse(), pLoaded);
    ASSERT_EQ(pLoaded->GetEntranceGates().GetSize(), 1);
    EXPECT_TRUE(pLoaded->GetEntranceGates()[0]->HasFlag(GATE_HOUSE_ENTRANCE));
    // The loaded building refers to itself in a cycle; cut it so it can go.
    pLoaded->GetParts()[0]->ClearLinkedObject();
    pLoaded->ClearLinkedObject();
}

} // namespace
