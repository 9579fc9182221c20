/*
 * Checks the table that lists related parties for each party, and the cache of unions over several
 * parties. Edits go to the table and empty the cache, and a combined query fills it again. The
 * cache returns references, so a result should not be used past the next edit.
 */
#include "gamecore/Session/PartyRelations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Numbers(const CPartyNumsArray& set) { return std::vector<int>(set.begin(), set.end()); }

CPartyNumsArray Parties(std::initializer_list<int> numbers)
{
    CPartyNumsArray set;
    for (int n : numbers)
        set.Add(n);
    return set;
}

// Table and cache belong to the process, so they are cleared on both sides of a test.
class PartyRelations : public ::testing::Test {
protected:
    void SetUp() override { ClearPartyRelations(); }
    void TearDown() override { ClearPartyRelations(); }
};

} // namespace

TEST_F(PartyRelations, EditsKeepSortedUniqueEntriesAndRejectOutOfRange)
{
    AddPartyRelation(3, 9);
    AddPartyRelation(3, 1);
    AddPartyRelation(3, 9);
    EXPECT_EQ(Numbers(GetPartyRelations(3)), (std::vector<int>{1, 9}));
    // Removing a number that is not listed changes nothing.
    RemovePartyRelation(3, 4);
    RemovePartyRelation(3, 1);
    EXPECT_EQ(Numbers(GetPartyRelations(3)), (std::vector<int>{9}));
    // -1 in place of a related party clears the whole list of party 3.
    AddPartyRelation(3, -1);
    EXPECT_TRUE(GetPartyRelations(3).IsEmpty());

    // Both lie just outside the valid range of 0 to 1023.
    for (int nParty : {1024, -1}) {
        AddPartyRelation(nParty, 2);
        EXPECT_TRUE(GetPartyRelations(nParty).IsEmpty()) << nParty;
    }
    AddPartyRelation(2, 1024);
    EXPECT_TRUE(GetPartyRelations(2).IsEmpty());
    // Party 3 is the highest one edited, so the table holds entries 0 to 3.
    EXPECT_EQ(GetPartyRelationTable().GetSize(), 4) << "rejected edits do not grow the table";
    EXPECT_TRUE(GetPartyRelations(500).IsEmpty());
}

TEST_F(PartyRelations, UnionsAreMergedCachedAndDroppedOnEveryChange)
{
    for (int n : {1, 4})
        AddPartyRelation(3, n);
    for (int n : {2, 4, 9})
        AddPartyRelation(5, n);
    // {1, 4} and {2, 4, 9} merge with the shared 4 kept once.
    const CPartyNumsArray& first = GetCombinedPartyRelations(Parties({5, 3}));
    EXPECT_EQ(Numbers(first), (std::vector<int>{1, 2, 4, 9}));
    // The order of the parties does not matter for the cache, so the same address must come back.
    EXPECT_EQ(&GetCombinedPartyRelations(Parties({3, 5})), &first) << "the cached array answers again";
    EXPECT_EQ(GetPartyUnionCache().GetCount(), 1);
    // A single party needs no union and is answered with its own array from the table.
    EXPECT_EQ(&GetCombinedPartyRelations(Parties({3})), &GetPartyRelations(3));
    EXPECT_TRUE(GetCombinedPartyRelations(Parties({})).IsEmpty());
    // 700 has no relations and 5000 is out of range. Neither adds anything.
    EXPECT_EQ(Numbers(GetCombinedPartyRelations(Parties({3, 700, 5000}))), (std::vector<int>{1, 4}));

    RemovePartyRelation(7, 1); // changes nothing, still empties the cache
    EXPECT_EQ(GetPartyUnionCache().GetCount(), 0);
    AddPartyRelation(3, 0);
    EXPECT_EQ(Numbers(GetCombinedPartyRelations(Parties({3, 5}))), (std::vector<int>{0, 1, 2, 4, 9}));
}
