/*
 * Builds small level files in memory or on disk, loads them as whole levels or by header only, and
 * checks the resulting objects, links, terrain and error reports. Saving is tested as a round
 * trip: a level is stored to bytes, read back as a second level and often stored again, where
 * equal bytes show that nothing was lost. WorldTest feeds bytes straight to the readers, while
 * WorldLevelFiles mounts two linked levels, west and east, and goes through the game's level list.
 * Objects are mostly found by their cell, which spans 1024 units.
 */
#include "gamecore/Gameplay/World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../WorldTestParams.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "LevelTestFixture.h"
#include "OpenedLevel.h"
#include "common/ErrorCapture.h"
#include "core/gamecore/Gameplay/World/WholeLevelRead.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "tools/lib/DataFileWriter.h"
#include "tools/lib/LevelWriter.h"

namespace {

SStoreableLine Line(const char* szName, int x, int y)
{
    SStoreableLine line;
    line.m_strName = szName;
    line.m_nX = x;
    line.m_nY = y;
    return line;
}

// A save's archive version, under which every row of a level is stored.
constexpr uint32_t SAVE_ARCHIVE_VERSION = 0x25015653;

// Writes the level as an object reference, so that LoadLevel can create it anew from the bytes. A
// level must be read with the same version it was stored with, as the version decides which rows
// are present.
std::vector<uint8_t> StoreLevel(CWorld& level, uint32_t nVersion = 0)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        archive.SetVersion(nVersion);
        archive.WriteObjectRef(&level);
        archive.Close();
    }
    // The archive and its buffer have gone out of scope here, so pointer and size are final. The
    // bytes are copied because the block has to be given back with ThreadFree.
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// Returns a new level that the caller deletes, or null if none was made. The result is handed back
// even when the read reports failure, so callers check the pointer and the level's state. Version
// and result travel through the one void pointer that the reader callback gets.
CWorld* LoadLevel(const std::vector<uint8_t>& arrBytes, uint32_t nVersion = 0)
{
    struct SRead {
        uint32_t nVersion;
        CWorld* pLevel;
    } read = {nVersion, nullptr};
    ReadFromBytes(
        arrBytes,
        [](CSArchive& archive, void* p) {
            auto& out = *static_cast<SRead*>(p);
            archive.SetVersion(out.nVersion);
            CSObject* pObject = nullptr;
            archive.ReadObjectRef(pObject, CLASS_ID_WORLD);
            out.pLevel = static_cast<CWorld*>(pObject);
            return archive.IsOk();
        },
        &read);
    return read.pLevel;
}

// Takes cell numbers, not a position: an object at (1100, 1100) is in cell (1, 1). The cells must
// be loaded, since the result of GetCell is used unchecked.
CStoreable* FirstIn(const CWorld& level, int x, int y)
{
    return level.GetCell(x, y)->GetFirst();
}

} // namespace

class WorldTest : public CWorldParamsTest {
protected:
    void TearDown() override
    {
        // The terrain slots are shared between levels and would outlive the test, so they are
        // emptied before the base class tears down the rest.
        FreeLevelTerrainSlots();
        CWorldParamsTest::TearDown();
    }

    // Six object lines of which three can be used: the signpost at (100, 100), the herb and the
    // damaged signpost. The others have too few fields, an unknown name, or an x of 100000 where a
    // level 8 squares wide ends at 2048.
    std::vector<uint8_t> LevelBytes(int nWidth = 8, int nHeight = 8)
    {
        CLevelFileBuilder builder(nWidth, nHeight);
        builder.Object(Line("Signpost", 100, 100)).Object(Line("Herb", 1500, 100));
        builder.ObjectLine("Storeable Signpost 100 -1 10 10").Object(Line("Ghost", 10, 10));
        builder.Object(Line("Signpost", 100000, 10));
        SStoreableLine damaged = Line("Signpost", 1100, 1100);
        damaged.m_nHitPointsPercent = 50;
        damaged.m_nVariant = 2;
        builder.Object(damaged);
        std::vector<uint8_t> arrBytes;
        builder.WriteContent(arrBytes);
        return arrBytes;
    }
};

TEST_F(WorldTest, ConstructedLevel)
{
    CWorld level;
    EXPECT_EQ(level.GetClassId(), CLASS_ID_WORLD);
    EXPECT_EQ(level.GetNextMapSignId(), 1);
    EXPECT_EQ(level.GetHeader().m_nVersion, 20044);
    EXPECT_EQ(level.GetMarkers().GetSize(), 0);
    EXPECT_FALSE(level.AreCellsLoaded());
}

