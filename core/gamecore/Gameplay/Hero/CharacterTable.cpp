/*
 * Edits one shared table of playable characters and turns it, or a single character record, into a
 * byte block and back. Writers and readers share a pair of helpers that put a version word in
 * front of the data and take it off again, so the field order in the store and load code must stay
 * the same. After a successful read, entries with template id 0 are cleaned out before callers see
 * the result. Adding or removing a character marks the table as pending, and a successful send or
 * a load clears that mark.
 */
#include "gamecore/Gameplay/Hero/CharacterTable.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StoredArrayHead.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Item blocks: the value of one piece, and the quality of equipment.
constexpr size_t ITEM_BLOCK_VALUE_OFFSET = 16;
constexpr size_t EQUIPMENT_QUALITY_OFFSET = 8;

// Template id 0 is the mark for removal that the cleaning code below relies on.
bool IsDroppedItem(const CInventoryItem& item)
{
    return item.m_nTemplateId == 0;
}

// One lost ingredient is enough to drop the whole formula, even when its result is still known.
bool IsDroppedFormula(const CAlchemyFormula& formula)
{
    return formula.m_Result.m_nTemplateId == 0 ||
           std::any_of(formula.m_aIngredients.begin(), formula.m_aIngredients.end(), IsDroppedItem);
}

// A character of a template the data still know, with everything else of unknown templates removed.
void SanitiseCharacter(CHeroGameplayData& data)
{
    std::erase_if(data.m_aInventory, IsDroppedItem);
    std::erase_if(data.m_aSecondInventory, IsDroppedItem);
    // The pot is a fixed array, so a dropped item is replaced by an empty one in place and the
    // other places keep their index.
    for (CInventoryItem& item : data.m_aAlchemyPot)
        if (IsDroppedItem(item))
            item = CInventoryItem();
    std::erase_if(data.m_aFormulas, IsDroppedFormula);
    for (CMagicSlot& slot : data.m_aMagicSlots) {
        std::erase_if(slot.m_arrCards, IsDroppedItem);
        std::erase_if(slot.m_arrBoosters, IsDroppedItem);
    }
    // A quick slot of kind none holds no item, so its zero template id is no reason to remove it.
    // Only a slot that claims an item and has lost its template goes.
    for (CQuickSlotArray& arrSlots : data.m_aQuickSlots)
        std::erase_if(arrSlots, [](const CCommandDialogCustomModeItem& slot) {
            return slot.m_Item.m_nKind != ITEM_KIND_NONE && slot.m_Item.m_nTemplateId == 0;
        });
}

// Reads four bytes at the offset, or gives 0 when the block is too short: offset 16 needs at least
// 20 bytes. The copy through memcpy avoids an unaligned read from the byte array.
int32_t BlockInt32(const std::vector<uint8_t>& arrBlock, size_t nOffset)
{
    int32_t nValue = 0;
    if (arrBlock.size() >= nOffset + sizeof(nValue))
        std::memcpy(&nValue, arrBlock.data() + nOffset, sizeof(nValue));
    return nValue;
}

// As BlockInt32 but for two bytes, so the quality at offset 8 needs a block of at least 10 bytes.
int16_t BlockInt16(const std::vector<uint8_t>& arrBlock, size_t nOffset)
{
    int16_t nValue = 0;
    if (arrBlock.size() >= nOffset + sizeof(nValue))
        std::memcpy(&nValue, arrBlock.data() + nOffset, sizeof(nValue));
    return nValue;
}

