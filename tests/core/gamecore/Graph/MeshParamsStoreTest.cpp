/*
 * Tests the store of mesh parameters: its file form, its fallbacks, merged changes, scaled records
 * and the geometry worked out from boxes and slots. Most tests fill a store, write it to bytes
 * with WriteMeshParamsContent and read it back through ReadStore or MergeStore. In the store, maps
 * lead from a name, or from an id and a name, to an index into a table, and a missing or bad index
 * leads to a default element. Damaged input has to be reported and refused, while mere disorder is
 * reported and mended.
 */
#include "gamecore/Graph/MeshParamsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../Gameplay/WorldTestParams.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "tools/lib/LevelWriter.h"
#include "tools/lib/MeshParamsWriter.h"

namespace {

// ReadFromBytes hands the store through as a void pointer, so the lambda captures nothing and
// casts it back.
bool ReadStore(const std::vector<uint8_t>& arrBytes, CMeshParamsStore& store)
{
    return ReadFromBytes(
        arrBytes,
        [](CSArchive& archive, void* p) {
            // The version stands ahead of the contents and has to be consumed first, or
            // ReadContents would take it for data.
            archive.ReadVersion();
            return static_cast<CMeshParamsStore*>(p)->ReadContents(archive);
        },
        &store);
}

// Like ReadStore, but the contents are laid over what the store already holds. The bytes must have
// been written with the changes flag set to true.
bool MergeStore(const std::vector<uint8_t>& arrBytes, CMeshParamsStore& store)
{
    return ReadFromBytes(
        arrBytes,
        [](CSArchive& archive, void* p) {
            archive.ReadVersion();
            return static_cast<CMeshParamsStore*>(p)->MergeChanges(archive);
        },
        &store);
}

CAnimSlotPos SlotPos(uint8_t key0, uint8_t key1, int16_t frame, int16_t x)
{
    CAnimSlotPos r;
    r.key0 = key0, r.key1 = key1, r.frame = frame, r.x = x;
    return r;
}

} // namespace

class MeshParamsStoreTest : public CWorldParamsTest {
protected:
    // The demo store with one animation key ("Knight", Knight.vdf) and records in its tables.
    void BuildSample(CMeshParamsStore& store)
    {
        AddDemoMeshParams(store);
        // The last argument is the index of the table element this key leads to, here
        // SlotPositions()[1]. Element 0 is left for keys that are not found.
        store.SlotAnimMap().Set(Id("Knight"), "Knight.vdf", 0, 1);
        store.WeaponHitAnimMap().Set(Id("Knight"), "Knight.vdf", 0, 1);
        store.SlotPositions().SetSize(2);
        store.SlotPositions()[1].animParamsId = Id("Knight");
        // Records are kept in order of key0, key1 and frame; a reader mends and reports any other
        // order, so a new sample record has to be added in its place.
        store.SlotPositions()[1].records.Add(SlotPos(0, 1, 5, 10));
        store.SlotPositions()[1].records.Add(SlotPos(0, 2, 0, 20));
        // These two tables get elements but no records, so a position shift looked up for the
        // Knight is not found.
        store.PosShifts().SetSize(2);
        store.AttackMoves().SetSize(2);
        store.WeaponHits().SetSize(2);
        CWeaponHitSlotPos hit;
        hit.key0 = 1, hit.x = 100, hit.dx = 64, hit.dz = -32;
        store.WeaponHits()[1].records.Add(hit);
    }
};

TEST_F(MeshParamsStoreTest, FileWritesAndReadsBackByteForByte)
{
    CMeshParamsStore store;
    BuildSample(store);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteMeshParamsContent(store, false, arrBytes));
    CMeshParamsStore loaded;
    ASSERT_TRUE(ReadStore(arrBytes, loaded));
    std::vector<uint8_t> arrAgain;
    ASSERT_TRUE(WriteMeshParamsContent(loaded, false, arrAgain));
    // Comparing the two written forms covers the whole contents without listing each field.
    EXPECT_EQ(arrAgain, arrBytes);
    // Names are found without regard to case, but the record keeps the spelling it was stored
    // with.
    EXPECT_STREQ(loaded.GetMeshParamsByName("knight.VDF").name, "Knight.vdf");
    EXPECT_STREQ(loaded.GetTreeModelName("TREE1.vdf"), "TREE::Oak:1:0");
}

