/*
 * Checks the small presentation helpers one by one against worked values: approximate length, mode
 * clean-up, pair sorting, ray against box, registry lookup and interface scale. Most tests loop
 * over a table of inputs and results and print the failing input. The sort test uses generated
 * records and the registry test a hive file in a temporary directory.
 */
#include "gamecore/Graph/PresentationHelpers.h"

#include "platform/registry/RegistryStore.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace {

TEST(PresentationHelpers, ApproxLengthWeighsTheLargestMost)
{
    // The results fit the largest component plus half of the others: 4 + 3 / 2 = 5.5, where the
    // true length is 5.
    EXPECT_FLOAT_EQ(ApproxLength3(3, 4, 0), 5.5f);
    EXPECT_FLOAT_EQ(ApproxLength3(0, 4, 3), 5.5f);
    EXPECT_FLOAT_EQ(ApproxLength3(8, 0, 0), 8.0f);
    EXPECT_TRUE(PositionsDiffer({1, 2, 3}, {1, 2, 4}));
    EXPECT_TRUE(IsSamePosition({1, 2, 3}, {1, 2, 3}));
    // Modes 0 to 4 pass through; values outside that range, negative ones included, become 1.
    const struct {
        int nIn, nOut;
    } MODES[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {7, 1}, {-1, 1}};
    for (const auto& m : MODES)
        EXPECT_EQ(NormalizeModeValue(m.nIn), m.nOut) << m.nIn;
    // Mode 3 has a fixed colour and disregards the one passed in, while mode 1 hands it back.
    EXPECT_EQ(HighlightColourOfMode(3, 0x1234), 0xFF8080FFu);
    EXPECT_EQ(HighlightColourOfMode(1, 0x1234), 0x1234u);
}

TEST(PresentationHelpers, SortPairsOrdersARangeAndLeavesTheRest)
{
    // A fixed seed repeats the same records on each run. With 50 possible values for 500 records,
    // equal words are certain, so ties are sorted too.
    std::mt19937 random(5);
    std::vector<SWordPair> arrPairs(500);
    for (SWordPair& pair : arrPairs)
        pair = {uint32_t(random() % 50), uint32_t(random() % 50)};
    std::vector<SWordPair> arrSorted = arrPairs;
    // The last two arguments are the first and last index, both inclusive; -1 as the last means up
    // to the end.
    SortPairs(arrSorted.data(), int(arrSorted.size()), CompareFirstWord, 0, -1);
    EXPECT_TRUE(std::is_sorted(arrSorted.begin(), arrSorted.end(), CompareFirstWord));
    std::vector<SWordPair> arrPart = arrPairs;
    // Index 199 is still sorted, hence the iterator end at 200 below and the untouched neighbours
    // at 99 and 200.
    SortPairs(arrPart.data(), int(arrPart.size()), CompareSecondWord, 100, 199);
    EXPECT_TRUE(std::is_sorted(arrPart.begin() + 100, arrPart.begin() + 200, CompareSecondWord));
    EXPECT_EQ(arrPart[99].m_nFirst, arrPairs[99].m_nFirst);
    EXPECT_EQ(arrPart[200].m_nFirst, arrPairs[200].m_nFirst);
    // Every record is still there.
    auto key = [](const SWordPair& p) { return p.m_nFirst * 100 + p.m_nSecond; };
    std::vector<uint32_t> a, b;
    for (size_t i = 0; i < arrPairs.size(); ++i) {
        a.push_back(key(arrPairs[i]));
        b.push_back(key(arrSorted[i]));
    }
    // Sorting the keys removes the order, so equality means the same records with the same
    // repeats. A key is unique to its pair because the second word stays below 100: {3, 7} gives
    // 307.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST(PresentationHelpers, RayAgainstBox)
{
    const SBoundingBox box{{0, 0, 0, 0}, {2, 2, 2, 0}};
    const struct {
        SRay ray;
        // Distance from the origin to the box, 0 from inside and -1 for a miss. Rows give the
        // direction first, then the origin: from z 7 straight down to the top at z 2 is 5.
        float fDistance;
    } CASES[] = {
        {{{0, 0, 1, 0}, {1, 1, 1, 0}}, 0.0f},    // starts inside, whatever the direction
        {{{1, 0, 0, 0}, {-3, 1, 1, 0}}, 3.0f},   // straight in through the x face
        {{{-1, 0, 0, 0}, {-3, 1, 1, 0}}, -1.0f}, // points away though its line crosses the box
        {{{1, 0, 0, 0}, {-3, 5, 1, 0}}, -1.0f},  // parallel, outside the y slab
        {{{1, 0, 0, 0}, {-3, 2, 2, 0}}, 3.0f},   // hits an edge exactly
        {{{0, 0, -1, 0}, {1, 1, 7, 0}}, 5.0f},   // from above
    };
    for (const auto& c : CASES)
        EXPECT_FLOAT_EQ(RayIntersectAABB(c.ray, box), c.fDistance)
            << c.ray.vOrigin.x << "," << c.ray.vOrigin.y << "," << c.ray.vOrigin.z;
}

TEST(PresentationHelpers, RegistryValueFoundUnderEitherKey)
{
    CTempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store opens it.
    std::ofstream(dir.Path() / CRegistryStore::MACHINE_HIVE_FILE) << "[Graphics]\n\"Shadows\" dword 0\n";
    CRegistryStore store;
    store.Open("", dir.Path().string());
    CRegistryKeyPair key = store.OpenKeyPair("Graphics");
    // The stored value is 0, so this proves that existence is tested and not the value. The lookup
    // also disregards case.
    EXPECT_TRUE(RegistryValueExists(key, "shadows"));
    EXPECT_FALSE(RegistryValueExists(key, "Width"));
    key.WriteDword("Width", 0);
    EXPECT_TRUE(RegistryValueExists(key, "WIDTH"));
}

} // namespace

TEST(PresentationHelpers, InterfaceScaleFollowsTheHeightUnlessTheScreenIsNarrow)
{
    // The scale is the smaller of height / 768 and width / 1024, capped at 1. For 300x600 that is
    // 0.293 from the width against 0.781 from the height. A size of zero gives 1, not 0.
    const struct {
        int nWidth, nHeight;
        float fScale;
    } CASES[] = {
        {1024, 768, 1.0f},
        {800, 600, 600.0f / 768.0f},
        {640, 480, 0.625f},
        // Narrower than 3:4: the width decides.
        {300, 600, 300.0f / 1024.0f},
        // Never above 1: a large screen keeps the interface at its reference size.
        {1920, 1080, 1.0f},
        {0, 0, 1.0f},
    };
    for (const auto& c : CASES)
        EXPECT_FLOAT_EQ(InterfaceScaleOf(c.nWidth, c.nHeight), c.fScale) << c.nWidth << "x" << c.nHeight;
}
