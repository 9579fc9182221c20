/*
 * Keeps a level's list of teleports in m_arrTeleports, one item per teleport object, and moves
 * that list to and from an archive. Setting and removing both find an item through FindItem by
 * comparing object pointers, so names and values play no part in the match. Storing and loading
 * must keep the same field order: count, a second number, then for each item the object, its four
 * values and its name.
 */
#include <vector>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"

namespace {

// Smallest stored item: object reference, four values and an empty name's length.
constexpr int TELEPORT_ITEM_MIN_BYTES = 4 + 16 + 4;

// Returns the index of the first match, or -1, which the callers take as "not listed yet" or
// "nothing to remove".
int FindItem(const std::vector<CTeleportListItem>& arrItems, const CStoreable* pTeleport)
{
    for (size_t i = 0; i < arrItems.size(); ++i) {
        if (arrItems[i].m_pObject.Get() == pTeleport)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void CWorld::SetTeleportListItem(CStoreable* pTeleport, int32_t nFirst, int32_t nSecond, const char* szName,
                                 int32_t nThird, int32_t nFourth)
{
    if (!pTeleport)
        return;
    int i = FindItem(m_arrTeleports, pTeleport);
    // A teleport that is already listed is overwritten in place and keeps its index; a new one
    // goes to the end.
    if (i < 0) {
        i = static_cast<int>(m_arrTeleports.size());
        m_arrTeleports.emplace_back();
        m_arrTeleports.back().m_pObject.Share(pTeleport);
    }
    CTeleportListItem& item = m_arrTeleports[static_cast<size_t>(i)];
    item.m_anValues[0] = nFirst;
    item.m_anValues[1] = nSecond;
    item.m_anValues[2] = nThird;
    item.m_anValues[3] = nFourth;
    item.m_strName = szName ? szName : "";
}

void CWorld::RemoveTeleportListItem(CStoreable* pTeleport)
{
    const int i = pTeleport ? FindItem(m_arrTeleports, pTeleport) : -1;
    if (i >= 0)
        m_arrTeleports.erase(m_arrTeleports.begin() + i);
}

void CWorld::StoreTeleportList(CSArchive& archive)
{
    archive.WriteI32(static_cast<int32_t>(m_arrTeleports.size()));
    // Load reads this second number into nGrowBy and ignores it, but it must stay in the stream or
    // the items would shift by four bytes.
    archive.WriteI32(0);
    for (CTeleportListItem& item : m_arrTeleports) {
        archive.WriteObjectRef(item.m_pObject.Get());
        for (int32_t nValue : item.m_anValues)
            archive.WriteI32(nValue);
        item.m_strName.Write(archive);
    }
}

bool CWorld::LoadTeleportList(CSArchive& archive)
{
    int32_t nCount = 0;
    int32_t nGrowBy = 0;
    m_arrTeleports.clear();
    // The count is checked before the resize, because it comes from the stream and decides how
    // much memory is taken.
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nGrowBy) ||
        !CheckStoredCount(archive, nCount, TELEPORT_ITEM_MIN_BYTES, sizeof(CTeleportListItem), "teleport list"))
        return false;
    m_arrTeleports.resize(static_cast<size_t>(nCount));
    for (CTeleportListItem& item : m_arrTeleports) {
        if (!LoadElement(archive, item.m_pObject))
            return false;
        for (int32_t& nValue : item.m_anValues)
            archive.ReadI32(nValue);
        if (!item.m_strName.Read(archive))
            return false;
    }
    return archive.IsOk();
}