TEST_F(MeshParamsStoreTest, DefaultsAndFallbacks)
{
    CMeshParamsStore store;
    store.BuildDefaults();
    EXPECT_STREQ(store.Records()[0].name, "#DefaultMeshParams#");
    EXPECT_STREQ(store.Records()[1].name, "#DefaultNotLoopedParticleParams#");
    EXPECT_STREQ(store.Records()[2].name, "#DefaultLoopedParticleParams#");
    EXPECT_EQ(store.Records()[1].boxRadius, 90);
    EXPECT_EQ(store.Records()[0].flags, MESH_PARAMS_ONE_YAW | MESH_PARAMS_NO_YAW);
    // The one element in each table is the fallback for keys without an entry.
    EXPECT_EQ(store.PosShifts().GetSize(), 1);
    EXPECT_EQ(store.WeaponHits().GetSize(), 1);
    // For a name that is not in the map the extension decides: a particle file gets record 1,
    // anything else record 0.
    EXPECT_EQ(&store.GetMeshParamsByName("Fire.PRT"), &store.Records()[1]);
    EXPECT_EQ(&store.GetMeshParamsByName("Nothing.vdf"), &store.Records()[0]);
    EXPECT_EQ(&store.GetGameMeshParams(Id("Knight"), 0), &store.Records()[0]);

    // A damaged index in the map counts as a missing key.
    store.MeshMap().Set(0, "Broken.vdf", 100, 999);
    EXPECT_EQ(&store.GetMeshParamsByName("Broken.vdf"), &store.Records()[0]);
    // Setting the same name again replaces its index. A negative one passes a test against the
    // upper end alone, so both ends need checking.
    store.MeshMap().Set(0, "Broken.vdf", 100, -5);
    EXPECT_EQ(&store.GetMeshParamsByName("Broken.vdf"), &store.Records()[0]);
}

TEST_F(MeshParamsStoreTest, ScaledRecordsAreMadeOnceAndScaleEveryLength)
{
    CMeshParamsStore store;
    AddDemoMeshParams(store);
    const CGameMeshParams& knight = store.GetMeshParamsByName("Knight.vdf");
    const CGameMeshParams* pHalf = store.GetScaledMeshParams(&knight, 50);
    ASSERT_NE(pHalf, nullptr);
    EXPECT_EQ(store.GetScaledMeshParams(&knight, 50), pHalf);
    // The scale refers to the original record, so asking for 50 on the half-size record gives that
    // record itself and not a quarter-size one.
    EXPECT_EQ(store.GetScaledMeshParams(pHalf, 50), pHalf);
    EXPECT_EQ(pHalf->scale, 50);
    EXPECT_EQ(pHalf->unionBox.top, 90);
    EXPECT_EQ(pHalf->boxes[0].nodeId, knight.boxes[0].nodeId);

    CGameMeshParams odd;
    // Box fields run x0, x1, y0, y1, yaw, top, bottom, node id. At 50 percent -3 becomes -1.5 and
    // then -1, and 5 becomes 2.5 and then 2: results are cut towards zero, where a right shift
    // would give -2 for the first. The yaw of 7 is an angle, not a length, and stays.
    odd.boxes.Add(SMeshParamsBox{-3, 3, -5, 5, 7, 9, -1, 4});
    CGameMeshParams scaled;
    CopyScaledMeshParams(scaled, odd, 50);
    EXPECT_EQ(scaled.boxes[0].x0, -1);
    EXPECT_EQ(scaled.boxes[0].y1, 2);
    EXPECT_EQ(scaled.boxes[0].yaw, 7);
}

TEST_F(MeshParamsStoreTest, ChangesReplaceAndInsertRecordsOfKnownElementsOnly)
{
    CMeshParamsStore store;
    BuildSample(store);

    CMeshParamsStore changes;
    // The changes number their tables on their own: the Knight is element 0 here but element 1 in
    // the store. The merge therefore has to match by id and name, again without regard to case,
    // and must not use the index directly.
    changes.SlotAnimMap().Set(Id("Knight"), "knight.vdf", 0, 0);
    // The store does not know this name, so its table, element 1 of the changes, must be dropped
    // and not land in the store's element 1.
    changes.SlotAnimMap().Set(Id("Knight"), "Unknown.vdf", 0, 1);
    // An index of -1 leads to no table, and the merge has to pass over it.
    changes.SlotAnimMap().Set(Id("Sword"), "Sword.vdf", 0, -1);
    changes.SlotPositions().SetSize(2);
    // Same key0, key1 and frame as a record in the store, so it replaces that one and x goes from
    // 10 to 99. The next has a new frame, 7, and is inserted, which makes three records out of
    // two.
    changes.SlotPositions()[0].records.Add(SlotPos(0, 1, 5, 99));
    changes.SlotPositions()[0].records.Add(SlotPos(0, 1, 7, 77));
    changes.SlotPositions()[1].records.Add(SlotPos(9, 9, 9, 9));
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteMeshParamsContent(changes, true, arrBytes));
    ASSERT_TRUE(MergeStore(arrBytes, store));

    CCharacterAnimKey key;
    key.animParamsId = Id("Knight");
    key.name = "KNIGHT.vdf";
    const CUnitAnimSlotPosParams* pTable = store.GetUnitAnimSlotPosParams(key);
    ASSERT_EQ(pTable, &store.SlotPositions()[1]);
    ASSERT_EQ(pTable->records.GetSize(), 3);
    int32_t out[3] = {};
    ASSERT_TRUE(FindAnimSlotPos(*pTable, out, 0, 1, 5));
    EXPECT_EQ(out[0], 99);
    ASSERT_TRUE(FindAnimSlotPos(*pTable, out, 0, 1, 7));
    EXPECT_EQ(out[0], 77);
    // The old record with keys 0, 2 has moved from place 1 to place 2, behind the inserted one
    // with keys 0, 1 and frame 7.
    EXPECT_EQ(pTable->records[2].key1, 2) << "inserted records keep the order";
    EXPECT_FALSE(FindAnimSlotPos(*pTable, out, 9, 9, 9));
}

