/*
 * Checks how world objects are made, placed, moved, hurt, written as text and tracked while they
 * live. The fixture writes a small empty level and reads it back before each of its tests; the
 * live-object test alone runs without a level. A probe class counts its move calls and chooses its
 * end of the cell list, which shows what placing and moving do. Reference counts matter
 * throughout: a level holds what stands in it, so a test that takes an object out needs a
 * reference of its own.
 */
#include "gamecore/Gameplay/Storeable.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/LiveObjectSet.h"
#include "tools/lib/LevelWriter.h"
#include "WorldTestParams.h"

namespace {

// A storeable that counts its moves and lives, and goes to the back of its cell list on request.
class CProbeObject : public CStoreable {
public:
    static constexpr uint32_t CLASS_ID = 0x7D000012;
    CProbeObject() { ++s_nLive; }
    unsigned GetClassId() const override { return CLASS_ID; }
    void OnMoved(const CSPoint3D& oldPosition, const CSPoint3D&) override
    {
        ++m_nMoves;
        m_lastOld = oldPosition;
    }
    bool InsertAtCellFront() const override { return !m_bBack; }

    int m_nMoves = 0;
    // Starts at -1 so that the 0 expected after the first placement must have come from OnMoved.
    CSPoint3D m_lastOld = {-1, -1, -1};
    bool m_bBack = false;
    static int s_nLive;

protected:
    // Protected, so a test can't delete a probe directly or put one on the stack; it goes when its
    // last reference is released.
    ~CProbeObject() override { --s_nLive; }
};
int CProbeObject::s_nLive = 0;
REGISTER_STOREABLE_CLASS(CProbeObject, CProbeObject::CLASS_ID);

constexpr uint8_t NO_TURN[3] = {0, 0, 0};

} // namespace

// Gives each test its own 16 by 16 level, built in memory and read through the whole-level reader,
// on top of the params the base fixture sets up.
class StoreableTest : public CWorldParamsTest {
protected:
    void SetUp() override
    {
        CWorldParamsTest::SetUp();
        CLevelFileBuilder builder(16, 16);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the level's data goes while the base fixture's set-up still
        // stands, and the base is torn down last.
        m_level.UnloadLevelData();
        FreeLevelTerrainSlots();
        CWorldParamsTest::TearDown();
    }

    // A probe bound to the signpost params, placed at (x, y); the level's cell holds it.
    CProbeObject* Place(int x, int y, bool bBack = false)
    {
        auto* pProbe = new CProbeObject;
        // Must be set before PlaceInLevel, because the choice between front and back is made when
        // the cell takes the object.
        pProbe->m_bBack = bBack;
        pProbe->BindParams(Id("Signpost"));
        pProbe->PlaceInLevel(&m_level, {x, y, 0}, NO_TURN, 0, 0, 0);
        // Gives up the creator's reference, leaving the cell's as the only one. The returned
        // pointer is borrowed and stays good only while the object is in the level or the caller
        // shares it.
        pProbe->Release();
        return pProbe;
    }

    CWorld m_level;
};

TEST_F(StoreableTest, ObjectsMadeByClassIdAndByParamsId)
{
    const SClassRegistration* pRecord = FindClassRegistration(CLASS_ID_STOREABLE);
    ASSERT_NE(pRecord, nullptr);
    CSObject* pObject = pRecord->m_pfnCreate();
    ASSERT_EQ(pObject->GetClassId(), CLASS_ID_STOREABLE);
    // The create function hands over a reference that no CRef holds here, so it is released by
    // hand.
    static_cast<CStoreable*>(pObject)->Release();

    CRef<CGeneric> sign(CreateObjectFromParamsBound(Id("Signpost")));
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->GetClassId(), CLASS_ID_STOREABLE);
    EXPECT_EQ(sign->GetRefCount(), 1);
    auto* pSign = static_cast<CStoreable*>(sign.Get());
    EXPECT_EQ(pSign->GetHitPoints(), 40);
    EXPECT_TRUE(pSign->HasFlag(OBJECT_FLAG_ALIVE));
    // The model name decides variant and scale.
    EXPECT_EQ(pSign->GetEntityHolder().GetVariant(), 1);
    EXPECT_EQ(pSign->GetEntityHolder().GetScale(), 110);

    // Containers are made as their class; unknown ids make nothing.
    CRef<CGeneric> chest(CreateObjectFromParams(Id("Chest"), 255, -1));
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->GetClassId(), CLASS_ID_CONTAINER);
    EXPECT_EQ(CreateObjectFromParams(0x7FFF0001, 255, -1), nullptr);
}