TEST_F(WorldTest, LevelFileMakesItsObjectsAndSkipsLinesItCannotUse)
{
    CWorld level;
    CErrorCapture errors;
    ASSERT_TRUE(ReadWholeLevel(LevelBytes(), &level));
    EXPECT_EQ(level.CountObjects(), 3);
    EXPECT_TRUE(errors.Contains("of its 13 fields"));
    EXPECT_TRUE(errors.Contains("Invalid objectID"));
    const CStoreable* pDamaged = FirstIn(level, 1, 1);
    ASSERT_NE(pDamaged, nullptr);
    // Half of the hit points are left, so 20 stands for a full value of 40.
    EXPECT_EQ(pDamaged->GetHitPoints(), 20);
    EXPECT_EQ(pDamaged->GetEntityHolder().GetVariant(), 2);
    EXPECT_EQ(pDamaged->GetLevel(), &level);

    // A later full load leaves out what must not come back.
    ASSERT_TRUE(ReadWholeLevel(LevelBytes(), &level));
    // The level is loaded again into the same object: the count falls from 3 to 2 instead of
    // growing, so the first load's objects are replaced and one kind is not made a second time.
    EXPECT_EQ(level.CountObjects(), 2);
}

TEST_F(WorldTest, DamagedLevelFileFailsTheLoad)
{
    std::vector<uint8_t> arrBytes = LevelBytes();
    // The cut falls at the end of the content, after much of it could be read, yet the checks
    // below expect no cells and no altitudes to remain from the failed load.
    arrBytes.resize(arrBytes.size() - 20);
    CWorld level;
    CErrorCapture errors;
    EXPECT_FALSE(ReadWholeLevel(arrBytes, &level));
    EXPECT_FALSE(level.IsFullyLoaded());
    EXPECT_FALSE(level.AreCellsLoaded());
    EXPECT_TRUE(level.GetTerrain().arrAltitudes.IsEmpty());
    EXPECT_GE(errors.Count(), 1u);
}

TEST_F(WorldTest, ExploredMaskRowsHoldEveryColumn)
{
    CWorld level;
    ASSERT_TRUE(ReadFromBytes(LevelBytes(12, 8), &ReadWholeLevelFile, &level));
    // The mask holds one bit per square and its width is in bytes: 12 columns need 2. Rounding
    // down would give 1 and lose the last four columns.
    EXPECT_EQ(level.GetSquareBits().GetWidth(), 2);
    EXPECT_EQ(level.GetSquareBits().GetHeight(), 8);
}

TEST_F(WorldTest, SavedLevelNamingAFileOutsideTheDataFoldersIsRefused)
{
    CWorld level;
    level.SetFileName("..\\..\\home\\secret.lnd");
    const std::vector<uint8_t> arrBytes = StoreLevel(level);
    CErrorCapture errors;
    CWorld* pLoaded = LoadLevel(arrBytes);
    EXPECT_TRUE(errors.Contains("outside the data folders"));
    // Refusing the whole level and loading it without a file name are both accepted; what may not
    // happen is that the name survives. Deleting a null pointer does nothing.
    if (pLoaded) {
        EXPECT_TRUE(pLoaded->GetFileName().IsEmpty());
    }
    delete pLoaded;
}

TEST(ClassRegistryOfTheGame, EveryGameClassIsRegistered)
{
    for (uint32_t nClassId :
         {CLASS_ID_GENERIC, CLASS_ID_STOREABLE, CLASS_ID_WORLD, CLASS_ID_VIRTUAL, CLASS_ID_VIRTUAL_TAIL, CLASS_ID_DYNAMIC,
          CLASS_ID_UNIT_BASE, CLASS_ID_TRAIL_CONTROL})
        EXPECT_NE(FindClassRegistration(nClassId), nullptr) << std::hex << nClassId;
}

