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
#include "3dengineex/Entity/Entity.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/WorldParams.h"

namespace {

// The demo house's floor is 384 x 320 units about its position; its door gap is in the +y wall.
constexpr int HOUSE_HALF_WIDTH = 192;
constexpr int HOUSE_HALF_DEPTH = 160;
// Two floors 32 units apart along x: nearer than the 64-unit probes.
constexpr int NEXT_HOUSE_X = 2 * HOUSE_HALF_WIDTH + 32;
// The same gap along y gives 352. A house at y 1000 covers 840 to 1160, and its neighbour at 648
// covers 488 to 808.
constexpr int NEXT_HOUSE_Y = 2 * HOUSE_HALF_DEPTH + 32;

// Placing a house is enough for a search by point to find it, but in a played level joining the
// parts and sorting the gates takes LinkAfterLoad. The tests therefore place their houses and
// doors first and link afterwards.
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
    // The rows stand at y 400, 1200, 2000 and 2800. Each is 320 deep, which leaves 480 units
    // between them, well beyond the 64-unit probes. In the order 0, 2, 1 the two outer houses, 832
    // apart, are linked before the middle one, and one common root must still result.
    for (const auto& order : anOrders) {
        CHouse* apHouses[3] = {House(400, y), House(400 + NEXT_HOUSE_X, y), House(400 + 2 * NEXT_HOUSE_X, y)};
        y += 800;
        for (int nIndex : order)
            apHouses[nIndex]->LinkAfterLoad();
        // Linked anew in each round, the lone house must stay its own root however often this
        // happens.
        pAlone->LinkAfterLoad();
        CHouse* pRoot = apHouses[0]->GetRootHouse();
        for (CHouse* pHouse : apHouses) {
            EXPECT_EQ(pHouse->GetRootHouse(), pRoot) << "order " << order[0] << order[1] << order[2];
            EXPECT_TRUE(pRoot->IsPartOf(pHouse));
        }
        // The root does not list itself, so three houses give two parts. The test leaves open
        // which of the three becomes the root.
        EXPECT_EQ(pRoot->GetParts().GetSize(), 2) << "the root's parts are the other two houses";
        EXPECT_EQ(pAlone->GetRootHouse(), pAlone) << "a house 2000 units away stays alone";
        EXPECT_FALSE(pRoot->IsPartOf(pAlone));
    }
}

TEST_F(CHouseTest, GatesAreSortedIntoEntrancesAndInteriorDoors)
{
    CHouse* pSouth = House(1000, 1000);
    CHouse* pNorth = House(1000, 1000 - NEXT_HOUSE_Y);
    // At y 1160 the door stands on the south house's outer wall, with a house on one side only.
    CGate* pEntrance = Door(1000, 1000 + HOUSE_HALF_DEPTH);
    // At y 824 the door stands in the middle of the gap between 808 and 840, with a house on both
    // sides, which makes it an interior door.
    CGate* pInterior = Door(1000, 1000 - HOUSE_HALF_DEPTH - 16);
    CGate* pField = Door(2500, 2500);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    // The gate lists are read from the root, since the test does not presume which of the two
    // houses that is.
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

    // The first argument says whether the gate is to be open: true opens the building, and false
    // below closes it again.
    pEntrance->Operate(true, true, false, false);
    EXPECT_FALSE(pHouse->AreAllGatesClosed());
    pEntrance->Operate(false, true, false, false);
    EXPECT_TRUE(pHouse->AreAllGatesClosed());

    // All entrances are shut again here. The house itself is still shown from the open (no viewer)
    // and from within, but not from inside another building. bInterior changes none of the six
    // answers.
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
    // A square is 256 units wide, so 1000 falls in square 3 and 3000 in square 11.
    EXPECT_TRUE(m_level.IsHouseSquare(1000 >> 8, 1000 >> 8));
    EXPECT_FALSE(m_level.IsHouseSquare(3000 >> 8, 3000 >> 8));
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000, 1000, GROUND}, nullptr), pHouse);
    // The floor ends at x 1192, which lies in square 4, so that square is marked too. The point at
    // x 1200 is in the same square but 8 units outside the floor: a mark alone is not a hit, the
    // floor has to hold the point.
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000 + HOUSE_HALF_WIDTH + 8, 1000, GROUND}, nullptr), nullptr)
        << "a point on a marked square outside every floor";

    pHouse->RemoveFromLevel(0);
    EXPECT_TRUE(m_level.IsHouseSquare(1000 >> 8, 1000 >> 8)) << "nothing clears the squares";
    const uint8_t anDir[3] = {0, 0, 0};
    pHouse->PlaceInLevel(&m_level, {1000, 1000, GROUND}, anDir, 0, 0, 0);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1000, 1000, GROUND}, nullptr), pHouse);

    // Two floors over the point: the preferred one wins, else the first of the cell's list.
    CHouse* pOverlapping = House(1100, 1000);
    // The floors cover x 808 to 1192 and 908 to 1292, so both hold the point at 1050. Asking once
    // with each house as the preferred one shows that the preference decides.
    EXPECT_EQ(FindHouseAtPoint(m_level, {1050, 1000, GROUND}, pOverlapping), pOverlapping);
    EXPECT_EQ(FindHouseAtPoint(m_level, {1050, 1000, GROUND}, pHouse), pHouse);
}