// Adds the items' value (count x the value of one piece, from an item's own block) and notes the best
// equipment quality.
void AddItemsValue(const CInventoryItem* pItems, size_t nCount, int64_t& nTotal, int32_t& nBest)
{
    // Equipment raises only the best quality, while other items with a block of their own add to
    // the total: 3 pieces of value 250 add 750. The product is made in 64 bits, so a large count
    // cannot overflow it. Both results accumulate, so the caller must set their starting values.
    for (size_t i = 0; i < nCount; ++i) {
        const CInventoryItem& item = pItems[i];
        if (item.m_nKind == ITEM_KIND_EQUIPMENT)
            nBest = std::max<int32_t>(nBest, BlockInt16(item.m_arrParams, EQUIPMENT_QUALITY_OFFSET));
        else if (item.HasOwnParams())
            nTotal += static_cast<int64_t>(item.m_nCount) * BlockInt32(item.m_arrParams, ITEM_BLOCK_VALUE_OFFSET);
    }
}

void AddItemsValue(const CInventoryItems& arrItems, int64_t& nTotal, int32_t& nBest)
{
    AddItemsValue(arrItems.data(), arrItems.size(), nTotal, nBest);
}

// A block of the character version word and what fnStore writes; empty when writing failed.
std::vector<uint8_t> WriteVersionedBlock(const std::function<bool(CSArchive&)>& fnStore)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The inner scope ends the archive's life before the buffer is copied and freed below.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        archive.SetVersion(CHARACTER_BLOCK_VERSION);
        archive.WriteU32(CHARACTER_BLOCK_VERSION);
        // The archive state is checked as well as the callback's result, because a Store method
        // without a return value can report failure only through the archive.
        const bool bOk = fnStore(archive) && archive.IsOk();
        archive.Close();
        // A size of 0 makes the vector empty, which is how callers recognise failure; the buffer
        // is still freed.
        if (!bOk)
            nSize = 0;
    }
    std::vector<uint8_t> arrBlock(pData, pData + nSize);
    ThreadFree(pData);
    return arrBlock;
}

// Reads such a block (its version word, then fnLoad) from a copy in the engine's memory; false when
// either fails.
bool ReadVersionedBlock(const uint8_t* pData, int nSize, const std::function<bool(CSArchive&)>& fnLoad)
{
    uint8_t* pCopy = static_cast<uint8_t*>(ThreadAlloc(static_cast<size_t>(nSize)));
    std::memcpy(pCopy, pData, static_cast<size_t>(nSize));
    int nCopySize = nSize;
    bool bOk = false;
    {
        // The stream works on the copy, so the caller's bytes stay untouched, and the archive is
        // gone before the copy is freed.
        CSArchiveOnStream archive(new CSBuffer(&pCopy, &nCopySize, STREAM_READ));
        uint32_t nVersion = 0;
        archive.ReadU32(nVersion);
        // The version must be set before fnLoad runs, because loaders may ask the archive for it
        // to decide which fields to expect.
        archive.SetVersion(nVersion);
        bOk = archive.IsOk() && fnLoad(archive);
    }
    ThreadFree(pCopy);
    return bOk;
}

} // namespace

SCharacterTable& GetCharacterTable()
{
    static SCharacterTable s_table;
    return s_table;
}

// Load reads these fields back in exactly this order, so a change here needs the same change
// there.
void SCharacterTable::Store(CSArchive& archive)
{
    WriteStoredArrayHead(archive, m_aCharacters.size());
    for (CHeroGameplayData& data : m_aCharacters)
        data.Store(archive);
    archive.WriteI32(m_nNextCharacterId);
    StoreItems(archive, m_aSharedItems);
    archive.WriteI32(m_nNextSharedEntryId);
    m_mapAttributes.Store(archive);
    archive.WriteI32(m_nMoney);
    archive.WriteI32(m_nCurrentCharacterId);
}

