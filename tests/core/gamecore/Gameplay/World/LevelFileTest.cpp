/*
 * Builds level files in memory with CLevelFileBuilder, reads them through ReadLevelFile, and
 * checks that intact content survives while cut, inconsistent or oversized input fails with an
 * error report. SampleLevel supplies the content that several tests share, ReadLevel fits the
 * reader to ReadFromBytes, and Rewrite turns bytes into a level and back into bytes. Damage is
 * done either to the builder's tables before writing or to the bytes afterwards. The last two
 * tests need no file: they check a lookup in the terrain block and the rule for level file names.
 */
#include "gamecore/Gameplay/World/LevelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "tools/lib/LevelWriter.h"

namespace {

CLevelFileBuilder SampleLevel()
{
    // Width and height differ, so a reader that swapped them would not fit the tables: at four
    // altitude samples per square this level has 32 x 48 of them.
    CLevelFileBuilder builder(8, 12, 4100);
    builder.Neighbour(3, "Levels\\East.lnd").Marker("Start", 0, 300, 400, 4100, 64).Marker("gate", 2, 10, 10, 0);
    // This is the first pool record, so the water table holds index 0 where the pool lies, for
    // example at (2, 3).
    builder.WaterPool(1, 1, 3, 4, 4000);
    builder.Terrain().arrTerrainFogs.Add(CTerrainFog{2048, 4000, 7, 0x8080FF});
    // Names the fog record added above. Index 1 would already be out of range, which the fog index
    // case below relies on.
    builder.Terrain().arrTerrainFog.At(5, 6) = 0;
    builder.Terrain().arrWaterHeights.SetSize(64);
    builder.Terrain().arrWaterBlocks.At(2, 2) = 0;
    builder.Terrain().arrStepSounds.Set(3, 4, 5);
    builder.Terrain().arrDistantLand.Add(CDistantLandMesh{CSStringA("Hill.vdf"), 1, 2, 3, 4, 5, {6, 7, 8}});
    // Only the name and position are set. The other fields keep their defaults, so the stored text
    // becomes "Storeable Knight(2) 100 -1 500 700 0 0 0 0 0 -1 -1 0".
    SStoreableLine line;
    line.m_strName = "Knight(2)";
    line.m_nX = 500;
    line.m_nY = 700;
    builder.Object(line).ObjectLine("Storeable Coin 100 -1 10 10 0 0 0 0 0 -1 -1 0");
    return builder;
}

// The callback receives an untyped pointer, so p must point to an SLevelFile.
bool ReadLevel(CSArchive& archive, void* p)
{
    return ReadLevelFile(archive, *static_cast<SLevelFile*>(p));
}

// Returns an empty vector when the read fails; bRead tells that case apart.
std::vector<uint8_t> Rewrite(const std::vector<uint8_t>& arrBytes, bool& bRead)
{
    SLevelFile level;
    bRead = ReadFromBytes(arrBytes, &ReadLevel, &level);
    CLevelFileBuilder empty(4, 4);
    // Drops what the constructor filled in, so that the output holds only what was read.
    empty.Level() = SLevelFile();
    std::vector<uint8_t> arrOut;
    if (bRead) {
        // Write the level read through a fresh builder's writer.
        empty.Level().header = level.header;
        empty.Level().arrMarkers = level.arrMarkers;
        // Hands the terrain tables over without copying them. From here on level.terrain holds the
        // blank block.
        std::swap(empty.Level().terrain, level.terrain);
        empty.Level().arrObjectLines = level.arrObjectLines;
        empty.WriteContent(arrOut);
    }
    return arrOut;
}

// Overwrites four bytes in place; the caller makes sure that nOffset + 4 lies within the array.
void PutInt(std::vector<uint8_t>& arrBytes, size_t nOffset, int32_t nValue)
{
    std::memcpy(&arrBytes[nOffset], &nValue, 4);
}

} // namespace

TEST(LevelFileTest, LevelReadsAndWritesBackByteForByte)
{
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(SampleLevel().WriteContent(arrBytes));
    bool bRead = false;
    // A failed read gives no bytes and breaks this comparison too, so the check of bRead shows
    // which half went wrong.
    EXPECT_EQ(Rewrite(arrBytes, bRead), arrBytes);
    EXPECT_TRUE(bRead);
}