TEST_F(CHouseTest, AUnitWalkingInLinksToTheBuildingsRootAndLeavesIt)
{
    CHouse* pSouth = House(1000, 1000);
    CHouse* pNorth = House(1000, 1000 - NEXT_HOUSE_Y);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    // The knight starts at y 1600, 440 units beyond the south house's outer wall at 1160.
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1600);
    EXPECT_EQ(pUnit->GetHouse(), nullptr);

    // The count may already hold entries from earlier moves, so only its growth is compared.
    const int nEntered = GetHouseActivity().nUnitsEntered;
    const uint8_t anDir[3] = {0, 0, 0};
    // The target is the middle of the north house. The move itself updates the link, with no
    // further call, and the same holds for the way out below.
    pUnit->SetPosition({1000, 1000 - NEXT_HOUSE_Y, GROUND}, anDir);
    EXPECT_EQ(pUnit->GetHouse(), pSouth->GetRootHouse()) << "any part links to the root";
    EXPECT_EQ(GetHouseActivity().nUnitsEntered, nEntered + 1);
    pUnit->SetPosition({1000, 1600, GROUND}, anDir);
    EXPECT_EQ(pUnit->GetHouse(), nullptr);
}


// An object's entity stands indoors exactly while the object is linked to a house; a house's never does.
TEST_F(CHouseTest, AnObjectsEntityStandsIndoorsWhileTheObjectIsInAHouse)
{
    CHouse* pHouse = House(1000, 1000);
    pHouse->LinkAfterLoad();
    auto* pCrate = Place("Crate", 2500, 2500);
    // The flag is read from the finished entity, so both entities are finished first. The cast
    // gives both list elements the one type that the braced list needs.
    for (CStoreable* pObject : {static_cast<CStoreable*>(pHouse), pCrate})
        pObject->GetEntityHolder().Finish();
    const auto indoors = [](CStoreable& object) {
        const c_ENTITY* pEntity = object.GetEntityHolder().GetFinishedEntity();
        return pEntity && (pEntity->m_nFlags & ENTITY_INDOOR) != 0;
    };
    // The indoors helper also answers false when there is no finished entity. Without this check
    // the next expectation could pass with nothing to look at.
    ASSERT_NE(pCrate->GetEntityHolder().GetFinishedEntity(), nullptr);
    EXPECT_FALSE(indoors(*pCrate));
    const uint8_t anDir[3] = {0, 0, 0};
    pCrate->SetPosition({1000, 1000, GROUND}, anDir);
    ASSERT_EQ(pCrate->GetHouse(), pHouse);
    EXPECT_TRUE(indoors(*pCrate));
    pCrate->RefreshLook(0, 0);
    EXPECT_TRUE(indoors(*pCrate)) << "a new look keeps the flag";
    pHouse->RefreshLook(0, 0);
    EXPECT_FALSE(indoors(*pHouse));
    pCrate->SetPosition({2500, 2500, GROUND}, anDir);
    EXPECT_FALSE(indoors(*pCrate));
}

