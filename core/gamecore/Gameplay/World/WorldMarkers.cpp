/*
 * Answers look-ups of a level's named markers and of its objects that carry a group and a number.
 * Markers stay sorted by name and then number, so one name forms a contiguous run that binary
 * searches can bracket; insertions go through InsertSorted and edits in place leave both keys
 * alone. Objects are kept in one list per group, sorted by their number. FindObjectsByMarkerName
 * joins the two, going from a marker to the object that bears its name and number. Marker indexes
 * hold only until the next insertion or removal.
 */
#include "gamecore/Gameplay/World/World.h"

#include <algorithm>
#include <climits>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// The run of markers of one name: [first, end).
void NameRun(const CLevelMarkersArray& arrMarkers, const char* szName, int& nFirst, int& nEnd)
{
    // The smallest and largest numbers bracket the run. If a name fills indexes 4 to 6, the result
    // is 4 and 7; for an absent name both ends are equal.
    nFirst = arrMarkers.LowerBound(CLevelMarker(szName, INT32_MIN));
    nEnd = arrMarkers.UpperBound(CLevelMarker(szName, INT32_MAX));
}

// A name qualifies only when FindUpdateIdByName knows it; the id itself is not needed here. The
// setters that use this test ignore other names silently.
bool IsScriptMarkerName(const char* szName)
{
    uint32_t nId = 0;
    return szName && FindUpdateIdByName(szName, nId);
}

} // namespace

// A null name gives -1, so callers may pass names on unchecked and test only the index.
int CWorld::FindMarkerExact(const char* szName, int32_t nNumber) const
{
    return szName ? m_arrMarkers.Find(CLevelMarker(szName, nNumber)) : -1;
}

// Looks for a name at or after index nStart. For a run at 4 to 6, a start of 5 gives 5, or 6 with
// bLast; a start of 7 gives -1.
int CWorld::FindMarker(const char* szName, int nStart, bool bLast) const
{
    if (!szName)
        return -1;
    int nFirst = 0, nEnd = 0;
    NameRun(m_arrMarkers, szName, nFirst, nEnd);
    nFirst = std::max(nFirst, nStart);
    if (nFirst >= nEnd)
        return -1;
    return bLast ? nEnd - 1 : nFirst;
}

// The numbers come out in ascending order because the run is sorted. The output is emptied first,
// even for a null name.
void CWorld::GetMarkersByName(CArray<int32_t>& arrOut, const char* szName) const
{
    arrOut.RemoveAll();
    if (!szName)
        return;
    int nFirst = 0, nEnd = 0;
    NameRun(m_arrMarkers, szName, nFirst, nEnd);
    for (int i = nFirst; i < nEnd; ++i)
        arrOut.Add(m_arrMarkers[i].m_nNumber);
}

int CWorld::CountMarkers(const char* szName) const
{
    if (!szName)
        return 0;
    int nFirst = 0, nEnd = 0;
    NameRun(m_arrMarkers, szName, nFirst, nEnd);
    return nEnd - nFirst;
}

// A marker exactly nRadius away is not counted, whereas FindMarkersInNamesInRange accepts it.
int CWorld::CountMarkersInRange(const char* szName, int x, int y, int nRadius) const
{
    if (!szName)
        return 0;
    int nFirst = 0, nEnd = 0, nCount = 0;
    NameRun(m_arrMarkers, szName, nFirst, nEnd);
    for (int i = nFirst; i < nEnd; ++i) {
        if (GetLength2D(m_arrMarkers[i].m_nX - x, m_arrMarkers[i].m_nY - y) < nRadius)
            ++nCount;
    }
    return nCount;
}

// The names must come in the markers' own sort order, since each search starts where the last
// found run began. The two outputs are parallel: entry i of each describes the same marker.
void CWorld::FindMarkersInNamesInRange(const CArray<CSStringA>& arrNames, int x, int y, int nRadius,
                                       CArray<CSStringA>& arrOutNames, CArray<int32_t>& arrOutNumbers, bool bClear) const
{
    // Without bClear the hits are appended, so several calls can gather into the same arrays.
    if (bClear) {
        arrOutNames.RemoveAll();
        arrOutNumbers.RemoveAll();
    }
    int nFrom = 0;
    for (const CSStringA& strName : arrNames) {
        const int nFirst = FindMarker(strName, nFrom, false);
        // A name without markers leaves nFrom where it was, so the names after it are still found.
        if (nFirst < 0)
            continue;
        const int nLast = FindMarker(strName, nFirst, true);
        for (int i = nFirst; i <= nLast; ++i) {
            if (GetLength2D(m_arrMarkers[i].m_nX - x, m_arrMarkers[i].m_nY - y) <= nRadius) {
                arrOutNames.Add(strName);
                arrOutNumbers.Add(m_arrMarkers[i].m_nNumber);
            }
        }
        // Continues from the start of this run, not its end, so a name listed twice in a row is
        // found both times.
        nFrom = nFirst;
    }
}

