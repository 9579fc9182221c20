/*
 * Builds, stacks, counts and serializes inventory item records. Class bits looked up from a
 * template decide an item's kind, and the kind decides the size and field layout of its optional
 * parameter block. The adding functions first look for a stack that ItemsStackable accepts and,
 * failing that, append an entry that takes the next value of the caller's entry counter. Saving
 * writes template ids as names and blocks field by field, and loading reads the same sequence
 * back, so each store and restore pair has to change together.
 */
#include "gamecore/Gameplay/Units/InventoryItem.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"

namespace {

// Written by StoreItems as the second word of an array's stored form; LoadItems reads that word to
// get past it and does not use the value.
constexpr int32_t ITEMS_GROW_BY = 4;
// Width 0 marks a template id: 4 bytes in the block, its name in the stored form.
constexpr int TEMPLATE_FIELD = 0;
// The least an item takes in its stored form (kind, empty name and template, the fixed words).
constexpr int ITEM_MIN_STORED_BYTES = 25;

// A run of nCount consecutive fields of one width. nWidth is 2, 4 or TEMPLATE_FIELD, and a
// TEMPLATE_FIELD still takes 4 bytes in memory.
struct SBlockField {
    int nCount;
    int nWidth;
};

// The fields of each kind's block in order; kinds 0, 5 and 7 have none.
const std::initializer_list<SBlockField>& BlockFields(uint8_t nKind)
{
    // The runs of each list must add up to GetItemBlockSize of the same kind, because StoreBlock
    // and RestoreBlock advance a raw pointer by these widths with no bounds check. For the custom
    // kind: 6*4 + 1*4 + 2*4 = 36.
    static const std::initializer_list<SBlockField> s_none = {};
    // The 2-byte and 4-byte runs total 154 bytes. The last three 4-byte fields start at offset
    // 142, which is not a multiple of 4.
    static const std::initializer_list<SBlockField> s_equipment = {{1, 2}, {1, 2}, {1, 4}, {6, 2}, {4, 2}, {6, 2},
                                                                  {5, 2}, {40, 2}, {6, 2}, {1, 4}, {1, 4}, {1, 4}};
    static const std::initializer_list<SBlockField> s_potion = {{6, 4}, {1, TEMPLATE_FIELD}, {6, 4}, {4, 4},
                                                               {6, 4}, {5, 4}, {40, 4}, {3, TEMPLATE_FIELD}};
    static const std::initializer_list<SBlockField> s_special = {{6, 4}, {1, TEMPLATE_FIELD}, {10, 4}};
    static const std::initializer_list<SBlockField> s_custom = {{6, 4}, {1, TEMPLATE_FIELD}, {2, 4}};
    static const std::initializer_list<SBlockField> s_trap = {{10, 4}, {2, TEMPLATE_FIELD}, {2, 4}, {16, 4}, {16, 4}};
    switch (nKind) {
    case ITEM_KIND_EQUIPMENT: return s_equipment;
    case ITEM_KIND_POTION: return s_potion;
    case ITEM_KIND_SPECIAL: return s_special;
    case ITEM_KIND_CUSTOM: return s_custom;
    case ITEM_KIND_TRAP: return s_trap;
    default: return s_none;
    }
}

// A class mask may consist of several bits, so a plain non-zero test would also accept a class
// that shares just some of them.
bool HasAllBits(uint32_t nValue, uint32_t nMask)
{
    return (nValue & nMask) == nMask;
}

// Walks the block in field order instead of writing raw bytes, since the template ids inside it go
// out as names. pBlock must hold the full block size of nKind. Values are fetched with memcpy
// because the block is a byte array whose 4-byte fields need not be aligned.
void StoreBlock(CSArchive& archive, uint8_t nKind, const uint8_t* pBlock)
{
    for (const SBlockField& field : BlockFields(nKind)) {
        for (int i = 0; i < field.nCount; ++i) {
            if (field.nWidth == 2) {
                uint16_t nValue;
                std::memcpy(&nValue, pBlock, 2);
                archive.WriteU16(nValue);
                pBlock += 2;
                continue;
            }
            uint32_t nValue;
            std::memcpy(&nValue, pBlock, 4);
            if (field.nWidth == TEMPLATE_FIELD)
                WriteUpdateIdAsName(nValue, archive);
            else
                archive.WriteU32(nValue);
            pBlock += 4;
        }
    }
}

// Mirror of StoreBlock: pBlock must already have room for the whole block of nKind. The values
// start at zero and the archive state is checked once at the end, so on false the block may be
// partly filled and should not be used.
bool RestoreBlock(CSArchive& archive, uint8_t nKind, uint8_t* pBlock)
{
    for (const SBlockField& field : BlockFields(nKind)) {
        for (int i = 0; i < field.nCount; ++i) {
            if (field.nWidth == 2) {
                uint16_t nValue = 0;
                archive.ReadU16(nValue);
                std::memcpy(pBlock, &nValue, 2);
                pBlock += 2;
                continue;
            }
            uint32_t nValue = 0;
            if (field.nWidth == TEMPLATE_FIELD)
                ReadUpdateIdByName(archive, nValue);
            else
                archive.ReadU32(nValue);
            std::memcpy(pBlock, &nValue, 4);
            pBlock += 4;
        }
    }
    return archive.IsOk();
}

bool PotionBlocksEqual(const uint8_t* pA, const uint8_t* pB)
{
    return std::memcmp(pA, pB, ITEM_POTION_BLOCK_SIZE) == 0;
}

} // namespace

