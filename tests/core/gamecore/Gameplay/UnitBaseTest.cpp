/*
 * Checks how units are bound to their parameters, placed in a level, stored and loaded, and cut
 * loose from a level that goes away. Units are made by template name from parameters built in
 * memory, and the level is a small flat one written and read in SetUp. The storing tests turn a
 * unit into bytes and load them into a fresh unit under a chosen version, so older forms can be
 * imitated by cutting bytes off the end. Each test releases the units it makes.
 */
#include "gamecore/Gameplay/UnitBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

constexpr uint8_t NO_TURN[3] = {0, 0, 0};

// Writes the unit's own fields without an object reference around them, so LoadUnit can call Load
// directly on a unit it has created. The bytes are copied out before the stream's block is freed.
std::vector<uint8_t> StoreUnit(CUnitBase& unit)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        unit.Store(archive);
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// Loads the bytes into a fresh unit as an archive of the given version tag; null when it failed.
CUnitBase* LoadUnit(std::vector<uint8_t> arrBytes, uint32_t nVersion)
{
    int nSize = static_cast<int>(arrBytes.size());
    // The stream works on a block from the engine's allocator, so the vector's bytes are copied
    // into one that ThreadFree can release afterwards.
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::copy(arrBytes.begin(), arrBytes.end(), pData);
    auto* pUnit = new CUnitBase;
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        // Must come before Load, which goes by the version to decide which of the late fields to
        // expect. A wrong tag would make it read past the end of a shortened form.
        archive.SetVersion(nVersion);
        pUnit->Load(archive);
        bOk = archive.IsOk();
    }
    ThreadFree(pData);
    if (!bOk) {
        // A failed load still leaves a unit behind, which is released here so that the caller has
        // just the null to deal with.
        pUnit->Release();
        return nullptr;
    }
    return pUnit;
}

} // namespace

class UnitBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The flags value 2 is what makes the bat a flyer. The wolf has no such flag and serves as
        // the walking unit.
        AddObjectTemplate(writer, nGroup, "Bat", CLASS_ID_UNIT_BASE, "Bat.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 30}, {PARAMS_WORD_FLAGS2, 2}});
        AddObjectTemplate(writer, nGroup, "Wolf", CLASS_ID_UNIT_BASE, "Wolf.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 50}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // The 2000 is the ground height everywhere in this level, and the z values expected after
        // placement are built on it.
        CLevelFileBuilder builder(16, 16, 2000);
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(builder.WriteContent(arrBytes));
        ASSERT_TRUE(ReadWholeLevel(arrBytes, &m_level));
    }
    void TearDown() override
    {
        m_level.UnloadLevelData();
        FreeLevelTerrainSlots();
        FreeParameters();
    }

    // The caller receives a reference and has to give it back with Release.
    CUnitBase* Make(const char* szName)
    {
        return static_cast<CUnitBase*>(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
    }

    CWorld m_level;
};

TEST_F(UnitBaseTest, BindingGivesFullHitPointsAndLife)
{
    CUnitBase* pWolf = Make("Wolf");
    ASSERT_NE(pWolf, nullptr);
    EXPECT_EQ(pWolf->GetClassId(), CLASS_ID_UNIT_BASE);
    EXPECT_EQ(pWolf->GetHitPoints(), 50);
    EXPECT_TRUE(pWolf->IsAlive(nullptr, 0));
    EXPECT_GE(pWolf->GetRadius(), 16);
    EXPECT_FALSE(pWolf->IsRidingOrDead());
    pWolf->Release();
}

TEST_F(UnitBaseTest, PlacementStandsOnTheGroundOrKeepsAFlyersHeight)
{
    CUnitBase* pWolf = Make("Wolf");
    pWolf->PlaceInLevel(&m_level, {1500, 1500, 9000}, NO_TURN, 0, 0, 0);
    EXPECT_EQ(pWolf->GetPosition().z, 9000); // well above the ground: kept
    pWolf->RemoveFromLevel(0);
    // A height of 0 lies below the ground, so the unit is lifted to 2000. The last argument, 1
    // here and 0 elsewhere, marks the unit as placed by the loader.
    pWolf->PlaceInLevel(&m_level, {1500, 1500, 0}, NO_TURN, 0, 0, 1);
    EXPECT_EQ(pWolf->GetPosition().z, 2000);
    EXPECT_TRUE(pWolf->HasFlag(OBJECT_FLAG_PLACED_BY_LOADER));
    EXPECT_TRUE(pWolf->HasFlag(UNIT_FLAG_UNIT_EVENTS));
    EXPECT_EQ(m_level.GetCellMask(1, 1), 1);

    CUnitBase* pBat = Make("Bat");
    // Low over free ground a flyer lands; over a square that is not free it hovers.
    pBat->PlaceInLevel(&m_level, {3000, 3000, 100}, NO_TURN, 0, 0, 0);
    EXPECT_EQ(pBat->GetPosition().z, 2000);
    pBat->RemoveFromLevel(0);
    // Squares are 32 units wide, so 3000 >> 5 gives square 93 on both axes. With it occupied, the
    // bat asked to stand at 100 ends up 640 above the ground, at 2640.
    m_level.SetSquareOccupied(3000 >> 5, 3000 >> 5, true);
    pBat->PlaceInLevel(&m_level, {3000, 3000, 100}, NO_TURN, 0, 0, 0);
    EXPECT_EQ(pBat->GetPosition().z, 2000 + 640);
    pBat->RemoveFromLevel(0);
    pBat->PlaceInLevel(&m_level, {3000, 3000, 5000}, NO_TURN, 0, 0, 0);
    EXPECT_EQ(pBat->GetPosition().z, 5000);

    for (CUnitBase* pUnit : {pWolf, pBat}) {
        pUnit->RemoveFromLevel(1);
        EXPECT_FALSE(pUnit->IsAlive(nullptr, 0));
        pUnit->Release();
    }
    // The mask that was 1 while the wolf stood in this cell is back to 0, so removal undoes what
    // placement entered.
    EXPECT_EQ(m_level.GetCellMask(1, 1), 0);
    EXPECT_EQ(m_level.CountObjects(), 0);
}

TEST_F(UnitBaseTest, StoredFormsOfEveryVersionRead)
{
    CUnitBase* pWolf = Make("Wolf");
    CUnitBase* pBat = Make("Bat");
    pWolf->SetLevelNumber(7);
    // The bat is set both as linked unit and as last attacker, so that the stored form has to keep
    // one object behind two references.
    pWolf->SetLinkedUnit(pBat);
    pWolf->SetLastAttacker(pBat);
    pWolf->GetPartyNums().AddSorted(4);
    pWolf->SetLootTakenMask(1, 0x5);
    CScriptCall queued;
    queued.m_nKind = 9;
    queued.m_anParams[6] = -3;
    queued.m_nItemId = GetUpdateIdByName("Sword");
    pWolf->GetQueuedActions().push_back(queued);
    pWolf->SetPendingTeleport(3, {700, 800, 0}, 64, 2);
    const std::vector<uint8_t> arrCurrent = StoreUnit(*pWolf);

    CUnitBase* pLoaded = LoadUnit(arrCurrent, UNIT_VERSION_LEVEL_NUMBER);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetLevelNumber(), 7);
    ASSERT_NE(pLoaded->GetLinkedUnit(), nullptr);
    EXPECT_EQ(pLoaded->GetLinkedUnit(), pLoaded->GetLastAttacker()); // one object, two references
    EXPECT_EQ(pLoaded->GetPartyNums().FindSorted(4), 0);
    EXPECT_EQ(pLoaded->GetLootTakenMask(1), 0x5u);
    EXPECT_EQ(pLoaded->GetPendingTeleportTurns(), 3);
    ASSERT_EQ(pLoaded->GetQueuedActions().size(), 1u);
    EXPECT_EQ(pLoaded->GetQueuedActions()[0].m_nKind, 9);
    EXPECT_EQ(pLoaded->GetQueuedActions()[0].m_anParams[6], -3);
    EXPECT_EQ(pLoaded->GetQueuedActions()[0].m_nItemId, GetUpdateIdByName("Sword"));
    // Written again in the current form (the bat's stored reference count differs: fewer holders).
    EXPECT_EQ(StoreUnit(*pLoaded).size(), arrCurrent.size());
    pLoaded->ReleaseEntity(0);
    pLoaded->Release();

    // An archive of 1.22 to 1.32 ends before the level number; one before 1.22 also before the linked
    // unit. The linked unit is the last reference written, so the older forms are the current bytes
    // cut short (with no linked unit, a null reference of 4 bytes).
    // Only the wolf's own fields in the bytes: a unit inside would carry the same late fields.
    pWolf->SetLinkedUnit(nullptr);
    pWolf->SetLastAttacker(nullptr);
    const std::vector<uint8_t> arrNoLink = StoreUnit(*pWolf);
    // The version tag holds the minor number in its top byte and the major number in the next, so
    // the first row is 1.30. It loses the 2 bytes of the level number; the others lose those and
    // the 4 of the null reference, 6 in all.
    const struct {
        uint32_t nVersion;
        size_t nCut;
    } olds[] = {{(30u << 24) | (1u << 16), 2}, {(21u << 24) | (1u << 16), 6}, {0, 6}};
    for (const auto& old : olds) {
        std::vector<uint8_t> arrOld(arrNoLink.begin(), arrNoLink.end() - static_cast<long>(old.nCut));
        CUnitBase* pOld = LoadUnit(arrOld, old.nVersion);
        ASSERT_NE(pOld, nullptr) << std::hex << old.nVersion;
        // Fields absent from an old form keep the values of a fresh unit: -1 for the level number
        // and null for the linked unit.
        EXPECT_EQ(pOld->GetLevelNumber(), -1);
        EXPECT_EQ(pOld->GetLinkedUnit(), nullptr);
        pOld->ReleaseEntity(0);
        pOld->Release();
    }
    pWolf->ReleaseEntity(0);
    pWolf->Release();
    pBat->Release();
}