TEST_F(StoreableTest, PlacedObjectsMoveBetweenCellLists)
{
    // Cells are 1024 units wide, so both probes land in cell (0, 0), and the one placed later
    // becomes its first. Placing counts as a move too, from an old position of 0.
    CProbeObject* pProbe = Place(100, 200);
    CProbeObject* pOther = Place(300, 300);
    EXPECT_TRUE(pProbe->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(m_level.GetCell(0, 0)->GetFirst(), pOther) << "most objects go to the front";
    EXPECT_EQ(pProbe->m_nMoves, 1);
    EXPECT_EQ(pProbe->m_lastOld.x, 0);

    // Same position and direction: no change, no OnMoved.
    pProbe->SetPosition({100, 200, 0}, NO_TURN);
    EXPECT_EQ(pProbe->m_nMoves, 1);
    // Within the cell: stays in its list.
    pProbe->SetPosition({1000, 1023, 5}, NO_TURN);
    EXPECT_EQ(pProbe->m_nMoves, 2);
    EXPECT_EQ(pProbe->m_lastOld.x, 100);
    EXPECT_TRUE(m_level.GetCell(0, 0)->Contains(pProbe));
    // Across a boundary: into the other cell's list.
    pProbe->SetPosition({1024, 1023, 5}, NO_TURN);
    EXPECT_FALSE(m_level.GetCell(0, 0)->Contains(pProbe));
    EXPECT_TRUE(m_level.GetCell(1, 0)->Contains(pProbe));
    EXPECT_EQ(pProbe->GetRefCount(), 1);

    // 1500 / 1024 = 1, so this probe joins the one just moved to cell (1, 0); put at the front, it
    // would not be last.
    CProbeObject* pBack = Place(1500, 10, true);
    EXPECT_EQ(m_level.GetCell(1, 0)->GetLast(), pBack) << "back-kind objects go to the back";

    // Outside the level nothing takes the object: it is not linked.
    CRef<CStoreable> keep;
    // Share adds a reference. Without it the cell's would be the last one, and leaving the list
    // would delete the probe before the checks below read it.
    keep.Share(pProbe);
    pProbe->SetPosition({-5, 10, 0}, NO_TURN);
    EXPECT_FALSE(pProbe->HasFlag(OBJECT_FLAG_LINKED));
    // The two left are the probes at (300, 300) and (1500, 10).
    EXPECT_EQ(m_level.CountObjects(), 2);
}

TEST_F(StoreableTest, HitPointsClampAndDeathLeavesTheLevel)
{
    CProbeObject* pProbe = Place(10, 10);
    CRef<CStoreable> keep;
    // Keeps the probe alive past its death below, which takes it out of the level and drops the
    // cell's reference.
    keep.Share(pProbe);
    // Hit points stay within 0 to the 40 of the signpost params, whichever call changes them: 50
    // percent gives 20, and healing 100 from there stops at 40.
    pProbe->SetHitPoints(-5);
    EXPECT_EQ(pProbe->GetHitPoints(), 0);
    pProbe->SetHitPoints(1000);
    EXPECT_EQ(pProbe->GetHitPoints(), 40);
    pProbe->SetHitPointsPercent(100);
    EXPECT_EQ(pProbe->GetHitPoints(), 40);
    pProbe->SetHitPointsPercent(50);
    EXPECT_EQ(pProbe->GetHitPoints(), 20);
    pProbe->Heal(100);
    EXPECT_EQ(pProbe->GetHitPoints(), 40);

    // A 40-point object loses max(40 / 60, 1) = 1 per periodic step.
    pProbe->TakePeriodicDamage();
    EXPECT_EQ(pProbe->GetHitPoints(), 39);

    // OnHit returns 0 while the object survives (39 - 10 = 29) and 1 for the hit that destroys it,
    // here 100 against 29.
    EXPECT_EQ(pProbe->OnHit(nullptr, nullptr, 0, 10, 0, 0, 0), 0);
    EXPECT_EQ(pProbe->GetHitPoints(), 29);
    EXPECT_EQ(pProbe->OnHit(nullptr, nullptr, 0, 100, 0, 0, 0), 1);
    EXPECT_FALSE(pProbe->HasFlag(OBJECT_FLAG_ALIVE));
    EXPECT_FALSE(pProbe->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(m_level.CountObjects(), 0);
}

TEST_F(StoreableTest, IndestructibleObjectsIgnoreHits)
{
    // Never placed in the level, so this CRef holds the only reference.
    CRef<CProbeObject> tree(new CProbeObject);
    CProbeObject* pTree = tree.Get();
    pTree->BindParams(Id("Tree"));
    EXPECT_FALSE(pTree->IsDestructible());
    EXPECT_EQ(pTree->OnHit(nullptr, nullptr, 0, 1000, 0, 0, 0), 0);
    EXPECT_EQ(pTree->GetHitPoints(), INDESTRUCTIBLE_HIT_POINTS);
}

TEST_F(StoreableTest, ObjectTextOfAPlacedObject)
{
    CProbeObject* pProbe = Place(1234, 567);
    CSStringA strLine;
    EXPECT_EQ(pProbe->DumpToText(strLine), 0) << "no name, no text";
    pProbe->SetName("Signpost");
    pProbe->SetHitPoints(10);
    ASSERT_EQ(pProbe->DumpToText(strLine), 1);
    // 25 is the hit points in percent, 10 of 40, and 1234 567 0 is the position.
    EXPECT_STREQ(strLine, "Storeable Signpost 25 -1 1234 567 0 0 0 0 0 110 1 0");
    // The flag suppresses the text even though the object still has its name.
    pProbe->SetEditFlags(EDIT_FLAG_NO_TEXT);
    EXPECT_EQ(pProbe->DumpToText(strLine), 0);
}

TEST_F(StoreableTest, MissileChainsOfParams)
{
    // Id 0 is no missile, unlike a nonzero id whose block is missing.
    EXPECT_FALSE(IsMissileParamsId(0));
    EXPECT_TRUE(IsMissileParamsId(Id("Arrow")));
    EXPECT_TRUE(IsMissileParamsId(Id("Spark")));
    EXPECT_FALSE(IsMissileParamsId(Id("Coin")));
    EXPECT_TRUE(IsMissileParamsId(0x7FFF0001)) << "a missing block counts as a missile";
}

// Scripts may name a world object only while it exists: it enters the live-object set when made and
// leaves it when its last reference goes, and scripts' references count like any other.
TEST(StoreableLiveObjects, ScriptsNameAWorldObjectOnlyWhileItExists)
{
    auto* pObject = new CStoreable;
    ASSERT_EQ(pObject->GetRefCount(), 1) << "the creator's reference";
    // The set is searched by the low 32 bits of the address, taken while the object still exists;
    // after the last release only this number is used, not the pointer.
    const uint32_t nWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
    SLiveObject entry{};
    ASSERT_TRUE(GetLiveObjects().Find(nWord, entry));
    EXPECT_EQ(entry.m_eKind, ELiveObjectKind::WorldObject);
    ASSERT_NE(entry.m_pCounting, nullptr);
    // The entry's functions work on the object's own count: 1 to 2 here, back to 1 below, and the
    // creator's Release then ends it.
    entry.m_pCounting->m_pfnAddRef(pObject);
    EXPECT_EQ(pObject->GetRefCount(), 2);
    entry.m_pCounting->m_pfnRelease(pObject);
    pObject->Release();
    EXPECT_FALSE(GetLiveObjects().Find(nWord, entry)) << "the last release deleted the object";
}

TEST_F(StoreableTest, AnObjectShowsItsMapSignOnItsSquareWhileItIsInTheLevel)
{
    CRef<CGeneric> made(CreateObjectFromParamsBound(Id("Knight")));
    ASSERT_TRUE(made);
    // A borrowed pointer: the CRef above keeps the unit alive each time it is taken out of the
    // level.
    auto* pUnit = static_cast<CUnitBase*>(made.Get());
    pUnit->PlaceInLevel(&m_level, {300, 600, 0}, NO_TURN, 0, 0, 0);
    EXPECT_EQ(pUnit->GetMapSignId(), -1) << "its params name no sign";
    EXPECT_EQ(m_level.GetMapSigns().GetSize(), 0);
    pUnit->RemoveFromLevel(0);

    // The sign is made on placement, so the setting is given while the unit is out of the level.
    pUnit->SetMapSignSetting(5);
    pUnit->PlaceInLevel(&m_level, {300, 600, 0}, NO_TURN, 0, 0, 0);
    ASSERT_EQ(m_level.GetMapSigns().GetSize(), 1);
    // Map squares are 256 units wide: 300 / 256 = 1 and 600 / 256 = 2. The third word is the
    // setting, 5, and the fifth is the id the unit keeps for its sign.
    const int32_t anPlaced[MAP_SIGN_WORDS] = {1, 2, 5, -1, pUnit->GetMapSignId(), 1, -1};
    for (int i = 0; i < MAP_SIGN_WORDS; ++i)
        EXPECT_EQ(m_level.GetMapSigns()[0].m_anValues[i], anPlaced[i]) << i;
    // It follows the unit from square to square, and goes with it.
    pUnit->SetPosition({800, 600, 0}, NO_TURN);
    // 800 / 256 = 3; the entry is updated in place.
    EXPECT_EQ(m_level.GetMapSigns()[0].m_anValues[MAP_SIGN_X], 3);
    pUnit->RemoveFromLevel(0);
    EXPECT_EQ(m_level.GetMapSigns().GetSize(), 0);
    EXPECT_EQ(pUnit->GetMapSignId(), -1);
}