// On failure both outputs keep what the caller put in them.
bool CWorld::GetMarkerPosition(const char* szName, int32_t nNumber, CSPoint3D& out, uint8_t& nDirection) const
{
    const int nIndex = FindMarkerExact(szName, nNumber);
    if (nIndex < 0)
        return false;
    const CLevelMarker& marker = m_arrMarkers[nIndex];
    out = {marker.m_nX, marker.m_nY, marker.m_nZ};
    nDirection = marker.m_nDirection;
    return true;
}

bool CWorld::SetMarkerTexts(const char* szName, int32_t nNumber, const char* szText1, const char* szText2)
{
    const int nIndex = FindMarkerExact(szName, nNumber);
    if (nIndex < 0)
        return false;
    m_arrMarkers[nIndex].m_strText1 = szText1;
    m_arrMarkers[nIndex].m_strText2 = szText2;
    return true;
}

void CWorld::RemoveMarker(const char* szName, int32_t nNumber)
{
    const int nIndex = FindMarkerExact(szName, nNumber);
    if (nIndex >= 0)
        m_arrMarkers.RemoveAt(nIndex);
}

// The name and number are the sort key, so they are not edited in place: a new marker takes over
// position and direction, and is inserted where it sorts. The texts are not carried over.
bool CWorld::ReplaceMarker(const char* szName, int32_t nNumber, const char* szNewName, int32_t nNewNumber)
{
    const int nIndex = FindMarkerExact(szName, nNumber);
    if (nIndex < 0 || !szNewName)
        return false;
    CLevelMarker marker(szNewName, nNewNumber);
    marker.m_nX = m_arrMarkers[nIndex].m_nX;
    marker.m_nY = m_arrMarkers[nIndex].m_nY;
    marker.m_nZ = m_arrMarkers[nIndex].m_nZ;
    marker.m_nDirection = m_arrMarkers[nIndex].m_nDirection;
    // Removed before the search below, so that a marker replaced by its own name and number is not
    // taken for a duplicate. If another marker already has the new key, that one stays, the old
    // one is gone, and the result is still true.
    m_arrMarkers.RemoveAt(nIndex);
    if (FindMarkerExact(szNewName, nNewNumber) < 0)
        m_arrMarkers.InsertSorted(marker);
    return true;
}

// Does nothing for an unknown name or a name and number already present; an existing marker is
// changed through the setters instead.
void CWorld::AddMarker(const char* szName, int32_t nNumber, const CSPoint3D& position, uint8_t nDirection,
                       const char* szText1)
{
    if (!IsScriptMarkerName(szName) || FindMarkerExact(szName, nNumber) >= 0)
        return;
    CLevelMarker marker(szName, nNumber);
    marker.m_nX = position.x;
    marker.m_nY = position.y;
    marker.m_nZ = position.z;
    marker.m_nDirection = nDirection;
    marker.m_strText1 = szText1 ? szText1 : "";
    m_arrMarkers.InsertSorted(marker);
}

// Height and direction keep their values; SetMarkerPlacement sets those too.
void CWorld::SetMarkerXY(const char* szName, int32_t nNumber, int x, int y)
{
    const int nIndex = IsScriptMarkerName(szName) ? FindMarkerExact(szName, nNumber) : -1;
    if (nIndex < 0)
        return;
    m_arrMarkers[nIndex].m_nX = x;
    m_arrMarkers[nIndex].m_nY = y;
}

void CWorld::SetMarkerPlacement(const char* szName, int32_t nNumber, const CSPoint3D& position, uint8_t nDirection)
{
    const int nIndex = IsScriptMarkerName(szName) ? FindMarkerExact(szName, nNumber) : -1;
    if (nIndex < 0)
        return;
    CLevelMarker& marker = m_arrMarkers[nIndex];
    marker.m_nX = position.x;
    marker.m_nY = position.y;
    marker.m_nZ = position.z;
    marker.m_nDirection = nDirection;
}

// A null text clears the marker's first text; the second is not touched.
void CWorld::SetMarkerText(const char* szName, int32_t nNumber, const char* szText1)
{
    const int nIndex = IsScriptMarkerName(szName) ? FindMarkerExact(szName, nNumber) : -1;
    if (nIndex >= 0)
        m_arrMarkers[nIndex].m_strText1 = szText1 ? szText1 : "";
}

