/*
 * Writes single level table records to bytes and reads them back, checking field positions, values
 * the writer fills in itself, and empty tables and strings. Bytes and ReadRecord are the two
 * directions, usable for record types with matching Write and Read methods. The last test works in
 * memory only and covers how a grass record orders and limits its two kinds.
 */
#include "gamecore/Gameplay/World/LevelTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "tools/lib/LevelWriter.h"

namespace {

template <class T> std::vector<uint8_t> Bytes(const T& record)
{
    std::vector<uint8_t> arrOut;
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The buffer hands its memory out through pData and nSize. The archive is closed and
        // destroyed before they are used, and the memory is then released with ThreadFree.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        record.Write(archive);
        archive.Close();
    }
    arrOut.assign(pData, pData + nSize);
    ThreadFree(pData);
    return arrOut;
}

// p must point to a T, since the cast cannot check it.
template <class T> bool ReadRecord(CSArchive& archive, void* p)
{
    return static_cast<T*>(p)->Read(archive);
}

} // namespace

TEST(LevelTablesTest, WaterPoolKeepsItsFieldsAndWritesTheUnusedValues)
{
    CWaterPool pool;
    pool.m_color = 0x00112233;
    pool.m_fSurface = 1.5f;
    pool.m_nDepth = 3000;
    pool.m_nValue2 = -4;
    pool.m_fParams[6] = 2.0f;
    pool.m_nParams[1] = 9;
    pool.m_nFlags = 2;
    pool.m_strName2 = "Lake";
    pool.m_nShorts[3] = 77;
    const std::vector<uint8_t> arrBytes = Bytes(pool);
    // The four characters of "Lake" add four bytes to the 170, with no terminator.
    ASSERT_EQ(arrBytes.size(), 170u + 4u);
    // Depth (16 bits) is stored before value 2.
    EXPECT_EQ(arrBytes[12] | arrBytes[13] << 8, 3000);
    // Starts at a value that neither check expects. The two offsets come to 102 and 142.
    float fUnused = -1;
    std::memcpy(&fUnused, &arrBytes[22 + 20 * 4], 4);
    EXPECT_EQ(fUnused, 0.0f);
    std::memcpy(&fUnused, &arrBytes[22 + 21 * 4 + 7 * 4 + 8], 4);
    EXPECT_EQ(fUnused, 1.0f);

    CWaterPool again;
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadRecord<CWaterPool>, &again));
    EXPECT_EQ(again.m_nDepth, 3000);
    EXPECT_EQ(again.m_nFlags, 2);
    EXPECT_STREQ(again.m_strName2, "Lake");
    EXPECT_EQ(again.m_nShorts[3], 77);
    // Comparing the bytes also covers the fields not checked one by one.
    EXPECT_EQ(Bytes(again), arrBytes);
}

TEST(LevelTablesTest, RawTableOfWidthZeroKeepsItsHeightAndNoElements)
{
    CDynamicArrayRaw2<uint16_t> table;
    table.SetSize(0, 7);
    const std::vector<uint8_t> arrBytes = Bytes(table);
    // Only the two dimensions are stored, four bytes each.
    ASSERT_EQ(arrBytes.size(), 8u);
    CDynamicArrayRaw2<uint16_t> again;
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadRecord<CDynamicArrayRaw2<uint16_t>>, &again));
    EXPECT_EQ(again.GetWidth(), 0);
    EXPECT_EQ(again.GetHeight(), 7);
    EXPECT_TRUE(again.IsEmpty());
}

TEST(LevelTablesTest, EmptyStringsAreFourZeroBytes)
{
    CNeighbourDistantLand record;
    const std::vector<uint8_t> arrBytes = Bytes(record);
    EXPECT_EQ(arrBytes, std::vector<uint8_t>(12, 0));
}

TEST(LevelTablesTest, GrassRecordsNormalise)
{
    struct SCase {
        c_LAVATINFO in;
        uint8_t nKind1, nKind2;
        float fWeight1, fWeight2;
    };
    auto make = [](uint8_t k1, float w1, uint8_t k2, float w2) {
        // Zeroes the remaining fields too, so nFlag is 0 and Normalize does its work.
        c_LAVATINFO r{};
        r.nKind1 = k1, r.fWeight1 = w1, r.nKind2 = k2, r.fWeight2 = w2;
        return r;
    };
    // The heavier kind comes first, so 0.5 and 0.7 change places. Kind 0 loses its weight, even
    // 0.9. A tiny or negative weight clears its kind, and 1.5 is limited to 1.
    const SCase cases[] = {
        {make(3, 0.5f, 5, 0.7f), 5, 3, 0.7f, 0.5f},
        {make(0, 0.9f, 4, 0.2f), 4, 0, 0.2f, 0.0f},
        {make(6, 0.00005f, 2, 1.5f), 2, 0, 1.0f, 0.0f},
        {make(1, -2.0f, 0, 0.3f), 0, 0, 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        c_LAVATINFO r = c.in;
        r.Normalize();
        EXPECT_EQ(r.nKind1, c.nKind1);
        EXPECT_EQ(r.nKind2, c.nKind2);
        EXPECT_FLOAT_EQ(r.fWeight1, c.fWeight1);
        EXPECT_FLOAT_EQ(r.fWeight2, c.fWeight2);
    }
    c_LAVATINFO fixed = make(3, 0.5f, 5, 0.7f);
    // With the flag set the order stays: kind 3 remains first although 0.5 is less than 0.7.
    fixed.nFlag = 1;
    fixed.Normalize();
    EXPECT_EQ(fixed.nKind1, 3);
}