// Id 0 skips the lookup. Callers treat a result of 0 as "no such template", and they test for it
// before relying on the class bits.
uint32_t GetTemplateClassId(uint32_t nTemplateId)
{
    const CUpdateInfo* pInfo = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    return pInfo ? pInfo->GetWord(PARAMS_WORD_CLASS_ID) : 0;
}

// These sizes must match the sums of the runs in BlockFields. Restore allocates by this number and
// then fills by those runs, so a larger sum there would write past the vector.
int GetItemBlockSize(uint8_t nKind)
{
    switch (nKind) {
    case ITEM_KIND_EQUIPMENT: return ITEM_EQUIPMENT_BLOCK_SIZE;
    case ITEM_KIND_POTION: return ITEM_POTION_BLOCK_SIZE;
    case ITEM_KIND_SPECIAL: return 68;
    case ITEM_KIND_CUSTOM: return 36;
    case ITEM_KIND_TRAP: return 184;
    default: return 0;
    }
}

namespace {

// A teleport template of teleport kind 2 is an item that a hero carries and sets up.
constexpr int PARAMS_WORD_TELEPORT_KIND = 37;

// The class bits alone do not settle it, as the params word must also mark the teleport as
// carried. A null pInfo gives false.
bool IsCarriedTeleportClass(uint32_t nClass, const CUpdateInfo* pInfo)
{
    return HasAllBits(nClass, CLASS_ID_TELEPORT) && pInfo && pInfo->GetWord(PARAMS_WORD_TELEPORT_KIND) == TELEPORT_KIND_CARRIED;
}

} // namespace

// The table is searched in order and the first mask fully contained in the class wins, so the
// order matters for a class that satisfies two masks. Teleports come last because they need the
// params word as well as the class.
uint8_t GetItemKindOfTemplate(uint32_t nTemplateId)
{
    const uint32_t nClass = GetTemplateClassId(nTemplateId);
    if (!nClass)
        return ITEM_KIND_NONE;
    const struct {
        uint32_t nMask;
        uint8_t nKind;
    } kinds[] = {{CLASS_ID_POTION_ARTEFACT, ITEM_KIND_POTION},
                 {CLASS_ID_SPECIAL_ARTEFACT, ITEM_KIND_SPECIAL},
                 {CLASS_ID_CUSTOM_ARTEFACT, ITEM_KIND_CUSTOM},
                 {CLASS_ID_ALCHEMY_FORMULA_ARTEFACT, ITEM_KIND_FORMULA},
                 {CLASS_ID_TRAP, ITEM_KIND_TRAP}};
    for (const auto& kind : kinds) {
        if (HasAllBits(nClass, kind.nMask))
            return kind.nKind;
    }
    return IsCarriedTeleportClass(nClass, GetUpdateInfo(nTemplateId)) ? ITEM_KIND_TELEPORT : ITEM_KIND_NONE;
}