TEST_F(MeshParamsStoreTest, DamagedFilesAreRefusedAndDisorderIsMended)
{
    CMeshParamsStore store;
    BuildSample(store);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteMeshParamsContent(store, false, arrBytes));
    // The cuts fall just after the start, in the middle and three bytes before the end, so a file
    // that lacks only its tail is refused as well.
    for (size_t nCut : {size_t(5), arrBytes.size() / 2, arrBytes.size() - 3}) {
        std::vector<uint8_t> arrShort(arrBytes.begin(), arrBytes.begin() + static_cast<long>(nCut));
        CErrorCapture errors;
        CMeshParamsStore loaded;
        EXPECT_FALSE(ReadStore(arrShort, loaded)) << nCut;
        EXPECT_GE(errors.Count(), 1u);
    }
    // A table of more elements than 16-bit indexes reach (version, an empty map, then the table).
    std::vector<uint8_t> arrHuge(12 + 8 + 40000 * 16, 0);
    const int32_t nHuge = 40000;
    std::memcpy(&arrHuge[8], &nHuge, 4);
    {
        CErrorCapture errors;
        CMeshParamsStore loaded;
        EXPECT_FALSE(ReadStore(arrHuge, loaded));
        EXPECT_TRUE(errors.Contains("16-bit indexes"));
    }

    CMeshParamsStore disordered;
    BuildSample(disordered);
    // Swaps keys 0, 1 with keys 0, 2. No data is lost, so the read succeeds, sorts the records and
    // still reports the disorder.
    std::swap(disordered.SlotPositions()[1].records[0], disordered.SlotPositions()[1].records[1]);
    std::vector<uint8_t> arrDisordered;
    WriteMeshParamsContent(disordered, false, arrDisordered);
    CErrorCapture errors;
    CMeshParamsStore mended;
    ASSERT_TRUE(ReadStore(arrDisordered, mended));
    EXPECT_TRUE(errors.Contains("out of order"));
    EXPECT_EQ(mended.SlotPositions()[1].records[0].key1, 1);
}