TEST(LevelFileTest, DayStateKeysComeBackInIndexOrder)
{
    // Every value equals its own index, so one that came back in another place would show where it
    // came from.
    CLevelFileBuilder builder = SampleLevel();
    CInterpDayState key;
    for (int i = 0; i < DAY_STATE_VALUES; ++i)
        key.m_afValues[i] = float(i);
    // The builder may already hold keys; clearing them makes the new key number 0.
    builder.Terrain().arrDayStates.RemoveAll();
    builder.Terrain().arrDayStates.Add(key);
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    SLevelFile level;
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadLevel, &level));
    ASSERT_EQ(level.terrain.arrDayStates.GetSize(), 1);
    for (int i = 0; i < DAY_STATE_VALUES; ++i)
        EXPECT_EQ(level.terrain.arrDayStates[0].m_afValues[i], float(i)) << i;
}

class CLevelFileVfsTest : public CVfsTest {};

TEST_F(CLevelFileVfsTest, CompressedFileReadsThroughTheFileSystem)
{
    std::filesystem::create_directories(Host("data/Levels"));
    ASSERT_TRUE(SampleLevel().WriteFile(Host("data/Levels/Sample.lnd").c_str(), 6));
    Mount(Vfs("data"));
    // The path starts below the mounted data folder, so "data" is not part of it.
    CSArchiveOnStream archive(new CSWDFile("Levels\\Sample.lnd", 0x6001));
    ASSERT_TRUE(archive.IsOk());
    SLevelFile level;
    ASSERT_TRUE(ReadLevelFile(archive, level));
    EXPECT_EQ(level.header.m_nWidth, 8);
    EXPECT_STREQ(level.header.m_strNeighbourNames[3], "Levels\\East.lnd");
    // Markers are kept in name order without regard to case, so "gate" precedes "Start" although
    // it was added second. Plain character order would put the capital S first.
    ASSERT_EQ(level.arrMarkers.GetSize(), 2);
    EXPECT_STREQ(level.arrMarkers[0].m_strName, "gate");
    EXPECT_EQ(level.terrain.arrWater.At(2, 3), 0);
    EXPECT_EQ(level.terrain.arrWaterPools[0].m_nDepth, 4000);
    EXPECT_EQ(level.terrain.arrStepSounds.Get(3, 4), 5u);
    EXPECT_EQ(level.terrain.arrDistantLand[0].m_anDir[2], 8);
    ASSERT_EQ(level.arrObjectLines.GetSize(), 2);
    EXPECT_STREQ(level.arrObjectLines[0], "Storeable Knight(2) 100 -1 500 700 0 0 0 0 0 -1 -1 0");
}

TEST(LevelFileTest, EveryTruncationFailsWithAReport)
{
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(SampleLevel().WriteContent(arrBytes));
    // The step grows with the offset: cuts 0 to 16 are all tried, then 18, 20 and so on, and after
    // 32 comes 35. The start of the file is covered densely without reading the sample once per
    // byte. The full length is never reached, so every read here must fail.
    for (size_t nCut = 0; nCut < arrBytes.size(); nCut += 1 + nCut / 16) {
        std::vector<uint8_t> arrShort(arrBytes.begin(), arrBytes.begin() + static_cast<long>(nCut));
        CErrorCapture errors;
        SLevelFile level;
        EXPECT_FALSE(ReadFromBytes(arrShort, &ReadLevel, &level)) << "cut at " << nCut;
        EXPECT_GE(errors.Count(), 1u) << "cut at " << nCut;
    }
}

TEST(LevelFileTest, TablesThatDisagreeWithTheLevelSizeFailTheRead)
{
    struct SCase {
        const char* szName;
        void (*pfnDamage)(CLevelFileBuilder&);
        const char* szReport;
    };
    // Each case breaks one rule and names a part of the report it must cause. The passable bits,
    // for instance, need 8 per square, 64 x 96 here, and get one row too few.
    const SCase cases[] = {
        {"altitudes", [](CLevelFileBuilder& b) { b.Terrain().arrAltitudes.SetSize(31, 48); }, "altitudes"},
        {"bottom border", [](CLevelFileBuilder& b) { b.Terrain().arrAltitudesBottom.SetSize(20); }, "bottom border"},
        {"water index", [](CLevelFileBuilder& b) { b.Terrain().arrWater.At(0, 0) = 3; }, "names record"},
        {"fog index", [](CLevelFileBuilder& b) { b.Terrain().arrTerrainFog.At(1, 1) = 1; }, "names record"},
        {"grasses", [](CLevelFileBuilder& b) { b.Terrain().arrGrasses.SetSize(8, 11); }, "grasses"},
        {"passable bits", [](CLevelFileBuilder& b) { b.Terrain().arrPassableTerrain.Create(64, 95); }, "passable"},
        {"water block", [](CLevelFileBuilder& b) { b.Terrain().arrWaterBlocks.At(1, 1) = 10; }, "Water block"},
        {"header size", [](CLevelFileBuilder& b) { b.Header().m_nWidth = 100000; }, "size"},
    };
    for (const SCase& c : cases) {
        // A fresh sample for each case keeps the damage from adding up.
        CLevelFileBuilder builder = SampleLevel();
        c.pfnDamage(builder);
        std::vector<uint8_t> arrBytes;
        builder.WriteContent(arrBytes);
        // Made anew for each case, so an earlier report cannot satisfy the check below.
        CErrorCapture errors;
        SLevelFile level;
        EXPECT_FALSE(ReadFromBytes(arrBytes, &ReadLevel, &level)) << c.szName;
        EXPECT_TRUE(errors.Contains(c.szReport)) << c.szName;
    }
}