// The exclusion of magic cards is what lets them stack: ItemsStackable refuses whatever this
// function accepts.
bool IsPlainEquipmentTemplate(uint32_t nTemplateId)
{
    const uint32_t nClass = GetTemplateClassId(nTemplateId);
    return nClass && HasAllBits(nClass, CLASS_ID_EQUIPMENT) && !HasAllBits(nClass, CLASS_ID_MAGIC_CARD);
}

// Integer division makes the result change every three values and jump by ten every six: 1 to 3
// give 1, 4 to 6 give 4, 7 to 9 give 11, 10 to 12 give 14. For 7: (6 / 3 % 2) * 3 = 0, (6 / 6) *
// 10 = 10, plus 1 is 11.
int GetDefaultEquipmentLook(int nValueA)
{
    return ((nValueA - 1) / 3 % 2) * 3 + ((nValueA - 1) / 6) * 10 + 1;
}

// pBlock must point to at least 154 readable bytes outside this item's own m_arrParams, since
// assign may not copy a vector from itself.
void CInventoryItem::SetEquipment(uint32_t nTemplateId, const uint8_t* pBlock, int32_t nEntryId, int16_t nX, int16_t nY)
{
    m_nKind = ITEM_KIND_EQUIPMENT;
    m_nTemplateId = nTemplateId;
    m_nStackKey = -1;
    m_nCount = 1;
    m_nEntryId = nEntryId;
    m_nPosX = nX;
    m_nPosY = nY;
    m_arrParams.assign(pBlock, pBlock + ITEM_EQUIPMENT_BLOCK_SIZE);
}

// Replaces all fields, including any earlier block. pSourceBlock may be null; otherwise it must
// hold the full block size of the template's kind and must not point into this item's own
// m_arrParams. For kinds without a block the source is ignored.
void CInventoryItem::SetFromTemplate(uint32_t nTemplateId, const CSStringW& strName, int32_t nStackKey,
                                     const uint8_t* pSourceBlock, int32_t nEntryId, int16_t nX, int16_t nY)
{
    m_nTemplateId = nTemplateId;
    m_strName = strName;
    m_nStackKey = nStackKey;
    m_nCount = 1;
    m_nEntryId = nEntryId;
    m_nPosX = nX;
    m_nPosY = nY;
    m_nKind = GetItemKindOfTemplate(nTemplateId);
    const int nSize = m_nKind == ITEM_KIND_EQUIPMENT ? 0 : GetItemBlockSize(m_nKind);
    if (pSourceBlock && nSize > 0)
        m_arrParams.assign(pSourceBlock, pSourceBlock + nSize);
    else
        m_arrParams.clear();
}

// Equipment is left out on purpose of the stacking test: its block does not count as an own block
// there. The pointer goes stale once m_arrParams is reassigned.
const uint8_t* CInventoryItem::GetSlotObject() const
{
    if (m_nKind == ITEM_KIND_EQUIPMENT || m_arrParams.empty())
        return nullptr;
    return m_arrParams.data();
}

const uint8_t* CInventoryItem::GetEquipmentBlock() const
{
    return m_nKind == ITEM_KIND_EQUIPMENT && m_arrParams.size() >= static_cast<size_t>(ITEM_EQUIPMENT_BLOCK_SIZE)
               ? m_arrParams.data()
               : nullptr;
}

// as_const picks the const overload; without it the function would call itself forever. Casting
// the const away is allowed because this object is not const here.
uint8_t* CInventoryItem::GetEquipmentBlock()
{
    return const_cast<uint8_t*>(std::as_const(*this).GetEquipmentBlock());
}