TEST(ClassRegistryOfTheGame, ClassMasksTellKindsApart)
{
    struct SCase {
        uint32_t nClassId, nBase;
        bool bIsA;
    };
    // The rolling stone is tried against a whole chain of bases and one sibling kind. The magic
    // club shows that equipment does not count as storeable, and the tail that a virtual object is
    // not passive.
    const SCase cases[] = {
        {CLASS_ID_VIRTUAL_TAIL, CLASS_ID_PASSIVE, false}, {CLASS_ID_UNIT, CLASS_ID_PASSIVE, false},
        {CLASS_ID_ROLLING_STONE, CLASS_ID_PASSIVE, true}, {CLASS_ID_ROLLING_STONE, CLASS_ID_SIMPLE_PASSIVE, true},
        {CLASS_ID_ROLLING_STONE, CLASS_ID_STOREABLE, true}, {CLASS_ID_ROLLING_STONE, CLASS_ID_GENERIC, true},
        {CLASS_ID_ROLLING_STONE, CLASS_ID_TRAP, false},   {CLASS_ID_HERO, CLASS_ID_UNIT_BASE, true},
        {CLASS_ID_MAGIC_CLUB, CLASS_ID_EQUIPMENT, true},  {CLASS_ID_MAGIC_CLUB, CLASS_ID_STOREABLE, false},
        {CLASS_ID_EQUIPMENT_ARTEFACT, CLASS_ID_ARTEFACT, true}, {CLASS_ID_WORLD, CLASS_ID_GENERIC, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsClassIdOf(c.nClassId, c.nBase), c.bIsA) << std::hex << c.nClassId << " " << c.nBase;
}

// ---- levels opened and loaded from files ----
// A header that claims more squares than its tables hold would size the level's grids by the claim: the
// header-only open and the full load refuse it before anything is sized.
TEST_F(WorldTest, AHeaderThatItsTablesContradictIsRefusedBeforeSizingTheLevel)
{
    CLevelFileBuilder builder(8, 8);
    // Only the header is changed; the tables keep the size of an 8 x 8 level. Altitudes have 4
    // samples per square side, so the table is 32 x 32 where the claimed 4096 squares would need
    // 16384 x 16384.
    builder.Header().m_nWidth = 4096;
    builder.Header().m_nHeight = 4096;
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    for (auto pfnRead : {&ReadOpenedLevel, &ReadWholeLevelFile}) {
        CWorld level;
        CErrorCapture errors;
        EXPECT_FALSE(ReadFromBytes(arrBytes, pfnRead, &level));
        // Either report will do, because the two readers may notice the contradiction at different
        // points.
        EXPECT_TRUE(errors.Contains("Level header gives 4096 x 4096 squares") ||
                    errors.Contains("Level table altitudes is 32 x 32 where the level needs 16384 x 16384"));
        // A freshly made header gives the value to compare with: the refused width must not have
        // reached the level.
        EXPECT_EQ(level.GetHeader().m_nWidth, CLevelHeader().m_nWidth);
        EXPECT_FALSE(level.IsFullyLoaded());
    }

    // The header-only open of a sound level still reads only as far as the altitude table's size.
    CWorld level;
    ASSERT_TRUE(ReadFromBytes(LevelBytes(), &ReadOpenedLevel, &level));
    EXPECT_EQ(level.GetHeader().m_nWidth, 8);
    EXPECT_FALSE(level.IsFullyLoaded());
}

class WorldLevelFiles : public CLevelTest {
protected:
    void SetUp() override
    {
        CLevelTest::SetUp();
        // Side 3 is east and side 2 is west, so the two levels name each other and the link holds
        // from both ends.
        m_west.Neighbour(3, "Levels\\East.lnd").Marker("Start", 0, 1024, 1024, 4096);
        SStoreableLine damaged = Line("Signpost", 1500, 1500);
        damaged.m_nHitPointsPercent = 50;
        m_west.Object(Line("Signpost", 100, 100)).Object(damaged).WaterPool(2, 2, 4, 4, 4200);
        // One altitude differs from the base height of 4000. Samples lie 64 units apart, so column
        // 1 is read back at x = 64, which shows that the table really came from the file.
        m_west.Terrain().arrAltitudes.At(1, 0) = 5000;
        m_east.Neighbour(2, "Levels\\West.lnd").Object(Line("Signpost", 300, 300));
        // Both builders must be complete before the levels are mounted, as later changes to them
        // are not meant to reach the files.
        MountLevels({{"West.lnd", &m_west}, {"East.lnd", &m_east}});
    }

    // Loads the west level in full; its two signposts stand in cells (0, 0) and (1, 1).
    static bool LoadWest(CWorld& level, CStoreable*& pFirst, CStoreable*& pSecond)
    {
        // A result of 1 means loaded, 0 that the file could not be opened. The pointers are set
        // only after success, as the cells do not exist before.
        if (level.LoadLevelFile("Levels\\West.lnd", true) != 1)
            return false;
        pFirst = FirstIn(level, 0, 0);
        pSecond = FirstIn(level, 1, 1);
        return pFirst && pSecond;
    }

    CLevelFileBuilder m_west{8, 8, 4000};
    CLevelFileBuilder m_east{8, 8, 3000};
};

TEST_F(WorldLevelFiles, LevelsLoadWithAndWithoutTheBackgroundLoaderAndHandTheirLayersToTheTerrain)
{
    CWorld* pWest = OpenGameLevel("Levels\\West.lnd", 0);
    CWorld* pEast = OpenGameLevel("Levels\\East.lnd", 1);
    ASSERT_TRUE(pWest && pEast);
    EXPECT_FALSE(pWest->IsFullyLoaded());
    EXPECT_EQ(pWest->GetMarkers().GetSize(), 1);
    // The west level was opened first, when its east neighbour was not there yet, so opening a
    // level must also refresh the links of those already open.
    EXPECT_EQ(pWest->GetNeighbour(LEVEL_LINK_EAST), pEast);
    EXPECT_EQ(pEast->GetNeighbour(LEVEL_LINK_WEST), pWest);

    pWest->LoadFullLevel(false);
    ASSERT_TRUE(pWest->IsFullyLoaded());
    EXPECT_EQ(pWest->CountObjects(), 2);
    EXPECT_EQ(pWest->GetAltitude(64, 0), 5000u);
    const c_LEVEL_TERRAIN* pTerrain = pWest->GetLevelTerrain();
    ASSERT_NE(pTerrain, nullptr);
    // The pool starts at cell (2, 2) and covers 4 x 4 cells, so (3, 3) is wet and (1, 1) stays
    // dry.
    EXPECT_TRUE(pTerrain->GetCellNode(3, 3)->m_bHasWater);
    EXPECT_FALSE(pTerrain->GetCellNode(1, 1)->m_bHasWater);
    EXPECT_EQ(pTerrain->GetCell(2, 2)->nWaterLevel, 4200);

    // Without a loader thread the first request only queues the file.
    pEast->LoadFullLevel(true);
    // A pending request needs a second call to finish. If the first call has already completed the
    // load, nothing more is asked for, so the test holds in both cases.
    if (pEast->IsFullLoadPending())
        pEast->LoadFullLevel(true);
    ASSERT_TRUE(pEast->IsFullyLoaded());
    EXPECT_FALSE(pEast->IsFullLoadPending());
    EXPECT_EQ(pEast->CountObjects(), 1);

    // Heights across the border: a point beyond the west level's east edge lies in the east level.
    CSPoint3D out;
    CWorld* pHolder = nullptr;
    // The point lies 10 units past the 2048 units of the west level, so it becomes x = 10 in the
    // east level, whose base height is 3000.
    EXPECT_TRUE(pWest->FindLevelAt(out, {8 * 256 + 10, 100, 0}, pHolder, false));
    EXPECT_EQ(pHolder, pEast);
    EXPECT_EQ(pHolder->GetAltitude(out.x, out.y), 3000u);

    // The result counts the objects of fully loaded levels: two in the west and one in the east.
    // After the west level is unloaded, only the east one is left.
    EXPECT_EQ(UpdateGameLevels(), 3);
    pWest->UnloadLevelData();
    EXPECT_EQ(pWest->GetLevelTerrain(), nullptr);
    EXPECT_EQ(UpdateGameLevels(), 1);
}

TEST_F(WorldLevelFiles, ALevelFileFoundDamagedIsReportedOnceAndNotReadAgain)
{
    std::vector<uint8_t> arrContent;
    ASSERT_TRUE(m_west.WriteContent(arrContent));
    struct Case {
        // nKept is the number of content bytes written. The content is cut before it is packed, so
        // the file unpacks normally and it is the level reader that runs out of data.
        const char* szName;
        size_t nKept;
    } cases[] = {{"CutAtHalf.lnd", arrContent.size() / 2}, {"CutInObjects.lnd", arrContent.size() - 8}};
    SDataFileOptions options;
    options.nZlibLevel = 6;
    options.szStoredName = "Level";
    for (const Case& c : cases)
        ASSERT_TRUE(WriteDataFile(Host(std::string("data/Levels/") + c.szName).c_str(), arrContent.data(),
                                  static_cast<int>(c.nKept), options));
    Mount(Vfs("data"));
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.szName);
        CErrorCapture errors;
        CWorld* pLevel = OpenGameLevel((std::string("Levels\\") + c.szName).c_str(), i);
        if (!pLevel) {
            // Cut inside what the open reads: refused at the open, said there.
            EXPECT_GE(errors.Count(), 1u);
            continue;
        }
        pLevel->LoadFullLevel(false);
        // The count after the first load is the reference: three further requests may not add a
        // report, which needs the level to remember that its file is damaged.
        const size_t nReports = errors.Count();
        EXPECT_GE(nReports, 1u);
        EXPECT_TRUE(errors.Contains(c.szName));
        // The world asks for the level again on every update while the hero stays near.
        for (int nTick = 0; nTick < 3; ++nTick)
            pLevel->LoadFullLevel(false);
        EXPECT_FALSE(pLevel->IsFullyLoaded());
        EXPECT_TRUE(pLevel->IsLevelFileDamaged());
        EXPECT_EQ(errors.Count(), nReports);
    }
}