TEST_F(UnitBaseTest, RemovedLevelTakesTheReferencesIntoIt)
{
    CUnitBase* pWolf = Make("Wolf");
    CUnitBase* pHere = Make("Bat");
    pHere->PlaceInLevel(&m_level, {500, 500, 0}, NO_TURN, 0, 0, 0);
    CUnitBase* pElsewhere = Make("Bat");
    // Queues actions of kinds 1, 2, 1, so the ones to be dropped stand at both ends of the queue.
    // After the level goes, just the one aimed at the bat that was not placed in it remains.
    for (CUnitBase* pTarget : {pHere, pElsewhere, pHere}) {
        CScriptCall action;
        action.m_pTarget.Share(pTarget);
        action.m_nKind = pTarget == pHere ? 1 : 2;
        pWolf->GetQueuedActions().push_back(action);
    }
    pWolf->SetLinkedUnit(pHere);
    pWolf->SetLootTakenMask(0, 0xF);
    pWolf->OnLevelRemoved(&m_level);
    ASSERT_EQ(pWolf->GetQueuedActions().size(), 1u);
    EXPECT_EQ(pWolf->GetQueuedActions()[0].m_nKind, 2);
    EXPECT_EQ(pWolf->GetLinkedUnit(), nullptr);
    pWolf->OnPlayerLeft(2);
    // Player 2 owns bit 2, so 0xF loses 4 and becomes 0xB; the marks of the other players stay.
    EXPECT_EQ(pWolf->GetLootTakenMask(0), 0xBu);

    pWolf->ReleaseEntity(0);
    pWolf->Release();
    pHere->RemoveFromLevel(1);
    pHere->Release();
    pElsewhere->Release();
}