bool CInventoryItem::IsMagicCard() const
{
    return m_nKind == ITEM_KIND_EQUIPMENT && HasAllBits(GetTemplateClassId(m_nTemplateId), CLASS_ID_MAGIC_CARD);
}

// Equipment other than magic cards is unstackable. Other kinds are so when they carry an own block
// without a positive stack key, the same case ItemsStackable rejects.
bool CInventoryItem::IsUnstackable() const
{
    if (m_nKind == ITEM_KIND_EQUIPMENT)
        return !IsMagicCard();
    return HasOwnParams() && m_nStackKey <= 0;
}

bool CInventoryItem::CanStackWith(const CInventoryItem& other) const
{
    return ItemsStackable(m_nStackKey, m_nTemplateId, other, GetSlotObject());
}

// Asks whether a piece described by key, template and own block may join the given item. pBlock is
// null for a piece without an own block, and for a potion it must hold 284 bytes.
bool ItemsStackable(int32_t nStackKey, uint32_t nTemplateId, const CInventoryItem& item, const uint8_t* pBlock)
{
    if (nTemplateId == 0 || nTemplateId != item.m_nTemplateId || IsPlainEquipmentTemplate(nTemplateId))
        return false;
    // Keys of 0 or less mean "no key", so a piece passed with key 0 matches an item whose key is
    // -1.
    const int32_t nKey = nStackKey <= 0 ? -1 : nStackKey;
    if (nKey != item.m_nStackKey)
        return false;
    const uint8_t* pItemBlock = item.GetSlotObject();
    // A piece with an own block never joins a stack that uses the template's defaults, nor the
    // reverse, as a stack keeps a single block for all its pieces.
    if ((pBlock == nullptr) != (pItemBlock == nullptr))
        return false;
    if (pBlock && nKey == -1)
        return false;
    // For special, custom and trap items the equal positive key already vouches for the block;
    // potions are compared byte for byte as well.
    if (pBlock && item.m_nKind == ITEM_KIND_POTION)
        return PotionBlocksEqual(pBlock, pItemBlock);
    return true;
}

int FindStackableItem(const CInventoryItems& arrItems, uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock,
                      bool bWithRoom)
{
    for (size_t i = 0; i < arrItems.size(); ++i) {
        // A stack at 32767 is passed over and the search goes on, so a later stack of the same
        // item can still be found.
        if (bWithRoom && arrItems[i].m_nCount >= std::numeric_limits<int16_t>::max())
            continue;
        if (ItemsStackable(nStackKey, nTemplateId, arrItems[i], pBlock))
            return static_cast<int>(i);
    }
    return -1;
}

// A teleport that can be carried as an item has kind 2 in its params word 37.