TEST_F(WorldLevelFiles, LevelsTakeTheirSlotAndAHeldSlotLoadsNothing)
{
    CWorld* pEast = OpenGameLevel("Levels\\East.lnd", 3);
    ASSERT_NE(pEast, nullptr);
    EXPECT_EQ(pEast->GetLevelNumber(), 3);
    // Slot 3 in an empty list makes it 4 long, with null in slots 0 to 2. Code that walks the list
    // has to skip those.
    ASSERT_EQ(GetGameLevels().GetSize(), 4);
    EXPECT_EQ(GetGameLevels()[0], nullptr);
    EXPECT_EQ(GetGameLevels()[3], pEast);
    pEast->LoadFullLevel(false);
    ASSERT_EQ(pEast->CountObjects(), 1);

    // The same slot again, with the same level or another: nothing new, no duplicate objects.
    EXPECT_EQ(OpenGameLevel("Levels\\East.lnd", 3), nullptr);
    EXPECT_EQ(OpenGameLevel("Levels\\West.lnd", 3), nullptr);
    EXPECT_EQ(GetGameLevels()[3], pEast);
    EXPECT_EQ(pEast->CountObjects(), 1);

    // The empty slots below stay usable, and levels link across them.
    CWorld* pWest = OpenGameLevel("Levels\\West.lnd", 1);
    ASSERT_NE(pWest, nullptr);
    EXPECT_EQ(pWest->GetLevelNumber(), 1);
    EXPECT_EQ(pWest->GetNeighbour(LEVEL_LINK_EAST), pEast);
    // Only the east level has been loaded in full, so its single object is the whole count, and
    // the null slots are passed over.
    EXPECT_EQ(UpdateGameLevels(), 1);

    CErrorCapture errors;
    EXPECT_EQ(OpenGameLevel("Levels\\West.lnd", -1), nullptr);
    // Slot numbers end at 0x7FFF. Each refused number gives one report and leaves the list at its
    // old size.
    EXPECT_EQ(OpenGameLevel("Levels\\West.lnd", 0x8000), nullptr);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(GetGameLevels().GetSize(), 4);
}