TEST_F(MeshParamsStoreTest, TheGamesDamagedFileIsSaidByNameAndTheDefaultsServe)
{
    CMeshParamsStore store;
    BuildSample(store);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteMeshParamsContent(store, false, arrBytes));
    arrBytes.resize(arrBytes.size() / 2);
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() / "data" / "Parameters");
    std::filesystem::create_directories(dir.Path() / "user");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the file manager opens it.
    std::ofstream(dir.File("data/Parameters/MeshParams.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    std::string strData = dir.File("data"), strUser = dir.File("user");
    std::replace(strData.begin(), strData.end(), '/', '\\');
    std::replace(strUser.begin(), strUser.end(), '/', '\\');
    CFileManager::Mount(strData.c_str(), strUser.c_str(), nullptr);
    CErrorCapture errors;
    LoadMeshParams();
    EXPECT_TRUE(errors.Contains("Parameters\\MeshParams.dat are damaged"));
    // Three records are what BuildDefaults makes, so nothing read from the damaged half has stayed
    // in the store.
    EXPECT_EQ(GetMeshParamsStore().Records().GetSize(), 3);
    // The store and the mounted folders are global: both are released here, or later tests would
    // find them.
    FreeMeshParams();
    CFileManager::Unmount();
}

TEST_F(MeshParamsStoreTest, RecordsWithoutSlotsOrBoxesAreReadInFull)
{
    // Each record is its smallest valid form: 65 bytes and a one-letter name.
    CMeshParamsStore store;
    // Records this small catch a reader that checks the count against the remaining bytes with too
    // large a minimum size: it would refuse a valid file.
    for (const char* szName : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) {
        CGameMeshParams record;
        record.name = szName;
        store.Records().Add(record);
    }
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(WriteMeshParamsContent(store, false, arrBytes));
    CErrorCapture errors;
    CMeshParamsStore loaded;
    ASSERT_TRUE(ReadStore(arrBytes, loaded));
    EXPECT_EQ(errors.Count(), 0u);
    ASSERT_EQ(loaded.Records().GetSize(), 10);
    EXPECT_STREQ(loaded.Records()[9].name, "j");
}

TEST_F(MeshParamsStoreTest, PositionRecordLookups)
{
    CMeshParamsStore store;
    BuildSample(store);
    CCharacterAnimKey key;
    key.animParamsId = Id("Knight");
    key.name = "Knight.vdf";
    // The hit shifts with the middle coordinate, 128, in 256ths: 100 + 64 * 128 / 256 = 132 for x
    // and 0 - 32 * 128 / 256 = -16 for z.
    const int32_t point[3] = {0, 128, 0};
    int32_t out[3] = {};
    ASSERT_TRUE(FindWeaponHitSlotPos(*store.GetUnitWeaponHitSlotPosParams(key), 1, 0, 0, point, out));
    EXPECT_EQ(out[0], 132);
    EXPECT_EQ(out[2], -16);

    out[0] = 5;
    // Marker values show what a failed lookup touches: the turn is cleared to 0, while the
    // position stays as the caller left it.
    uint8_t nTurn = 9;
    EXPECT_FALSE(FindAnimPosShift(*store.GetUnitAnimPosShiftParams(key), out, 3, nTurn));
    EXPECT_EQ(nTurn, 0);
    EXPECT_EQ(out[0], 5);

    // An unknown key gets element 0.
    key.name = "Other.vdf";
    EXPECT_EQ(store.GetUnitAnimSlotPosParams(key), &store.SlotPositions()[0]);
}

TEST_F(MeshParamsStoreTest, SlotsTurnWithTheDirection)
{
    CGameMeshParams params = MakeMeshParams("Probe.vdf", 10, 10, 10);
    CGameMeshParams::SSlot slot;
    slot.locatorKind = LOCATOR_HIT;
    slot.x = 256;
    InsertMeshParamsSlot(params, slot);
    int32_t out[3] = {};
    // A full turn has 256 steps, so 64 is a quarter turn and carries the point (256, 0) to (0,
    // -256).
    ASSERT_TRUE(GetSlotPosition(params, LOCATOR_HIT, 64, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -256);
    ASSERT_TRUE(GetSlotPosition(params, LOCATOR_HIT, 0, out));
    EXPECT_EQ(out[0], 256);
    // The locator is a known one, but this mesh has no slot for it, so the lookup reports failure.
    EXPECT_FALSE(GetSlotPosition(params, LOCATOR_CENTER, 0, out));
    EXPECT_EQ(GetLocatorSlotIndex("center"), LOCATOR_CENTER);
    // The whole name has to match; a known name with an extra letter is unknown.
    EXPECT_EQ(GetLocatorSlotIndex("CENTERX"), -1);
}

TEST_F(MeshParamsStoreTest, BoxesOfDifferentYawsGiveAnAxisAlignedUnion)
{
    CGameMeshParams params;
    params.boxes.Add(SMeshParamsBox{-10, 10, -10, 10, 0, 50, 0, 1});
    // A yaw of 32 is 45 degrees, which swings the far end at x = 100 some 70 units along y. That
    // is why y1 must exceed the 10 of the first box; joining the unturned numbers would leave it
    // at 10.
    params.boxes.Add(SMeshParamsBox{0, 100, -5, 5, 32, 80, -10, 2});
    FinishMeshParamsBounds(params);
    // The yaws 0 and 32 differ, so the boxes neither share one yaw nor go without, and both flags
    // must be off.
    EXPECT_EQ(params.flags & (MESH_PARAMS_ONE_YAW | MESH_PARAMS_NO_YAW), 0);
    EXPECT_EQ(params.unionBox.yaw, 0);
    EXPECT_EQ(params.unionBox.top, 80);
    EXPECT_EQ(params.unionBox.bottom, -10);
    EXPECT_GT(params.unionBox.y1, 10);
    EXPECT_EQ(params.radius, params.boxRadius);
}