uint32_t GenerateItemEquipmentBlock(const SUnitCreateParams& description, std::vector<uint8_t>& arrBlock)
{
    const SUnitCreateParams::SSlot& equipment = description.m_aSlots[0];
    const uint32_t nClass = GetTemplateClassId(equipment.m_nParamsId);
    // Leaves before arrBlock is touched, so on a return of 0 the caller's vector keeps its old
    // content.
    if (!nClass || !HasAllBits(nClass, CLASS_ID_EQUIPMENT))
        return 0;
    arrBlock.assign(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
    const int16_t nFirstValue = 1;
    // The first 2-byte field is set to 1 and the rest stays zero. This has to precede
    // GenerateEquipmentParams, which gets the block with these starting values.
    std::memcpy(arrBlock.data(), &nFirstValue, sizeof(nFirstValue));
    GenerateEquipmentParams(equipment.m_nLevel, equipment.m_nGrade, equipment.m_nParamsId, equipment.m_nClass,
                            arrBlock.data());
    return equipment.m_nParamsId;
}

int BuildItemsFromTemplateEntry(const SUnitCreateParams& description, CInventoryItems& arrItems, int32_t& nEntryCounter)
{
    const uint32_t nTemplateId = description.m_nParamsId;
    const uint32_t nClass = GetTemplateClassId(nTemplateId);
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    const bool bCarriedTeleport = IsCarriedTeleportClass(nClass, pInfo);
    // Tested ahead of the general artefact check, so the equipment named in slot 0 is added as an
    // entry of its own and the artefact itself is not stacked.
    if (nClass && HasAllBits(nClass, CLASS_ID_EQUIPMENT_ARTEFACT)) {
        std::vector<uint8_t> arrBlock;
        const uint32_t nEquipment = GenerateItemEquipmentBlock(description, arrBlock);
        if (!nEquipment)
            return -1;
        CInventoryItem item;
        item.SetEquipment(nEquipment, arrBlock.data(), nEntryCounter++, 0, 0);
        arrItems.push_back(std::move(item));
        return static_cast<int>(arrItems.size()) - 1;
    }
    if (!nClass || !(HasAllBits(nClass, CLASS_ID_ARTEFACT) || HasAllBits(nClass, CLASS_ID_TRAP) || bCarriedTeleport))
        return -1;
    // Looks for key -1 and no own block, exactly what SetFromTemplate creates below, so a second
    // piece of the same template lands on the entry made for the first. The entry counter moves
    // just when an entry is added.
    const int nIndex = FindStackableItem(arrItems, nTemplateId, -1, nullptr);
    if (nIndex >= 0) {
        CInventoryItem& item = arrItems[static_cast<size_t>(nIndex)];
        // The sum is computed as int, so 32767 + 1 is 32768 and is clipped to 32767 instead of
        // wrapping to a negative count.
        item.m_nCount = static_cast<int16_t>(std::min(item.m_nCount + 1, 32767));
        return nIndex;
    }
    CInventoryItem item;
    item.SetFromTemplate(nTemplateId, CSStringW(), -1, nullptr, nEntryCounter++, 0, 0);
    arrItems.push_back(std::move(item));
    return static_cast<int>(arrItems.size()) - 1;
}

// The source item's own count is ignored: one call adds one piece. A piece that joins a stack
// takes on that stack's name, entry id and position.
int AddItemToArray(const CInventoryItem& item, CInventoryItems& arrItems, const CSStringW& strName,
                   int32_t& nEntryCounter)
{
    if (item.m_nKind == ITEM_KIND_NONE)
        return -1;
    // Asking for room keeps the increment below from overflowing the 16-bit count.
    const int nIndex = FindStackableItem(arrItems, item.m_nTemplateId, item.m_nStackKey, item.GetSlotObject(), true);
    if (nIndex >= 0) {
        ++arrItems[static_cast<size_t>(nIndex)].m_nCount;
        return nIndex;
    }
    // The copy keeps the source's block, key and position. Growing the vector may move its
    // elements, and strName is read afterwards, so strName must not refer to a name inside
    // arrItems.
    CInventoryItem& added = arrItems.emplace_back(item);
    added.m_nCount = 1;
    added.m_strName = strName;
    added.m_nEntryId = nEntryCounter++;
    return static_cast<int>(arrItems.size()) - 1;
}

void RemoveOneItem(CInventoryItems& arrItems, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(arrItems.size()))
        return;
    // Taking the last piece erases the entry and shifts later ones down by one, so indices a
    // caller holds beyond nIndex must be adjusted.
    if (--arrItems[static_cast<size_t>(nIndex)].m_nCount <= 0)
        arrItems.erase(arrItems.begin() + nIndex);
}

int CountPlainItems(const CInventoryItems& arrItems, uint32_t nTemplateId)
{
    int nCount = 0;
    for (const CInventoryItem& item : arrItems) {
        // Uses the same test as stacking, so template 0 and plain equipment count as 0 here even
        // when such entries exist.
        if (ItemsStackable(-1, nTemplateId, item, nullptr))
            nCount += item.m_nCount;
    }
    return nCount;
}