// Orders by number alone and dereferences both sides, so a list must not hold empty references.
bool CNumberedObjects::IndexLess(const CRef<CStoreable>* pElement, const CRef<CStoreable>& key)
{
    return (*pElement)->GetGroupIndex() < key->GetGroupIndex();
}

// Finds the first entry whose number is not below nNumber, then checks for equality. For numbers
// 2, 5, 5, 9 a search for 5 returns index 1; a missing number gives -1.
int CNumberedObjects::FindNumber(int32_t nNumber) const
{
    int nLo = 0, nHi = GetSize();
    while (nLo < nHi) {
        const int nMid = (nLo + nHi) / 2;
        if ((*this)[nMid]->GetGroupIndex() < nNumber)
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    return nLo < GetSize() && (*this)[nLo]->GetGroupIndex() == nNumber ? nLo : -1;
}

// The map owns each list through a unique_ptr, so a returned pointer stays valid when other groups
// are added.
CNumberedObjects* CWorld::GetNumberedObjects(uint32_t nGroupId, bool bCreate)
{
    const auto it = m_mapObjectMarkers.find(nGroupId);
    if (it != m_mapObjectMarkers.end())
        return it->second.get();
    if (!bCreate)
        return nullptr;
    return m_mapObjectMarkers.emplace(nGroupId, std::make_unique<CNumberedObjects>()).first->second.get();
}

void CWorld::AddNumberedObject(CStoreable* pObject)
{
    // A null object yields group 0, which ends the test below before the pointer is used. Objects
    // without a group or with a negative number are not listed, and a still game lists none.
    const uint32_t nGroupId = pObject ? pObject->GetParamsWord(PARAMS_WORD_GROUP) : 0;
    if (!nGroupId || pObject->GetGroupIndex() < 0 || GetSession().m_nGameKind == GAME_KIND_STILL)
        return;
    CNumberedObjects& objects = *GetNumberedObjects(nGroupId, true);
    // A unit placed again on its level is listed once.
    const int nIndex = objects.FindNumber(pObject->GetGroupIndex());
    if (nIndex >= 0 && objects[nIndex].Get() == pObject)
        return;
    CRef<CStoreable> ref;
    ref.Share(pObject);
    objects.InsertSorted(ref);
}

void CWorld::RemoveNumberedObject(CStoreable* pObject)
{
    const uint32_t nGroupId = pObject ? pObject->GetParamsWord(PARAMS_WORD_GROUP) : 0;
    if (!nGroupId || pObject->GetGroupIndex() < 0 || GetSession().m_nGameKind == GAME_KIND_STILL)
        return;
    // Asks without creating, so a removal does not leave a new empty list behind.
    CNumberedObjects* pObjects = GetNumberedObjects(nGroupId, false);
    const int nIndex = pObjects ? pObjects->FindNumber(pObject->GetGroupIndex()) : -1;
    if (nIndex >= 0)
        pObjects->RemoveAt(nIndex);
}

// Tries the objects in the cell under the marker first, then the group's numbered list, which does
// not depend on where the object stands. Without loaded cells or a matching marker the result is
// null.
CStoreable* CWorld::FindObjectsByMarkerName(const char* szTypeName, int32_t nNumber)
{
    uint32_t nGroupId = 0;
    // A null name gives -1 here, so the condition below stops before FindUpdateIdByName receives
    // it.
    const int nMarker = FindMarkerExact(szTypeName, nNumber);
    if (!AreCellsLoaded() || nMarker < 0 || !FindUpdateIdByName(szTypeName, nGroupId) || !nGroupId)
        return nullptr;
    const CLevelMarker& marker = m_arrMarkers[nMarker];
    if (CObjectsList* pCell = GetCell(marker.m_nX >> OBJECT_CELL_SHIFT, marker.m_nY >> OBJECT_CELL_SHIFT)) {
        CObjectsListIterator iterator(*pCell, false);
        while (CStoreable* pObject = iterator.Next()) {
            // A virtual part stands for its owner, so the group and number compared below are the
            // owner's.
            if (pObject->IsVirtualPart() && pObject->GetOwner())
                pObject = pObject->GetOwner();
            // Objects that pass the unit test are skipped in the cell and can be found only
            // through the numbered list.
            if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
                pObject->GetParamsWord(PARAMS_WORD_GROUP) == nGroupId && pObject->GetGroupIndex() == nNumber)
                return pObject;
        }
    }
    CNumberedObjects* pObjects = GetNumberedObjects(nGroupId, false);
    const int nIndex = pObjects ? pObjects->FindNumber(nNumber) : -1;
    return nIndex >= 0 ? (*pObjects)[nIndex].Get() : nullptr;
}