TEST_F(WorldLevelFiles, AnObjectMovedWhileParkedComesBackAtItsNewPlace)
{
    CWorld* pWest = OpenGameLevel("Levels\\West.lnd", 0);
    ASSERT_NE(pWest, nullptr);
    CRef<CStoreable> unit;
    unit.Attach(new CStoreable);
    pWest->ParkObject(unit.Get(), {300, 300, 0}, 0);
    // Into another object cell while the level is not loaded.
    const uint8_t anNoTurn[3] = {0, 0, 0};
    // From x = 300 to 1800 the object changes from cell (0, 0) to (1, 0). There are no cells to
    // move it between yet, so the new position must be kept with the parked object.
    unit->SetPosition({1800, 600, 0}, anNoTurn);
    EXPECT_TRUE(unit->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(pWest->GetParkedObjects().GetSize(), 1);

    pWest->LoadFullLevel(false);
    EXPECT_EQ(pWest->GetParkedObjects().GetSize(), 0);
    // The file's two signposts and the unit that was parked.
    EXPECT_EQ(pWest->CountObjects(), 3);
    EXPECT_EQ(unit->GetPosition().x, 1800);
    EXPECT_EQ(unit->GetPosition().y, 600);
    bool bInItsCell = false;
    CObjectsListIterator iterator(*pWest->GetCell(1, 0), true);
    while (CStoreable* pObject = iterator.Next())
        bInItsCell = bInItsCell || pObject == unit.Get();
    EXPECT_TRUE(bInItsCell);
    unit->RemoveFromLevel(1);
}

TEST_F(WorldLevelFiles, MissingFilesOpenNothing)
{
    CErrorCapture errors;
    CWorld level;
    EXPECT_FALSE(level.OpenLevel(0, "Levels\\Nowhere.lnd"));
    EXPECT_EQ(level.LoadLevelFile("Levels\\Nowhere.lnd", true), 0);
    EXPECT_EQ(OpenGameLevel("Levels\\Nowhere.lnd", 0), nullptr);
    // A failed open may not leave an empty slot behind.
    EXPECT_EQ(GetGameLevels().GetSize(), 0);
}

TEST_F(WorldLevelFiles, SavedLevelTakesItsTerrainFromItsFileOrStaysUnloaded)
{
    CWorld level;
    ASSERT_EQ(level.LoadLevelFile("Levels\\West.lnd", true), 1);
    const std::vector<uint8_t> arrBytes = StoreLevel(level);

    CWorld* pLoaded = LoadLevel(arrBytes);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(pLoaded->IsFullyLoaded());
    // This height is read from the level file again, as the second half of the test shows: without
    // the file the same saved bytes give only the neutral altitude.
    EXPECT_EQ(pLoaded->GetAltitude(64, 0), 5000u);
    EXPECT_EQ(pLoaded->CountObjects(), 2);
    delete pLoaded;

    // The level file is gone: the level is not loaded and its heights are neutral.
    CFileManager::Unmount();
    // The files are unmounted first so that none is held open during the removal, then mounted
    // again without the west level.
    std::filesystem::remove(Host("data/Levels/West.lnd"));
    Mount(Vfs("data"));
    CErrorCapture errors;
    pLoaded = LoadLevel(arrBytes);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_TRUE(errors.Contains("cannot be read"));
    EXPECT_FALSE(pLoaded->IsFullyLoaded());
    EXPECT_FALSE(pLoaded->AreCellsLoaded());
    EXPECT_EQ(pLoaded->GetAltitude(64, 0), LEVEL_NEUTRAL_ALTITUDE);
    // A turn on a level without cells must pass over them and update nothing.
    pLoaded->UpdateTurn();
    EXPECT_EQ(pLoaded->GetUpdatedObjectCount(), 0);
    delete pLoaded;
}

TEST_F(WorldLevelFiles, TeleportListItemsAreOnePerObjectAndComeBackFromASave)
{
    CWorld level;
    CStoreable* pFirst = nullptr;
    CStoreable* pSecond = nullptr;
    ASSERT_TRUE(LoadWest(level, pFirst, pSecond));
    level.SetTeleportListItem(pFirst, 9, 9, "Old", 9, 9);
    level.SetTeleportListItem(pSecond, 5, 6, nullptr, -1, 7);
    // The first object gets its item a second time, which keeps its place at index 0 and replaces
    // number values and name. The call without an object below adds nothing.
    level.SetTeleportListItem(pFirst, 1, 2, "North", 3, 4);
    level.SetTeleportListItem(nullptr, 1, 2, "Nobody", 3, 4);
    ASSERT_EQ(level.GetTeleportListItems().size(), 2u) << "setting an object's item again overwrites it";

    const std::vector<uint8_t> arrBytes = StoreLevel(level);
    CWorld* pLoaded = LoadLevel(arrBytes);
    ASSERT_NE(pLoaded, nullptr);
    const std::vector<CTeleportListItem>& arrItems = pLoaded->GetTeleportListItems();
    ASSERT_EQ(arrItems.size(), 2u);
    // The item must point to the object of the loaded level, not to the one that was saved.
    EXPECT_EQ(arrItems[0].m_pObject.Get(), FirstIn(*pLoaded, 0, 0));
    EXPECT_EQ(std::vector<int32_t>(arrItems[0].m_anValues, arrItems[0].m_anValues + 4), std::vector<int32_t>({1, 2, 3, 4}));
    EXPECT_STREQ(arrItems[0].m_strName, "North");
    EXPECT_EQ(arrItems[1].m_pObject.Get(), FirstIn(*pLoaded, 1, 1));
    EXPECT_TRUE(arrItems[1].m_strName.IsEmpty());
    EXPECT_EQ(StoreLevel(*pLoaded), arrBytes);

    // Removal closes the gap; an object without an item changes nothing.
    pLoaded->RemoveTeleportListItem(FirstIn(*pLoaded, 0, 0));
    // The second removal finds no item for this object. The other item has moved to index 0, which
    // its last value of 7 shows; arrItems is a reference and follows the change.
    pLoaded->RemoveTeleportListItem(FirstIn(*pLoaded, 0, 0));
    ASSERT_EQ(arrItems.size(), 1u);
    EXPECT_EQ(arrItems[0].m_anValues[3], 7);
    delete pLoaded;
}

TEST_F(WorldLevelFiles, HeaderCacheOpensLevelsWithoutTheirFiles)
{
    // The cached copy gets a marker that the level file does not have, so the name found later
    // tells which of the two sources was used.
    SLevelFile cached = m_west.Level();
    cached.arrMarkers.RemoveAll();
    cached.arrMarkers.InsertSorted(CLevelMarker("FromCache", 3));
    std::vector<uint8_t> arrContent;
    ASSERT_TRUE(WriteLevelHeaderCacheContent({{"Levels\\West.lnd", &cached}}, 1, arrContent));
    SDataFileOptions options;
    ASSERT_TRUE(WriteDataFile(Host("data/Levels.hdr").c_str(), arrContent.data(), int(arrContent.size()), options));
    CFileManager::Unmount();
    Mount(Vfs("data"));
    ASSERT_TRUE(LoadLevelHeaderCache("Levels.hdr"));

    CWorld level;
    ASSERT_TRUE(level.OpenLevel(4, "Levels\\West.lnd"));
    ASSERT_EQ(level.GetMarkers().GetSize(), 1);
    EXPECT_STREQ(level.GetMarkers()[0].m_strName, "FromCache");
    EXPECT_FALSE(level.IsFullyLoaded());
    // The first eight squares all count as explored after an open from the cache, although no mask
    // was read from the level file.
    EXPECT_EQ(level.GetSquareBits().GetData()[0], 0xFF);
    // A full load keeps the markers the level was opened with.
    level.LoadFullLevel(false);
    EXPECT_TRUE(level.IsFullyLoaded());
    EXPECT_STREQ(level.GetMarkers()[0].m_strName, "FromCache");
    // The cache is global and would otherwise answer for the levels of later tests.
    ClearLevelHeaderCache();
}

TEST_F(WorldLevelFiles, SavedLevelKeepsSharedAndCyclicReferences)
{
    CWorld level;
    CStoreable* pFirst = nullptr;
    CStoreable* pSecond = nullptr;
    ASSERT_TRUE(LoadWest(level, pFirst, pSecond));
    // Both stand in the first (shared); the first stands in the second (a cycle); the second is a
    // part of the first.
    pFirst->SetLinkedObject(pSecond);
    pSecond->SetLinkedObject(pFirst);
    pSecond->SetOwner(pFirst);
    pFirst->GetOrCreateParts().Add(CRef<CStoreable>());
    pFirst->GetOrCreateParts()[0].Share(pSecond);
    pFirst->GetOrCreateProperties()["Owner"] = "Mayor";
    // A holder that is not saved: its reference must not come back with the object.
    CRef<CStoreable> extra;
    // This third reference raises the first object's count to 3, beside its cell and the link from
    // the second object.
    extra.Share(pFirst);

    const std::vector<uint8_t> arrBytes = StoreLevel(level);
    CWorld* pLoaded = LoadLevel(arrBytes);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->CountObjects(), level.CountObjects());
    CStoreable* pFirstLoaded = FirstIn(*pLoaded, 0, 0);
    CStoreable* pSecondLoaded = FirstIn(*pLoaded, 1, 1);
    ASSERT_TRUE(pFirstLoaded && pSecondLoaded);
    EXPECT_EQ(pFirstLoaded->GetLevel(), pLoaded);
    EXPECT_EQ(pFirstLoaded->GetLinkedObject(), pSecondLoaded);
    EXPECT_EQ(pSecondLoaded->GetLinkedObject(), pFirstLoaded);
    EXPECT_EQ(pSecondLoaded->GetOwner(), pFirstLoaded);
    ASSERT_NE(pFirstLoaded->GetParts(), nullptr);
    EXPECT_EQ((*pFirstLoaded->GetParts())[0].Get(), pSecondLoaded);
    EXPECT_STREQ((*pFirstLoaded->GetProperties())["Owner"], "Mayor");
    EXPECT_EQ(pSecondLoaded->GetHitPoints(), 20);
    // Counts come from the holders read: the cell and the other's link (and the parts array).
    EXPECT_EQ(pFirstLoaded->GetRefCount(), 2);
    // Cell, link and parts array make three. The owner set above is not counted, or the first
    // object would have 3 instead of 2.
    EXPECT_EQ(pSecondLoaded->GetRefCount(), 3);
    EXPECT_EQ(pFirst->GetRefCount(), 3);

    // Written again, the loaded level gives the bytes of the original without the unsaved holder.
    extra.Release();
    // Reference counts are part of the stored bytes, so the two levels can only match once the
    // extra reference is gone.
    EXPECT_EQ(StoreLevel(*pLoaded), StoreLevel(level));

    for (CWorld* pWorld : {&level, pLoaded}) {
        CStoreable* p = FirstIn(*pWorld, 0, 0);
        CStoreable* q = FirstIn(*pWorld, 1, 1);
        // The two objects hold each other, so their counts would never reach zero. The links and
        // the part are undone in both levels before these are destroyed.
        p->SetLinkedObject(nullptr);
        q->SetLinkedObject(nullptr);
        p->UnlinkVirtualParts(1);
    }
    delete pLoaded;
}

