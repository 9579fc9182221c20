// The locator-name table: built-in names, names added up to its capacity and length limits.
#include "3dengineex/MeshManager/LocatorNames.h"

#include <gtest/gtest.h>

#include <string>

// The table outlives a single test, so it is reset before and after each one; otherwise added
// names would change the counts elsewhere.
class LocatorNamesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetKnownLocatorNames(); }
    void TearDown() override { ResetKnownLocatorNames(); }
};

TEST_F(LocatorNamesTest, BuiltInNamesAreKnownWithTheirCase)
{
    EXPECT_EQ(GetKnownLocatorCount(), 61);
    EXPECT_STREQ(GetKnownLocatorName(0), "BPLUG1");
    EXPECT_TRUE(IsKnownLocatorName("LeftHand1"));
    EXPECT_FALSE(IsKnownLocatorName("lefthand1"));
    EXPECT_FALSE(IsKnownLocatorName(nullptr));
    EXPECT_FALSE(IsKnownLocatorName(""));
}

TEST_F(LocatorNamesTest, NamesAreAddedUpTo48CharactersAndThe149thEntry)
{
    EXPECT_FALSE(AddKnownLocatorName(std::string(49, 'a').c_str()));
    EXPECT_TRUE(AddKnownLocatorName(std::string(48, 'b').c_str()));
    EXPECT_TRUE(IsKnownLocatorName(std::string(48, 'b').c_str()));
    // Numbered names are all different, so the loop ends when the table is full.
    int nAdded = 0;
    while (AddKnownLocatorName(("Extra" + std::to_string(nAdded)).c_str()))
        ++nAdded;
    EXPECT_EQ(GetKnownLocatorCount(), LOCATOR_NAME_TABLE_SIZE - 1);
    // 62 entries were taken before the loop: 61 built in and the 48-character name. The refused
    // 49-character name used none.
    EXPECT_EQ(nAdded, LOCATOR_NAME_TABLE_SIZE - 1 - 62);
    // nAdded grows only after a success, so it now numbers the refused name.
    EXPECT_FALSE(IsKnownLocatorName(("Extra" + std::to_string(nAdded)).c_str()));
}
