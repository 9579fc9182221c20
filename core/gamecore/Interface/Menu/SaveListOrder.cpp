/*
 * Ranks saves for the list and picks the number for a new one. The caller marks the listed ring
 * saves in SSaveRings first; SortSaveEntries then reads each ring's free slot as the place where
 * writing stopped, which tells old slots from new without looking at time stamps.
 */
#include "gamecore/Interface/Menu/SaveListOrder.h"

#include <cstring>
#include <utility>

namespace {

bool IsInSaveRange(int nNumber, int nFirst, int nLast)
{
    return nNumber >= nFirst && nNumber <= nLast;
}

bool IsReservedSaveNumber(int nNumber)
{
    return IsInSaveRange(nNumber, QUICK_SAVE_RANGE_FIRST, QUICK_SAVE_RANGE_LAST) ||
           IsInSaveRange(nNumber, AUTO_SAVE_RANGE_FIRST, AUTO_SAVE_RANGE_LAST);
}

// A full ring gives 0, the same as a free slot 0; ring saves then sort by descending number.
int FirstFree(const bool* pUsed, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (!pUsed[i])
            return i;
    return 0;
}

// Within one ring: slots below the free one were written after those above it.
bool IsNewerRingSave(int nCandidate, int nBest, int nFirst, int nFree)
{
    // With autosave slots 0, 1 and 3 used, the free slot is 2 and the order becomes 1, 0, 3: slot
    // 3 lies above the gap and so is the oldest, and on the same side of the gap the higher number
    // wins.
    const int s = nCandidate - nFirst;
    const int t = nBest - nFirst;
    if (s > nFree && t < nFree)
        return false;
    return (t > nFree && s < nFree) || nCandidate > nBest;
}

bool ComesBefore(const SSaveListEntry& candidate, const SSaveListEntry& best, int nQuickFree, int nAutoFree)
{
    const int c = candidate.m_nNumber;
    const int b = best.m_nNumber;
    if (IsInSaveRange(c, QUICK_SAVE_RANGE_FIRST, QUICK_SAVE_RANGE_LAST) && IsInSaveRange(b, QUICK_SAVE_RANGE_FIRST, QUICK_SAVE_RANGE_LAST))
        return IsNewerRingSave(c, b, QUICK_SAVE_RANGE_FIRST, nQuickFree);
    if (IsInSaveRange(c, AUTO_SAVE_RANGE_FIRST, AUTO_SAVE_RANGE_LAST) && IsInSaveRange(b, AUTO_SAVE_RANGE_FIRST, AUTO_SAVE_RANGE_LAST))
        return IsNewerRingSave(c, b, AUTO_SAVE_RANGE_FIRST, nAutoFree);
    // strcmp compares as unsigned characters.
    return std::strcmp(candidate.m_strFile.GetText(), best.m_strFile.GetText()) > 0;
}

} // namespace

void SSaveRings::Mark(int nNumber)
{
    // The bound is the slots written, not the whole reserved range, because the offset indexes the
    // array. Number -1 marks nothing.
    if (IsInSaveRange(nNumber, QUICK_SAVE_RANGE_FIRST, QUICK_SAVE_RANGE_FIRST + QUICK_SAVE_RING_SLOTS - 1))
        abQuickUsed[nNumber - QUICK_SAVE_RANGE_FIRST] = true;
    if (IsInSaveRange(nNumber, AUTO_SAVE_RANGE_FIRST, AUTO_SAVE_RANGE_FIRST + AUTO_SAVE_RING_SLOTS - 1))
        abAutoUsed[nNumber - AUTO_SAVE_RANGE_FIRST] = true;
}

int SSaveRings::FirstFreeQuickSlot() const
{
    return FirstFree(abQuickUsed, QUICK_SAVE_RING_SLOTS);
}

int SSaveRings::FirstFreeAutoSlot() const
{
    return FirstFree(abAutoUsed, AUTO_SAVE_RING_SLOTS);
}

void SortSaveEntries(CSArray<SSaveListEntry>& arrEntries, const SSaveRings& rings)
{
    const int nQuickFree = rings.FirstFreeQuickSlot();
    const int nAutoFree = rings.FirstFreeAutoSlot();
    // The k + 1 form lets an empty or single-entry list fall straight through.
    for (int k = 0; k + 1 < arrEntries.GetSize(); ++k) {
        int nBest = k;
        for (int l = k + 1; l < arrEntries.GetSize(); ++l)
            if (ComesBefore(arrEntries[l], arrEntries[nBest], nQuickFree, nAutoFree))
                nBest = l;
        if (nBest != k)
            std::swap(arrEntries[k], arrEntries[nBest]);
    }
}

int NextSaveNumber(const CSArray<int>& arrNumbers)
{
    // Starting at -1 makes the first save number 0, and entries without a number cannot raise it.
    int nHighest = -1;
    for (int nNumber : arrNumbers)
        if (!IsReservedSaveNumber(nNumber) && nNumber > nHighest)
            nHighest = nNumber;
    int nNext = nHighest + 1;
    // A highest number of 19999 gives 20000, which moves to 40000; 89999 gives 90000, which moves
    // to 100000.
    if (IsInSaveRange(nNext, QUICK_SAVE_RANGE_FIRST, QUICK_SAVE_RANGE_LAST))
        nNext = QUICK_SAVE_RANGE_LAST + 1;
    if (IsInSaveRange(nNext, AUTO_SAVE_RANGE_FIRST, AUTO_SAVE_RANGE_LAST))
        nNext = AUTO_SAVE_RANGE_LAST + 1;
    return nNext;
}

int FindNewestSave(const CSArray<SSaveListEntry>& arrEntries)
{
    int nNewest = -1;
    for (int i = 0; i < arrEntries.GetSize(); ++i)
        if (nNewest < 0 || arrEntries[i].m_nTime > arrEntries[nNewest].m_nTime)
            nNewest = i;
    return nNewest;
}