TEST_F(WorldLevelFiles, ResettingMapKnowledgeForgetsExploredLandAndPlayerSignsOfEveryLevel)
{
    CWorld* pWest = OpenGameLevel("Levels\\West.lnd", 0);
    CWorld* pEast = OpenGameLevel("Levels\\East.lnd", 1);
    ASSERT_TRUE(pWest && pEast);
    for (CWorld* pLevel : {pWest, pEast}) {
        pLevel->RevealExploredMap();
        pLevel->AddMapSign(1, 1, 2, -1, 0, 0);   // player 0's
        pLevel->AddMapSign(2, 2, 2, -1, 0, -1);  // a script's
        pLevel->AddMapSign(3, 3, 7, -1, 1, -1);  // an object's
    }
    // All 8 x 8 squares are explored before the reset, so the zero below is a real change. The
    // levels are only opened here, not loaded in full.
    ASSERT_EQ(pWest->CountExploredSquares(), 64);

    ResetMapKnowledge();
    for (CWorld* pLevel : {pWest, pEast}) {
        EXPECT_EQ(pLevel->CountExploredSquares(), 0);
        // Of the three signs only the player's is dropped, and the script's sign with id 2 moves
        // up to the front.
        ASSERT_EQ(pLevel->GetMapSigns().GetSize(), 2);
        EXPECT_EQ(pLevel->GetMapSigns()[0].m_anValues[MAP_SIGN_ID], 2);
    }
}

