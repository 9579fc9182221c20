#include "gamecore/Gameplay/Hero/HeroGameplayData.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Session/ParamFile.h"

namespace {

constexpr int32_t ARRAY_GROW_BY = 4;

bool ReadCount(CSArchive& archive, int32_t& nCount, int nMinBytes, const char* szWhat)
{
    int32_t nGrowBy = 0;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    if (archive.IsOk() && CheckStoredCount(archive, nCount, nMinBytes, nMinBytes, szWhat))
        return true;
    archive.MarkFailed();
    nCount = 0;
    return false;
}

void StoreQuickSlots(CSArchive& archive, const CQuickSlotArray& arrSlots)
{
    archive.WriteI32(static_cast<int32_t>(arrSlots.size()));
    archive.WriteI32(ARRAY_GROW_BY);
    for (const CCommandDialogCustomModeItem& slot : arrSlots) {
        archive.WriteI32(slot.m_nValueA);
        archive.WriteI32(slot.m_nValueB);
        slot.m_Item.Store(archive);
    }
}

bool LoadQuickSlots(CSArchive& archive, CQuickSlotArray& arrSlots)
{
    int32_t nCount = 0;
    arrSlots.clear();
    if (!ReadCount(archive, nCount, 12, "quick slots"))
        return false;
    arrSlots.resize(static_cast<size_t>(nCount));
    for (CCommandDialogCustomModeItem& slot : arrSlots) {
        archive.ReadI32(slot.m_nValueA);
        archive.ReadI32(slot.m_nValueB);
        if (!slot.m_Item.Restore(archive))
            return false;
    }
    return archive.IsOk();
}

} // namespace

bool GameplayDataHasQuickSlots(uint32_t nVersion)
{
    const uint32_t nTag = nVersion & 0xFFFF;
    const uint32_t nKind = (nVersion >> 16) & 0xFF;
    const uint32_t nNumber = nVersion >> 24;
    if (nTag == 0x4750 && nKind == 0 && nNumber == 0)
        return false;
    if (nTag == 0x5653 && (nKind == 0 || (nKind == 1 && nNumber < 26)))
        return false;
    return true;
}

void CHeroGameplayData::Store(CSArchive& archive)
{
    archive.WriteI32(m_nCharacterId);
    WriteUpdateIdAsName(m_nTemplateId, archive);
    archive.WriteI32(m_nBodyVariant);
    for (int32_t nValue : m_anLookParts)
        archive.WriteI32(nValue);
    for (int32_t nValue : m_anLookValues)
        archive.WriteI32(nValue);
    m_afLookA.Store(archive);
    m_afLookB.Store(archive);
    m_Stats.Store(archive);
    StoreItems(archive, m_aInventory);
    archive.WriteI32(m_nNextEntryId);
    StoreItems(archive, m_aSecondInventory);
    for (const CInventoryItem& item : m_aAlchemyPot)
        item.Store(archive);
    StoreFormulas(archive, m_aFormulas);
    for (const CInventoryItem& item : m_aEquipped)
        item.Store(archive);
    archive.WriteI32(static_cast<int32_t>(m_aMagicSlots.size()));
    archive.WriteI32(ARRAY_GROW_BY);
    for (const CMagicSlot& slot : m_aMagicSlots) {
        StoreItems(archive, slot.m_arrCards);
        StoreItems(archive, slot.m_arrBoosters);
    }
    for (const CQuickSlotArray& arrSlots : m_aQuickSlots)
        StoreQuickSlots(archive, arrSlots);
}

bool CHeroGameplayData::Restore(CSArchive& archive)
{
    archive.ReadI32(m_nCharacterId);
    ReadUpdateIdByName(archive, m_nTemplateId);
    archive.ReadI32(m_nBodyVariant);
    for (int32_t& nValue : m_anLookParts)
        archive.ReadI32(nValue);
    for (int32_t& nValue : m_anLookValues)
        archive.ReadI32(nValue);
    m_afLookA.Load(archive);
    m_afLookB.Load(archive);
    m_Stats.Load(archive);
    if (!archive.IsOk() || !LoadItems(archive, m_aInventory))
        return false;
    archive.ReadI32(m_nNextEntryId);
    if (!LoadItems(archive, m_aSecondInventory))
        return false;
    for (CInventoryItem& item : m_aAlchemyPot)
        if (!item.Restore(archive))
            return false;
    if (!LoadFormulas(archive, m_aFormulas))
        return false;
    for (CInventoryItem& item : m_aEquipped)
        if (!item.Restore(archive))
            return false;
    int32_t nSlots = 0;
    if (!ReadCount(archive, nSlots, 16, "magic slots"))
        return false;
    m_aMagicSlots.resize(static_cast<size_t>(nSlots));
    for (CMagicSlot& slot : m_aMagicSlots)
        if (!LoadItems(archive, slot.m_arrCards) || !LoadItems(archive, slot.m_arrBoosters))
            return false;
    if (GameplayDataHasQuickSlots(archive.GetVersion()))
        for (CQuickSlotArray& arrSlots : m_aQuickSlots)
            if (!LoadQuickSlots(archive, arrSlots))
                return false;
    return archive.IsOk();
}