// The still world, where levels are edited, links a door to the house on its sides as it is placed.
TEST_F(CHouseTest, TheStillWorldLinksADoorToTheHouseBesideIt)
{
    CHouse* pSouth = House(1000, 1000);
    CHouse* pNorth = House(1000, 1000 - NEXT_HOUSE_Y);
    CGate* pPlayedDoor = Door(1000, 1000 + HOUSE_HALF_DEPTH);
    EXPECT_FALSE(pPlayedDoor->HasFlag(GATE_HOUSE_ENTRANCE)) << "a played level waits for its building";
    // The game kind belongs to the session, not to this level. It is changed only around the three
    // placements, because the doors link during Place, and then put back for whatever runs next.
    const int nKind = GetSession().m_nGameKind;
    GetSession().m_nGameKind = GAME_KIND_STILL;
    // The south wall runs from x 808 to 1192, so a door at 1100 is still on it.
    CGate* pEntrance = Door(1100, 1000 + HOUSE_HALF_DEPTH);
    CGate* pInterior = Door(1000, 1000 - HOUSE_HALF_DEPTH - 16);
    CGate* pField = Door(2500, 2500);
    GetSession().m_nGameKind = nKind;
    EXPECT_TRUE(pEntrance->HasFlag(GATE_HOUSE_ENTRANCE));
    EXPECT_EQ(pEntrance->GetHouse(), pSouth);
    EXPECT_TRUE(pInterior->HasFlag(GATE_HOUSE_INTERIOR));
    // The door at y 824 has a house on either side and takes the one at the larger y. Neither
    // house was linked in this test, so the door got its house from the placing alone.
    EXPECT_EQ(pInterior->GetHouse(), pSouth) << "the house in front of the door";
    EXPECT_NE(pInterior->GetHouse(), pNorth);
    EXPECT_FALSE(pField->HasFlag(GATE_HOUSE_ENTRANCE | GATE_HOUSE_INTERIOR));
    EXPECT_EQ(pField->GetHouse(), nullptr);
}

