/*
 * Keeps party numbers in ascending order so that lookups can use binary search and two sets can be
 * intersected in one pass. LowerBound finds the position that FindSorted, AddSorted and
 * RemoveSorted build on, and it relies on the numbers being sorted already. Hash and equality
 * depend on order too, so two sets match as map keys only when their sequences are the same.
 */
#include "gamecore/Session/PartyNumsArray.h"

CPartyNumsArray::CPartyNumsArray(const CPartyNumsArray& source) : CArray<int>()
{
    Copy(source);
    Sort();
}

CPartyNumsArray& CPartyNumsArray::operator=(const CPartyNumsArray& source)
{
    Copy(source);
    return *this;
}

void CPartyNumsArray::Sort(int nFirst, int nLast)
{
    if (m_nSize == 0)
        return;
    if (nLast == -1)
        nLast = m_nSize - 1;
    QuickSortElements(m_pData, nFirst, nLast, [](int a, int b) { return a < b; });
}

int CPartyNumsArray::LowerBound(int nParty) const
{
    // In {2, 5, 9}, looking for 6 moves nLo to 2, then nHi to 2, giving index 2; a number above
    // all others gives m_nSize.
    int nLo = 0;
    int nHi = m_nSize;
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if (m_pData[nMid] < nParty)
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    return nLo;
}

int CPartyNumsArray::FindSorted(int nParty) const
{
    const int nIndex = LowerBound(nParty);
    return nIndex < m_nSize && m_pData[nIndex] == nParty ? nIndex : -1;
}

bool CPartyNumsArray::AddSorted(int nParty)
{
    const int nIndex = LowerBound(nParty);
    if (nIndex < m_nSize && m_pData[nIndex] == nParty)
        return false;
    InsertAt(nIndex, nParty);
    return true;
}

bool CPartyNumsArray::RemoveSorted(int nParty)
{
    const int nIndex = FindSorted(nParty);
    if (nIndex < 0)
        return false;
    RemoveAt(nIndex);
    return true;
}

bool CPartyNumsArray::Intersects(const CPartyNumsArray& a, const CPartyNumsArray& b)
{
    // Only the first set can stand for everybody: "every party" asks about the other side, so it also
    // meets a unit of no party, while a plain set never meets the everybody set it is asked about.
    if (a.GetSize() == 1 && a[0] == ANY_PARTY)
        return true;
    int i = 0;
    int j = 0;
    while (i < a.GetSize() && j < b.GetSize()) {
        if (a[i] == b[j])
            return true;
        // The smaller number cannot occur later in the other ascending set, so its side moves on.
        if (a[i] < b[j])
            ++i;
        else
            ++j;
    }
    return false;
}

unsigned MapKeyHash(const CPartyNumsArray& key)
{
    uint32_t nHash = 0;
    // {1, 2} gives 1 * 33 + 2 = 35, while {2, 1} gives 68.
    for (int nParty : key)
        nHash = nHash * 33 + static_cast<uint32_t>(nParty);
    return nHash;
}

bool operator==(const CPartyNumsArray& a, const CPartyNumsArray& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
