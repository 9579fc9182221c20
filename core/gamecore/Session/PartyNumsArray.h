#pragma once
// The sorted set of party numbers that every unit and the party table use, and the hash map keyed by
// such sets that caches the unions of party relations.
#include <cstdint>
#include <utility>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"

// Sorts elements nFirst..nLast in place with a less-than predicate: quicksort with the middle element
// as pivot. Equal elements end up in the order this exact algorithm gives, the same on every machine.
template <class T, class LESS> void QuickSortElements(T* pData, int nFirst, int nLast, LESS less)
{
    if (nFirst >= nLast)
        return;
    const T pivot = pData[(nFirst + nLast) / 2];
    int i = nFirst;
    int j = nLast;
    do {
        while (less(pData[i], pivot))
            ++i;
        while (less(pivot, pData[j]))
            --j;
        if (i > j)
            break;
        std::swap(pData[i], pData[j]);
        ++i;
        --j;
    } while (i < j);
    if (nFirst < j)
        QuickSortElements(pData, nFirst, j, less);
    if (i < nLast)
        QuickSortElements(pData, i, nLast, less);
}

// Party numbers in ascending order, each once where the owner keeps it so. Stored in the CArray form.
class CPartyNumsArray : public CArray<int> {
public:
    // The only element of a set that meets every party.
    static constexpr int ANY_PARTY = 0x1FFFFFFF;

    CPartyNumsArray() = default;
    // Copies the numbers, then sorts them.
    CPartyNumsArray(const CPartyNumsArray& source);
    // Copies count and numbers as they are.
    CPartyNumsArray& operator=(const CPartyNumsArray& source);

    // Sorts elements nFirst..nLast ascending (nLast -1: up to the end).
    void Sort(int nFirst = 0, int nLast = -1);
    // Index of nParty (binary search), or -1.
    int FindSorted(int nParty) const;
    // Inserts nParty in order when absent; false when it was there.
    bool AddSorted(int nParty);
    // Removes nParty, later numbers moving down; false when absent.
    bool RemoveSorted(int nParty);

    // True when the sorted sets share a number, or when a is exactly {ANY_PARTY} (whatever b holds, even
    // nothing); b = {ANY_PARTY} is an ordinary number for a to share.
    static bool Intersects(const CPartyNumsArray& a, const CPartyNumsArray& b);

private:
    // Index of the first number not below nParty.
    int LowerBound(int nParty) const;
};

// The hash of a set (h = h * 33 + number, unsigned 32-bit) and its equality: same count, same numbers.
unsigned MapKeyHash(const CPartyNumsArray& key);
bool operator==(const CPartyNumsArray& a, const CPartyNumsArray& b);

// Map from a party set to another, 17 buckets and nodes in blocks of 10 unless set.
using CPartyNumsMap = CMap<CPartyNumsArray, const CPartyNumsArray&, CPartyNumsArray, const CPartyNumsArray&>;