TEST_F(WorldLevelFiles, ASavedLevelKeepsItsObjectGroupsAndItsPartlyCoveredSquares)
{
    CWorld* pWest = OpenGameLevel("Levels\\West.lnd", 0);
    ASSERT_NE(pWest, nullptr);
    pWest->LoadFullLevel(false);
    CStoreable* pSignpost = FirstIn(*pWest, 0, 0);
    ASSERT_NE(pSignpost, nullptr);
    const uint32_t nGroup = pSignpost->GetParamsId();
    CRef<CStoreable> member;
    member.Share(pSignpost);
    // The flag true creates the group if it does not exist. The lookup in the loaded level passes
    // false, so a group that was not saved gives null there instead of an empty one.
    pWest->GetNumberedObjects(nGroup, true)->Add(member);
    pWest->SetSquareObject(true, 3, 4, pSignpost);
    member.Release();  // objects store their reference counts: only the level's own references remain
    // Stored with the save version, because the groups and the square's object are rows that an
    // archive of version 0 need not contain.
    const std::vector<uint8_t> arrSaved = StoreLevel(*pWest, SAVE_ARCHIVE_VERSION);

    CWorld* pLoaded = LoadLevel(arrSaved, SAVE_ARCHIVE_VERSION);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_TRUE(pLoaded->IsFullyLoaded());
    CStoreable* pLoadedSignpost = FirstIn(*pLoaded, 0, 0);
    CNumberedObjects* pGroup = pLoaded->GetNumberedObjects(nGroup, false);
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetSize(), 1);
    EXPECT_EQ((*pGroup)[0].Get(), pLoadedSignpost);
    EXPECT_EQ(pLoaded->GetObjectAt(3, 4), pLoadedSignpost);
    EXPECT_EQ(StoreLevel(*pLoaded, SAVE_ARCHIVE_VERSION), arrSaved) << "saved again, the same bytes";
    delete pLoaded;
}