bool SCharacterTable::Load(CSArchive& archive)
{
    int32_t nCount = 0;
    if (!ReadStoredArrayHead(archive, nCount, 64, "characters"))
        return false;
    // The vector gets its full size first and each entry is then restored in place. On a failure
    // the table is left half filled; LoadCharacterTableFromBlock resets it in that case.
    m_aCharacters.resize(static_cast<size_t>(nCount));
    for (CHeroGameplayData& data : m_aCharacters)
        if (!data.Restore(archive))
            return false;
    archive.ReadI32(m_nNextCharacterId);
    if (!LoadItems(archive, m_aSharedItems))
        return false;
    archive.ReadI32(m_nNextSharedEntryId);
    m_mapAttributes.Load(archive);
    archive.ReadI32(m_nMoney);
    archive.ReadI32(m_nCurrentCharacterId);
    if (!archive.IsOk())
        return false;
    // Cleaning waits until everything has been read, since removing entries earlier would change
    // nothing in the stream but would disturb the loops that fill them.
    Sanitise();
    return true;
}

void SCharacterTable::Sanitise()
{
    // Characters without a template go first, so no work is spent on cleaning their items.
    std::erase_if(m_aCharacters, [](const CHeroGameplayData& data) { return data.m_nTemplateId == 0; });
    for (CHeroGameplayData& data : m_aCharacters)
        SanitiseCharacter(data);
    std::erase_if(m_aSharedItems, IsDroppedItem);
}

int SCharacterTable::AddCharacter(const SCharacterCreationParams& params)
{
    if (m_aCharacters.size() >= MAX_CHARACTERS ||
        !IsClassIdOf(GetTemplateClassId(params.m_nTemplateId), CHero::CLASS_ID))
        return 0;
    CHeroGameplayData data;
    // The snapshot is built before an id is taken, so a failed attempt uses up no id and leaves
    // the table unchanged.
    if (!BuildInitialGameplayData(false, data, params, false))
        return 0;
    const CUpdateInfo* pInfo = GetUpdateInfo(params.m_nTemplateId);
    data.m_nCharacterId = m_nNextCharacterId++;
    if (m_aCharacters.empty() && m_nMoney == 0 && pInfo)
        m_nMoney = static_cast<int32_t>(pInfo->GetWord(HERO_WORD_MONEY));
    // The id is read here because the next line moves the snapshot away.
    m_nCurrentCharacterId = data.m_nCharacterId;
    m_aCharacters.push_back(std::move(data));
    m_bPending = 1;
    return 1;
}

int SCharacterTable::RemoveCharacter(int32_t nCharacterId)
{
    auto it = std::find_if(m_aCharacters.begin(), m_aCharacters.end(),
                           [&](const CHeroGameplayData& data) { return data.m_nCharacterId == nCharacterId; });
    if (it == m_aCharacters.end())
        return 0;
    // No character may stay selected after its removal; -1 lies outside the ids counted up from 1.
    if (m_nCurrentCharacterId == nCharacterId)
        m_nCurrentCharacterId = -1;
    m_aCharacters.erase(it);
    m_bPending = 1;
    return 1;
}

// The pointer leads into the vector, so adding or removing characters or reloading the table can
// invalidate it. Keep the id rather than the pointer.
CHeroGameplayData* SCharacterTable::FindCharacter(int32_t nCharacterId)
{
    for (CHeroGameplayData& data : m_aCharacters)
        if (data.m_nCharacterId == nCharacterId)
            return &data;
    return nullptr;
}

int SCharacterTable::GetCurrentRecord(SHeroCharacterRecord& record) const
{
    for (const CHeroGameplayData& data : m_aCharacters) {
        if (data.m_nCharacterId != m_nCurrentCharacterId)
            continue;
        // Only these three parts are filled in; the other fields of the caller's record keep their
        // values.
        record.m_Data = data;
        record.m_mapAttributes = m_mapAttributes;
        record.m_nMoney = m_nMoney;
        return 1;
    }
    record = SHeroCharacterRecord();
    return 0;
}