// Adds a house, a door and a crate whose look flags ask to be hidden in the dark, next to the
// ordinary demo templates. A test can then compare a marked and an unmarked object of the same
// kind under the same state.
class CHouseLevelStateTest : public CHouseTest {
protected:
    void SetUp() override
    {
        CHouseTest::SetUp();
        // The parameters are freed and the whole set is read anew. The demo templates are written
        // again as well, because the tests still place the plain House, Door and Crate.
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        const int32_t nHide = static_cast<int32_t>(LOOK_FLAG_HIDE_IN_DARK);
        AddObjectTemplate(writer, nGroup, "ShadyHouse", CLASS_ID_HOUSE, "House.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {PARAMS_WORD_LOOK_FLAGS, nHide}});
        AddObjectTemplate(writer, nGroup, "ShadyDoor", CLASS_ID_GATE, "Door.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, INDESTRUCTIBLE_HIT_POINTS}, {PARAMS_WORD_LOOK_FLAGS, nHide}},
                          {{PASSIVE_WORD_STATE_FRAMES, {0, 0, 8, 4}}});
        AddObjectTemplate(writer, nGroup, "ShadyCrate", CLASS_ID_PASSIVE, "Crate.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 20}, {PARAMS_WORD_LOOK_FLAGS, nHide}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        // The value lives in the session and would carry over into later tests. Resetting it here
        // also covers a test that stopped at a failed assertion.
        GetSession().m_nEasedStateValue = 0;
        CHouseTest::TearDown();
    }
};

// Objects whose looks ask for it are hidden while the eased game state is up on an open level; a house
// door shows from outside its closed building, which hides what stands inside.
TEST_F(CHouseLevelStateTest, TheLevelStateHidesWhatAsksForItAndDoorsShowWithTheirHouse)
{
    // The three houses stand 2000 units apart, so none joins another and each is a viewer's
    // building of its own.
    CHouse* pShady = Place<CHouse>("ShadyHouse", 1000, 1000);
    CHouse* pPlain = House(3000, 1000);
    CHouse* pOther = House(3000, 3000);
    CGate* pDoor = Place<CGate>("ShadyDoor", 1000, 1000 + HOUSE_HALF_DEPTH);
    CGate* pPlainDoor = Door(3000, 1000 + HOUSE_HALF_DEPTH);
    for (CHouse* pHouse : {pShady, pPlain, pOther})
        pHouse->LinkAfterLoad();
    // Placed after the linking and within the plain house's floor, the crate belongs to that house
    // at once, as the assertion below confirms. The shady crate stands in the open.
    CStoreable* pInside = Place("Crate", 3000, 1000);
    CStoreable* pShadyCrate = Place("ShadyCrate", 2000, 2500);
    ASSERT_TRUE(pDoor->HasFlag(GATE_HOUSE_ENTRANCE));
    ASSERT_EQ(pInside->GetHouse(), pPlain);

    // The last two columns are the answers with the state at 0 and at 1. With the state up, a
    // shady object is hidden even from a viewer in its own house, and only three rows with plain
    // objects stay visible. The door rows follow their house: seen from outside and from within,
    // but not from another building. The crate inside shows only to a viewer in its own house,
    // since the door is shut.
    struct SCase {
        CStoreable* pObject;
        const CHouse* pViewer;
        bool bKeep;
        bool bShownCalm, bShownUp;
    } const aCases[] = {
        {pShady, nullptr, true, true, false},       {pShady, nullptr, false, true, false},
        {pShady, pShady, true, true, false},        {pPlain, nullptr, false, true, true},
        {pPlain, pOther, true, false, false},       {pDoor, nullptr, false, true, false},
        {pDoor, pShady, true, true, false},         {pDoor, pOther, false, false, false},
        {pPlainDoor, nullptr, false, true, true},   {pInside, nullptr, false, false, false},
        {pInside, pPlain, false, true, true},       {pShadyCrate, nullptr, false, true, false},
    };
    for (const int nState : {0, 1}) {
        GetSession().m_nEasedStateValue = nState;
        for (const SCase& c : aCases)
            EXPECT_EQ(c.pObject->IsShownIn(c.pViewer, c.bKeep), nState ? c.bShownUp : c.bShownCalm)
                << c.pObject->GetParams()->GetName() << " viewer " << (c.pViewer != nullptr) << " keep " << c.bKeep
                << " state " << nState;
        EXPECT_EQ(pShadyCrate->IsShown(), nState == 0);
        // IsShown does not weigh the closed building: the crate counts as shown here, although the
        // table expects IsShownIn without a viewer to hide it.
        EXPECT_TRUE(pInside->IsShown());
    }

    // Hidden by hand: only a question that keeps such objects still sees it.
    GetSession().m_nEasedStateValue = 0;
    // Neither object's look asks to be hidden and the state is back at 0, so the flag alone
    // decides. It is added to the flags already set, which stay as they are.
    for (CStoreable* pObject : {static_cast<CStoreable*>(pPlain), static_cast<CStoreable*>(pPlainDoor)}) {
        pObject->SetFlags(pObject->GetFlags() | OBJECT_FLAG_HIDDEN);
        EXPECT_FALSE(pObject->IsShownIn(nullptr, false)) << pObject->GetParams()->GetName();
        EXPECT_TRUE(pObject->IsShownIn(nullptr, true)) << pObject->GetParams()->GetName();
        EXPECT_FALSE(pObject->IsShown());
    }
}

TEST_F(CHouseTest, TheBuildingComesBackFromTheStoredFormWithoutProbing)
{
    // One object cell holds the whole building, so that no footprint part refers to the level.
    CHouse* pSouth = House(1500, 1800);
    // Together the two floors cover x 1308 to 1692 and y 1288 to 1960.
    CHouse* pNorth = House(1500, 1800 - NEXT_HOUSE_Y);
    CGate* pDoor = Door(1500, 1800 + HOUSE_HALF_DEPTH);
    pSouth->LinkAfterLoad();
    pNorth->LinkAfterLoad();
    CHouse* pRoot = pSouth->GetRootHouse();

    // Stored without their level, as a save's level block stores its objects.
    CStoreable* apObjects[] = {pSouth, pNorth, pDoor};
    // Storing the root also stores its part and its gate, so all three are taken off the level
    // first. They get it back right after, so that the originals belong to the test level again.
    for (CStoreable* pObject : apObjects)
        pObject->SetLevel(nullptr);
    const std::vector<uint8_t> arrBytes = StoreObject(*pRoot);
    for (CStoreable* pObject : apObjects)
        pObject->SetLevel(&m_level);
    // LinkAfterLoad is not called on the loaded objects, so the parts, the gate list and the
    // gate's flag must all come from the bytes.
    CRef<CStoreable> loaded = LoadObject(arrBytes);
    ASSERT_TRUE(loaded);
    auto* pLoaded = static_cast<CHouse*>(loaded.Get());
    EXPECT_EQ(pLoaded->GetRootHouse(), pLoaded);
    ASSERT_EQ(pLoaded->GetParts().GetSize(), 1);
    // The part must name the loaded root, not the original house that is still alive beside it.
    EXPECT_EQ(pLoaded->GetParts()[0]->GetRootHouse(), pLoaded);
    ASSERT_EQ(pLoaded->GetEntranceGates().GetSize(), 1);
    EXPECT_TRUE(pLoaded->GetEntranceGates()[0]->HasFlag(GATE_HOUSE_ENTRANCE));
    // The loaded building refers to itself in a cycle; cut it so it can go.
    pLoaded->GetParts()[0]->ClearLinkedObject();
    pLoaded->ClearLinkedObject();
}

} // namespace