// Restore must read these fields in the same order and widths. The signed 16-bit values pass
// through uint16_t and are cast back on reading, which preserves negatives: -1 is written as 65535
// and returns as -1.
void CInventoryItem::Store(CSArchive& archive) const
{
    archive.WriteU8(m_nKind);
    WriteUpdateIdAsName(m_nTemplateId, archive);
    archive.WriteI32(m_nStackKey);
    m_strName.Write(archive);
    archive.WriteU16(static_cast<uint16_t>(m_nCount));
    archive.WriteI32(m_nEntryId);
    archive.WriteU16(static_cast<uint16_t>(m_nPosX));
    archive.WriteU16(static_cast<uint16_t>(m_nPosY));
    // The block is written just when its length is the one its kind prescribes. With any other
    // length the flag is 0 and the item reads back without a block.
    const bool bBlock = !m_arrParams.empty() && GetItemBlockSize(m_nKind) == static_cast<int>(m_arrParams.size());
    archive.WriteI32(bBlock ? 1 : 0);
    if (bBlock)
        StoreBlock(archive, m_nKind, m_arrParams.data());
}

bool CInventoryItem::Restore(CSArchive& archive)
{
    uint16_t nCount = 0, nX = 0, nY = 0;
    int32_t bBlock = 0;
    // Clears the old block first, so an item that is being reused does not keep it when the stored
    // one has none.
    m_arrParams.clear();
    archive.ReadU8(m_nKind);
    ReadUpdateIdByName(archive, m_nTemplateId);
    archive.ReadI32(m_nStackKey);
    m_strName.Read(archive);
    archive.ReadU16(nCount);
    archive.ReadI32(m_nEntryId);
    archive.ReadU16(nX);
    archive.ReadU16(nY);
    archive.ReadI32(bBlock);
    m_nCount = static_cast<int16_t>(nCount);
    m_nPosX = static_cast<int16_t>(nX);
    m_nPosY = static_cast<int16_t>(nY);
    // One check covers all the reads above, and it comes before the kind and flag are judged so
    // that a short archive is not reported as an unknown kind.
    if (!archive.IsOk())
        return false;
    // A kind without a block size cannot say how many bytes its block takes: the rest is unreadable.
    if (m_nKind >= ITEM_KIND_COUNT || (bBlock && GetItemBlockSize(m_nKind) == 0)) {
        REPORT_ERROR("Stored item has kind %u%s, which this game cannot read", m_nKind, bBlock ? " with a block" : "");
        // Marking the archive failed tells outer readers that the position in the data can no
        // longer be relied on.
        archive.MarkFailed();
        return false;
    }
    if (!bBlock)
        return true;
    // Sized before the call because RestoreBlock writes through a plain pointer and cannot grow
    // the vector.
    m_arrParams.assign(static_cast<size_t>(GetItemBlockSize(m_nKind)), 0);
    return RestoreBlock(archive, m_nKind, m_arrParams.data());
}

void StoreItems(CSArchive& archive, const CInventoryItems& arrItems)
{
    archive.WriteI32(static_cast<int32_t>(arrItems.size()));
    archive.WriteI32(ITEMS_GROW_BY);
    for (const CInventoryItem& item : arrItems)
        item.Store(archive);
}

// The array is emptied first. If an item fails to restore, those read before it stay in arrItems,
// so a caller should discard the array on false.
bool LoadItems(CSArchive& archive, CInventoryItems& arrItems)
{
    int32_t nCount = 0, nGrowBy = 0;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    arrItems.clear();
    if (!archive.IsOk())
        return false;
    // Checked before the loop so that a damaged count does not drive it. With at least 25 bytes
    // per item, 100 remaining bytes could hold no more than 4 items.
    if (!CheckStoredCount(archive, nCount, ITEM_MIN_STORED_BYTES, static_cast<int>(sizeof(CInventoryItem)), "items")) {
        archive.MarkFailed();
        return false;
    }
    for (int32_t i = 0; i < nCount; ++i) {
        CInventoryItem item;
        if (!item.Restore(archive))
            return false;
        // An item whose template is gone would be an item of nothing: later code looks its template up.
        if (item.IsDropped()) {
            REPORT_ERROR("Stored item %d names a template this game does not have: dropped", item.m_nEntryId);
            continue;
        }
        arrItems.push_back(std::move(item));
    }
    return true;
}