void SCharacterTable::GetTotalValue(int64_t& nTotal, int32_t& nBest) const
{
    // Money is the starting value and the best quality starts at 0, so the caller's old values do
    // not count.
    nTotal = m_nMoney;
    nBest = 0;
    for (const CHeroGameplayData& data : m_aCharacters) {
        AddItemsValue(data.m_aInventory, nTotal, nBest);
        AddItemsValue(data.m_aSecondInventory, nTotal, nBest);
        AddItemsValue(data.m_aAlchemyPot, std::size(data.m_aAlchemyPot), nTotal, nBest);
        AddItemsValue(data.m_aEquipped, std::size(data.m_aEquipped), nTotal, nBest);
        for (const CMagicSlot& slot : data.m_aMagicSlots) {
            AddItemsValue(slot.m_arrCards, nTotal, nBest);
            AddItemsValue(slot.m_arrBoosters, nTotal, nBest);
        }
    }
    AddItemsValue(m_aSharedItems, nTotal, nBest);
}

int SelectCharacterRecord(SCharacterTable& table, int32_t nCharacterId)
{
    if (!table.FindCharacter(nCharacterId))
        return 0;
    table.m_nCurrentCharacterId = nCharacterId;
    return 1;
}

std::vector<uint8_t> WriteCharacterBlock(SCharacterTable& table)
{
    return WriteVersionedBlock([&](CSArchive& archive) {
        table.Store(archive);
        return true;
    });
}

int SendCharacterTable()
{
    IOnlineService& service = GetOnlineService();
    if (!service.IsConnected())
        return 0;
    SCharacterTable& table = GetCharacterTable();
    // The block and the totals are taken from the same table state, one after the other, so the
    // service receives figures that match the data.
    const std::vector<uint8_t> arrBlock = WriteCharacterBlock(table);
    int64_t nTotal = 0;
    int32_t nBest = 0;
    table.GetTotalValue(nTotal, nBest);
    // The table stays marked as changed until the service has it.
    if (arrBlock.empty() || !service.SetPlayerData(arrBlock.data(), static_cast<int>(arrBlock.size()), nTotal, nBest))
        return 0;
    table.m_bPending = 0;
    return 1;
}

bool LoadCharacterTableFromBlock(const uint8_t* pData, int nSize)
{
    SCharacterTable& table = GetCharacterTable();
    table = SCharacterTable();
    if (!pData || nSize <= 0)
        return true;
    // Load works directly on the shared table, so a failure part of the way through must be
    // followed by the reset below.
    const bool bOk = ReadVersionedBlock(pData, nSize, [&](CSArchive& archive) { return table.Load(archive); });
    if (!bOk) {
        REPORT_ERROR("Character table block of %d bytes is damaged; the table is left empty", nSize);
        table = SCharacterTable();
    }
    table.m_bPending = 0;
    return bOk;
}

std::vector<uint8_t> WriteCharacterRecordBlock(SHeroCharacterRecord& record)
{
    return WriteVersionedBlock([&](CSArchive& archive) {
        record.m_Data.Store(archive);
        record.m_mapAttributes.Store(archive);
        archive.WriteI32(record.m_nMoney);
        archive.WriteI32(record.m_nTally);
        // Write supplies the record's remaining fields, and its result decides along with the
        // archive state whether a block is returned.
        return record.Write(archive);
    });
}

bool ReadCharacterRecordBlock(const uint8_t* pData, int nSize, SHeroCharacterRecord& record)
{
    record = SHeroCharacterRecord();
    // The null and size tests come first, so the block is never copied when there is nothing to
    // read.
    const bool bOk = pData && nSize > 0 && ReadVersionedBlock(pData, nSize, [&](CSArchive& archive) {
        if (!record.m_Data.Restore(archive))
            return false;
        record.m_mapAttributes.Load(archive);
        archive.ReadI32(record.m_nMoney);
        archive.ReadI32(record.m_nTally);
        return record.Read(archive) && archive.IsOk();
    });
    if (!bOk) {
        record = SHeroCharacterRecord();
        return false;
    }
    // Cleaning runs only on a fully read record; a failed one has already been replaced by a
    // default record.
    SanitiseCharacter(record.m_Data);
    return true;
}
