#pragma once
// The order and numbering of the save and load dialog's list: quick saves and autosaves in the order
// their rings were written, most recent first, other saves by file name descending; and the number a
// new save takes, which never falls in a ring's reserved range. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

#include <cstdint>

// Save numbers reserved for the rings (first, last), and the ring slots actually written.
constexpr int QUICK_SAVE_RANGE_FIRST = 20000;
constexpr int QUICK_SAVE_RANGE_LAST = 39999;
constexpr int AUTO_SAVE_RANGE_FIRST = 90000;
constexpr int AUTO_SAVE_RANGE_LAST = 99999;
constexpr int QUICK_SAVE_RING_SLOTS = 2;
constexpr int AUTO_SAVE_RING_SLOTS = 4;

struct SSaveListEntry {
    CSStringA m_strFile;
    CSStringW m_strTitle;
    uint64_t m_nTime = 0;
    int m_nNumber = -1; // the number the file name spells, -1 when none
};

// The ring slots the listed saves occupy, and the first free one of each ring (0 when all are used).
struct SSaveRings {
    bool abQuickUsed[QUICK_SAVE_RING_SLOTS] = {};
    bool abAutoUsed[AUTO_SAVE_RING_SLOTS] = {};
    void Mark(int nNumber);
    int FirstFreeQuickSlot() const;
    int FirstFreeAutoSlot() const;
};

// Puts the entries in list order for the rings' free slots.
void SortSaveEntries(CSArray<SSaveListEntry>& arrEntries, const SSaveRings& rings);
// 1 + the highest number outside the reserved ranges among all saves (listed or not), moved past a
// reserved range it would fall in; 0 without numbered saves.
int NextSaveNumber(const CSArray<int>& arrNumbers);
// The index of the entry with the greatest time stamp, the earlier on equal stamps; -1 when empty.
int FindNewestSave(const CSArray<SSaveListEntry>& arrEntries);
