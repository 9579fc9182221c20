/*
 * Checks the hiding of a 32-bit value among four words: the value sits in one of them, three
 * decoys fill the rest, and the four are then mixed under a seed and a direction. Mixing a second
 * time with the same seed and direction undoes the first, which lets the tests look at the plain
 * words or build their own. Revealing unmixes the words and picks the one that is no table entry.
 */
#include "zarnonet/ZnHiddenValue.h"

#include <gtest/gtest.h>

#include <set>

TEST(ZnHiddenValue, TableHas512DistinctEntriesOfAtLeast65536)
{
    const auto& table = ZnHiddenTable();
    std::set<uint32_t> distinct(table.begin(), table.end());
    EXPECT_EQ(distinct.size(), 512u);
    // The set is sorted, so its first element is the smallest entry.
    EXPECT_GE(*distinct.begin(), 65536u);
}

TEST(ZnHiddenValue, HiddenValuesAreRevealedInTheSameDirectionOnly)
{
    // A table entry is the awkward value to hide, because among ordinary decoys it could not be
    // told from them.
    const uint32_t entry = ZnHiddenTable()[17];
    for (uint32_t nValue : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu, entry}) {
        for (uint32_t nPlacement : {0u, 99u, 123456u}) {
            ZnHiddenWords words = ZnHideValue(nValue, 0xC0FFEE, EZnDirection::ClientToServer, nPlacement);
            // Starting from 1 makes sure that a revealed 0 was really written.
            uint32_t nRead = 1;
            ASSERT_TRUE(ZnRevealValue(words, 0xC0FFEE, EZnDirection::ClientToServer, nRead)) << nValue;
            EXPECT_EQ(nRead, nValue);
        }
    }
    ZnHiddenWords words = ZnHideValue(777, 5, EZnDirection::ServerToClient, 3);
    uint32_t nRead = 0;
    EXPECT_TRUE(ZnRevealValue(words, 5, EZnDirection::ServerToClient, nRead));
    EXPECT_EQ(nRead, 777u);
    // Another seed or the other direction's schedule does not give the value back.
    EXPECT_FALSE(ZnRevealValue(words, 6, EZnDirection::ServerToClient, nRead) && nRead == 777u);
    // A reveal with the wrong key may report success with some other number; the check fails only
    // if 777 itself comes back.
    EXPECT_FALSE(ZnRevealValue(words, 5, EZnDirection::ClientToServer, nRead) && nRead == 777u);
}

TEST(ZnHiddenValue, DecoysAreTableEntriesOrZerosForAnEntry)
{
    const auto& table = ZnHiddenTable();
    auto Plain = [](uint32_t nValue) {
        return ZnMixHiddenWords(ZnHideValue(nValue, 9, EZnDirection::ClientToServer, 4), 9, EZnDirection::ClientToServer);
    };
    int nEntries = 0;
    for (uint32_t nWord : Plain(42))
        nEntries += ZnIsHiddenTableEntry(nWord);
    // 42 lies below 65536 and so cannot be an entry, which makes the three counted words the
    // decoys.
    EXPECT_EQ(nEntries, 3);
    ZnHiddenWords forEntry = Plain(table[3]);
    // When the value is itself an entry the decoys are zeros, and the one word that is not zero is
    // the value.
    EXPECT_EQ(std::count(forEntry.begin(), forEntry.end(), 0u), 3);
}

TEST(ZnHiddenValue, WordsWithoutAValueRevealNothing)
{
    const auto& table = ZnHiddenTable();
    auto Mixed = [](ZnHiddenWords plain) { return ZnMixHiddenWords(plain, 11, EZnDirection::ServerToClient); };
    uint32_t nValue = 5;
    EXPECT_FALSE(ZnRevealValue(Mixed({table[0], table[1], table[2], table[3]}), 11, EZnDirection::ServerToClient, nValue));
    // A failed reveal overwrites the earlier 5 with 0.
    EXPECT_EQ(nValue, 0u);
    // Two words outside the table, 7 and 8, leave it open which is the value, so nothing is
    // revealed.
    EXPECT_FALSE(ZnRevealValue(Mixed({table[0], table[1], 7, 8}), 11, EZnDirection::ServerToClient, nValue));
    // Four zeros are accepted as the value 0, although no decoy comes from the table.
    EXPECT_TRUE(ZnRevealValue(Mixed({0, 0, 0, 0}), 11, EZnDirection::ServerToClient, nValue));
    EXPECT_EQ(nValue, 0u);
    EXPECT_TRUE(ZnRevealValue(Mixed({table[5], 99, table[6], table[7]}), 11, EZnDirection::ServerToClient, nValue));
    EXPECT_EQ(nValue, 99u);
}

TEST(ZnHiddenValue, PlacementVariesWithItsSeed)
{
    std::set<size_t> positions;
    for (uint32_t nPlacement = 0; nPlacement < 16; ++nPlacement) {
        ZnHiddenWords plain = ZnMixHiddenWords(
            ZnHideValue(42, 1, EZnDirection::ClientToServer, nPlacement), 1, EZnDirection::ClientToServer);
        // No decoy can equal 42, so the search finds the value's own position.
        positions.insert(std::find(plain.begin(), plain.end(), 42u) - plain.begin());
    }
    // Sixteen placements need to reach just two different positions; an even spread is not
    // demanded.
    EXPECT_GT(positions.size(), 1u);
}
