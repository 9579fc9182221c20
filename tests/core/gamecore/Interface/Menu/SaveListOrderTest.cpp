/*
 * Checks the order of the save list, the number given to a new save and the choice of the newest
 * one. Saves numbered from 20000 and 90000 belong to rings whose slots are reused, so their age
 * follows from which slot is free and not from the number alone. Other saves count upwards and
 * must stay clear of those numbers.
 */
#include "gamecore/Interface/Menu/SaveListOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Also marks each number in rings, which SortSaveEntries needs filled to tell the newest slot.
CSArray<SSaveListEntry> Entries(const std::vector<int>& arrNumbers, SSaveRings& rings)
{
    CSArray<SSaveListEntry> arrEntries;
    for (int nNumber : arrNumbers) {
        SSaveListEntry entry;
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Single\\%06d.QuellmoorSave", nNumber);
        entry.m_strFile = szName;
        entry.m_nNumber = nNumber;
        arrEntries.Add(entry);
        rings.Mark(nNumber);
    }
    return arrEntries;
}

std::vector<int> Numbers(const CSArray<SSaveListEntry>& arrEntries)
{
    // Reduces the entries to their numbers, so a failure prints a readable list.
    std::vector<int> arrNumbers;
    for (const SSaveListEntry& entry : arrEntries)
        arrNumbers.push_back(entry.m_nNumber);
    return arrNumbers;
}

TEST(SaveListOrder, RingSavesComeMostRecentFirstAndOtherSavesByNameDescending)
{
    struct Case {
        const char* szName;
        std::vector<int> arrOnDisk;
        std::vector<int> arrExpected;
    } const arrCases[] = {
        // Slot 1 free: slot 0 was written last.
        {"one quick save", {20000, 5, 12}, {20000, 12, 5}},
        // Both used, free slot 0: slot 1 is the newer.
        {"full quick ring", {20000, 20001, 3}, {20001, 20000, 3}},
        // Autosave slots 0 and 1 written, 2 free: 1 then 0.
        {"autosaves", {90000, 90001, 7}, {90001, 90000, 7}},
        {"mixed", {1, 90000, 20000, 2, 90001}, {90001, 90000, 20000, 2, 1}},
    };
    // Fresh rings for each case, or slots marked earlier would change which one looks free.
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        SSaveRings rings;
        CSArray<SSaveListEntry> arrEntries = Entries(c.arrOnDisk, rings);
        SortSaveEntries(arrEntries, rings);
        EXPECT_EQ(Numbers(arrEntries), c.arrExpected);
    }
}

TEST(SaveListOrder, ANewSaveNeverTakesAReservedNumber)
{
    // Reserved numbers do not raise the maximum: 5, 20001 and 90003 give 6. A result that would
    // land on one jumps past the block, 19999 to 40000 and 89999 to 100000. With no number of 0 or
    // more, the count starts at 0.
    struct Case {
        std::vector<int> arrOnDisk;
        int nNext;
    } const arrCases[] = {
        {{}, 0},
        {{0, 7, 3}, 8},
        // The highest ordinary save is followed by the first quick save's number: skipped.
        {{19999, 20000, 20001}, 40000},
        {{5, 20001, 90003}, 6},
        {{89999}, 100000},
        {{40000, 20001}, 40001},
        {{-1}, 0},
    };
    for (const Case& c : arrCases) {
        CSArray<int> arrNumbers;
        for (int n : c.arrOnDisk)
            arrNumbers.Add(n);
        // Names the case by its first number; -2 stands for the empty list, as -1 is used by a
        // case.
        EXPECT_EQ(NextSaveNumber(arrNumbers), c.nNext) << (c.arrOnDisk.empty() ? -2 : c.arrOnDisk[0]);
    }
}

TEST(SaveListOrder, TheNewestSaveHasTheGreatestStampAndTheEarlierWinsATie)
{
    SSaveRings rings;
    CSArray<SSaveListEntry> arrEntries = Entries({1, 2, 3, 4}, rings);
    // Indices 1 and 2 share the greatest stamp, 30, and the lower index is expected.
    const uint64_t anTimes[] = {10, 30, 30, 20};
    for (int i = 0; i < 4; ++i)
        arrEntries[i].m_nTime = anTimes[i];
    EXPECT_EQ(FindNewestSave(arrEntries), 1);
    EXPECT_EQ(FindNewestSave(CSArray<SSaveListEntry>()), -1);
}

} // namespace