TEST(LevelFileTest, HugeStoredCountsAreRefusedBeforeAllocating)
{
    CLevelFileBuilder builder(4, 4);
    std::vector<uint8_t> arrBytes;
    builder.WriteContent(arrBytes);
    SLevelFile level;
    bool bRead = false;
    // The world configuration's count follows the header and the empty marker array.
    const size_t nHeader = 4 + (4 + 10) + 4 + 4 + 4 + 4 + 4 + 6 * 4;
    // The header sum comes to 62, which puts the count at offset 70. A change to the stored header
    // or to the builder's defaults moves it, and the sum must follow.
    const size_t nConfigCount = nHeader + 8;
    ASSERT_LT(nConfigCount, arrBytes.size());
    // The largest positive 32-bit count. A reader that sized its array before comparing the count
    // with the data left would ask for over two thousand million entries.
    PutInt(arrBytes, nConfigCount, 0x7FFFFFFF);
    CErrorCapture errors;
    bRead = ReadFromBytes(arrBytes, &ReadLevel, &level);
    EXPECT_FALSE(bRead);
    EXPECT_TRUE(errors.Contains("world configuration"));
}

TEST(LevelFileTest, WorldConfigurationOfNineIsCompletedAndOtherCountsKept)
{
    for (int nCount : {9, 10}) {
        CLevelFileBuilder builder(4, 4);
        builder.Terrain().arrWorldConfig.SetSize(nCount);
        std::vector<uint8_t> arrBytes;
        builder.WriteContent(arrBytes);
        CErrorCapture errors;
        SLevelFile level;
        ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadLevel, &level));
        EXPECT_EQ(errors.Count(), 1u);
        EXPECT_TRUE(errors.Contains("Bad WorldConfig file !"));
        if (nCount == 9) {
            ASSERT_EQ(level.terrain.arrWorldConfig.GetSize(), 11);
            EXPECT_STREQ(level.terrain.arrWorldConfig[10], "<none>");
        } else {
            EXPECT_EQ(level.terrain.arrWorldConfig.GetSize(), 10);
        }
    }
}

TEST(LevelFileTest, BottomBorderServesTheCornerSampleFromItsLastEntry)
{
    CLevelFileBuilder builder(4, 4);
    SLevelTerrainBlock& t = builder.Terrain();
    // Four squares of four samples give entries 0 to 15. Sample 16 is the far corner, which has no
    // entry of its own and takes the value of entry 15, here 115.
    t.arrAltitudesBottom.SetSize(16);
    for (int i = 0; i < 16; ++i)
        t.arrAltitudesBottom[i] = static_cast<uint16_t>(100 + i);
    EXPECT_EQ(t.GetBottomAltitude(0), 100);
    EXPECT_EQ(t.GetBottomAltitude(15), 115);
    EXPECT_EQ(t.GetBottomAltitude(16), 115);
}

TEST(LevelFileTest, LevelNamesFromStoredDataStayInsideTheDataFolders)
{
    // Relative names pass with either separator. Names with a parent step, a leading separator or
    // a drive letter are refused, and so is the empty name.
    const std::pair<const char*, bool> cases[] = {
        {"Levels\\North.lnd", true}, {"Levels/North.lnd", true}, {"..\\North.lnd", false},
        {"Levels\\..\\..\\x.lnd", false}, {"\\etc\\passwd", false}, {"/etc/passwd", false},
        {"C:\\Levels\\a.lnd", false}, {"", false},
    };
    for (const auto& [szName, bAccepted] : cases)
        EXPECT_EQ(IsAcceptableLevelFileName(szName), bAccepted) << szName;
}
