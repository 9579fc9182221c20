// The hero's everyday item traffic with the world: picking objects up, items given by scripts, equipment
// put on by itself, and items laid down again beside the hero. Every operation refreshes the carried
// weight once it changed an item array; refusals change nothing.
#include <algorithm>

#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundItem.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/GamePlayers.h"

namespace {

// Artefact params flag word (byte 48): the artefact cannot be taken.
constexpr int ARTEFACT_WORD_FLAGS = 12;
constexpr uint32_t ARTEFACT_NOT_TAKEABLE = 0x200;
// A trap that is armed or set by a spell stays where it is.
constexpr uint32_t TRAP_FLAG_ARMED = 0x100000;
constexpr uint32_t TRAP_FLAG_SPELL = 0x800000;

// The inventory item a world object stands for: its template, own block and stack key, and the name.
struct SWorldItem {
    uint32_t m_nTemplateId = 0;
    // Points into the world object's own block and is not a copy, so it holds only as long as that
    // object lives.
    const uint8_t* m_pBlock = nullptr;
    int32_t m_nStackKey = -1;
    CSStringW m_strName;
    bool m_bEquipment = false;

    SGridItem GridItem() const { return {m_nTemplateId, m_nStackKey, m_pBlock}; }
};

// An equipment artefact yields the template of the equipment it carries, not its own, and leaves
// block, key and name at their defaults; its block is read from the object when it is picked up.
SWorldItem WorldItemOf(const CStoreable& object)
{
    SWorldItem item;
    if (const auto* pEquipment = dynamic_cast<const CEquipmentArtefact*>(&object)) {
        item.m_nTemplateId = pEquipment->GetEquipmentParamsId();
        item.m_bEquipment = true;
        return item;
    }
    item.m_nTemplateId = object.GetParamsId();
    if (const auto* pArtefact = dynamic_cast<const CItemArtefact*>(&object)) {
        const std::vector<int32_t>& arrBlock = pArtefact->GetBlock();
        const int nBytes = GetItemBlockSize(GetItemKindOfTemplate(item.m_nTemplateId));
        // A block shorter than its kind's counts as none.
        if (nBytes > 0 && arrBlock.size() * sizeof(int32_t) >= static_cast<size_t>(nBytes))
            item.m_pBlock = reinterpret_cast<const uint8_t*>(arrBlock.data());
        // The value of GetItemCount serves as the stack key here, not as a number of pieces; a
        // pick-up adds one piece whatever it says.
        item.m_nStackKey = pArtefact->GetItemCount();
        item.m_strName = pArtefact->GetItemName();
    }
    return item;
}

const CSpecialArtefact* AsGold(const CStoreable& object)
{
    const auto* pSpecial = dynamic_cast<const CSpecialArtefact*>(&object);
    return pSpecial && pSpecial->IsGold() ? pSpecial : nullptr;
}

bool IsCarriedTeleportTemplate(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_TELEPORT) &&
           GetTemplateWord(nTemplateId, TELEPORT_WORD_KIND) == TELEPORT_KIND_CARRIED;
}

// The object is of a class the hero may take as it stands.
bool IsTakeableObject(const CStoreable& object, const CHero& hero)
{
    // Artefacts and traps are decided by their flags alone. What is left must be a teleport of the
    // carried kind, and any other class is refused.
    const uint32_t nClass = object.GetClassId();
    if (IsClassIdOf(nClass, CLASS_ID_ARTEFACT))
        return !(static_cast<uint32_t>(object.GetParamsWord(ARTEFACT_WORD_FLAGS)) & ARTEFACT_NOT_TAKEABLE);
    if (IsClassIdOf(nClass, CLASS_ID_TRAP))
        return !object.HasFlag(TRAP_FLAG_SPELL) && !object.HasFlag(TRAP_FLAG_ARMED);
    const auto* pTeleport = dynamic_cast<const CTeleport*>(&object);
    if (!pTeleport || !IsCarriedTeleportTemplate(object.GetParamsId()))
        return false;
    // The owner is read as a signed byte, so 255 becomes -1 and means no owner: any hero may take
    // it. Otherwise only the owning player's hero may.
    const auto nOwner = static_cast<int8_t>(pTeleport->GetOwnerPlayer());
    return nOwner < 0 || nOwner == GetPlayerIndexOfHero(&hero);
}

} // namespace

// Decides without changing anything. With bForce a full grid or too much weight no longer refuses,
// but bOverLimit still reports it, so a caller can tell a forced yes from a plain one.
bool CHeroItems::CanPickUpObject(const CStoreable* pObject, bool bForce, bool& bOverLimit) const
{
    bOverLimit = false;
    if (!pObject || !pObject->HasFlag(OBJECT_FLAG_LINKED) || !pObject->HasFlag(OBJECT_FLAG_ALIVE) ||
        pObject->GetLevel() != m_Hero.GetLevel() || !IsTakeableObject(*pObject, m_Hero))
        return false;
    // Gold becomes money and takes no grid place, so neither weight nor room is checked for it.
    if (AsGold(*pObject))
        return true;
    const SWorldItem item = WorldItemOf(*pObject);
    if (item.m_nTemplateId == 0)
        return false;
    const int32_t nWeight = GetItemWeight(item.m_nTemplateId, item.m_pBlock);
    // The load is the cached m_nTotalWeight, which is why operations here end in RecomputeWeight.
    // With capacity 100 and 96 carried, an item of 5 is over the limit and one of 4 is not.
    if (nWeight > 0 && int64_t{m_Hero.GetStats().m_nCarryCapacity} < int64_t{m_nTotalWeight} + nWeight) {
        bOverLimit = true;
        if (!bForce)
            return false;
    }
    SGridPlace place;
    if (!FindFreeGridPlace(item.GridItem(), place)) {
        // The same flag covers a lack of room, so bOverLimit alone does not tell which of the two
        // limits was met.
        bOverLimit = true;
        return bForce;
    }
    return true;
}

void CHeroItems::PickUpObject(CStoreable* pObject)
{
    // This call also turns away null, so pObject may be dereferenced from here on.
    bool bOverLimit = false;
    if (!CanPickUpObject(pObject, false, bOverLimit))
        return;
    // The level's reference goes with the removal; the object lives to the end of the pick-up.
    CRef<CStoreable> hold;
    hold.Share(pObject);
    const SWorldItem item = WorldItemOf(*pObject);
    if (const CSpecialArtefact* pGold = AsGold(*pObject)) {
        AddMoney(pGold->GetGoldAmount());
    } else if (item.m_bEquipment) {
        const auto* pArtefact = static_cast<const CEquipmentArtefact*>(pObject);
        const int32_t nEntryId = AddEquipmentItem(item.m_nTemplateId, pArtefact->GetEquipmentBlock(), -1);
        // An entry id of 0 or less means no entry was made, so there is nothing to put on.
        if (nEntryId > 0)
            AutoEquipEntry(nEntryId);
    } else {
        SGridPlace place;
        // The check above keeps its place to itself, so the place is searched again here. Leaving
        // at this point keeps the object in the level.
        if (!FindFreeGridPlace(item.GridItem(), place))
            return;
        CInventoryItem entry;
        // Id and position are placeholders: AddPlacedPiece sets them, and a count of 1, when it
        // makes a new entry.
        entry.SetFromTemplate(item.m_nTemplateId, item.m_strName, item.m_nStackKey, item.m_pBlock, 0, 0, 0);
        // Only a new entry may lose its name; a piece that joins a stack leaves that stack's name
        // alone.
        if (place.m_nTarget < 0)
            ClearBrewedItemName(FindInventoryEntry(AddPlacedPiece(entry, place)));
        else
            AddPlacedPiece(entry, place);
    }
    if (CHeroTalkCtrl* pTalk = m_Hero.GetTalkCtrl())
        pTalk->RequestRemark(HERO_REMARK_PICKED_UP);
    // The removal comes after the item data was copied, because item.m_pBlock still pointed into
    // the object until then.
    pObject->RemoveFromLevel(1);
    RecomputeWeight();
}

// When the hero has a formula with the item's stack key, the stored name is dropped.
// GetDisplayName then takes the name from the formula, so the item shows whatever the formula is
// called at that moment.
void CHeroItems::ClearBrewedItemName(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size())
        return;
    CInventoryItem& item = m_aInventory[static_cast<size_t>(nIndex)];
    if (item.m_nStackKey > 0 && !item.m_strName.IsEmpty() && FindAlchemyFormula(m_Hero, item.m_nStackKey) >= 0)
        item.m_strName = CSStringW();
}

CSStringW CHeroItems::GetDisplayName(const CInventoryItem& item) const
{
    // The item's own name wins; the formula list is searched only for an unnamed item with a
    // positive stack key. Without a match the empty name is returned.
    const int nFormula = item.m_strName.IsEmpty() && item.m_nStackKey > 0 ? FindAlchemyFormula(m_Hero, item.m_nStackKey) : -1;
    return nFormula >= 0 ? m_aFormulas[static_cast<size_t>(nFormula)].m_strName : item.m_strName;
}

// Gives one item by trying the inventory first and the ground second. True means it was stored,
// laid down or turned into money; for money both nEntryId and dropped stay empty, so test the
// return value and not only the outputs.
bool CHeroItems::AddItemFromRecord(const SUnitCreateParams& record, bool bDropIfNoRoom, int32_t& nEntryId,
                                   CRef<CStoreable>& dropped)
{
    nEntryId = 0;
    dropped.Release();
    const uint32_t nTemplateId = record.m_nParamsId;
    if (nTemplateId == 0)
        return false;
    // A hero that is not linked has no place in the world to lay things beside, so the item is
    // then refused instead of dropped.
    const bool bMayDrop = bDropIfNoRoom && m_Hero.HasFlag(OBJECT_FLAG_LINKED);
    uint32_t nGiven = nTemplateId;
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT_ARTEFACT)) {
        std::vector<uint8_t> arrBlock;
        // The record's artefact template is only the source: the call returns the template of the
        // equipment made and fills its block. Weight, room and the flag below go by that returned
        // id.
        nGiven = GenerateItemEquipmentBlock(record, arrBlock);
        if (!nGiven)
            return false;
        SGridPlace place;
        if (FitsCarryCapacity(GetItemWeight(nGiven, nullptr)) && FindFreeGridPlace({nGiven, -1, nullptr}, place))
            nEntryId = AddEquipmentItem(nGiven, arrBlock.data(), -1);
        else if (bMayDrop)
            dropped.Share(DropEquipment(nGiven, arrBlock.data()));
    } else {
        CInventoryItem item;
        item.SetFromTemplate(nTemplateId, CSStringW(), -1, nullptr, 0, 0, 0);
        int32_t nGold = 0;
        // Gold is settled before the class test below.
        if (IsGoldItem(item, nGold)) {
            AddMoney(nGold);
            RecomputeWeight();
            return true;
        }
        // The same three classes that can be picked up can be given: artefacts, traps and carried
        // teleports.
        if (!IsTemplateOfClass(nTemplateId, CLASS_ID_ARTEFACT) && !IsTemplateOfClass(nTemplateId, CLASS_ID_TRAP) &&
            !IsCarriedTeleportTemplate(nTemplateId))
            return false;
        SGridPlace place;
        if (FitsCarryCapacity(GetItemWeight(nTemplateId, nullptr)) && FindFreeGridPlace({nTemplateId, -1, nullptr}, place))
            nEntryId = AddPlacedPiece(item, place);
        else if (bMayDrop)
            dropped.Share(DropTemplateObject(nTemplateId));
    }
    if (nEntryId > 0) {
        const uint32_t nFlag = IsTemplateOfClass(nGiven, CLASS_ID_MAGIC_CARD) ? UNIT_GIVEN_CARD : UNIT_GIVEN_ITEM;
        m_Hero.SetUnitFlags(m_Hero.GetUnitFlags() | nFlag);
        // The result is ignored on purpose of the flow: an item that cannot be worn simply stays
        // in the inventory, and the gift still counts.
        AutoEquipEntry(nEntryId);
    }
    RecomputeWeight();
    return nEntryId > 0 || dropped.Get();
}

bool CHeroItems::FitsCarryCapacity(int32_t nWeight) const
{
    // Weightless items fit even when the hero is already over the limit. The sum is formed in 64
    // bits, and landing exactly on the capacity is accepted.
    return nWeight <= 0 || int64_t{m_Hero.GetStats().m_nCarryCapacity} >= int64_t{m_nTotalWeight} + nWeight;
}

// Adds exactly one piece, whatever count the item has, and returns the id of the entry that holds
// it now, be it an old stack or a new entry. The place must come from a search on the present
// array, since m_nTarget is an index into it. The weight is left to the caller.
int32_t CHeroItems::AddPlacedPiece(const CInventoryItem& item, const SGridPlace& place)
{
    if (place.m_nTarget >= 0) {
        CInventoryItem& stack = m_aInventory[static_cast<size_t>(place.m_nTarget)];
        stack.m_nCount = static_cast<int16_t>(std::min(stack.m_nCount + 1, 32767));
        return stack.m_nEntryId;
    }
    CInventoryItem entry = item;
    entry.m_nCount = 1;
    entry.m_nEntryId = m_nNextEntryId++;
    entry.m_nPosX = static_cast<int16_t>(place.m_nX);
    entry.m_nPosY = static_cast<int16_t>(place.m_nY);
    m_aInventory.push_back(std::move(entry));
    return m_aInventory.back().m_nEntryId;
}

// Puts an item on only where nothing has to come off: it needs an empty slot and no exclusion in
// either direction between it and the worn pieces. Otherwise it returns false and changes nothing.
bool CHeroItems::AutoEquipEntry(int32_t nEntryId)
{
    const int nIndex = FindInventoryEntry(nEntryId);
    if (nIndex < 0 || m_aInventory[static_cast<size_t>(nIndex)].IsMagicCard() || !CanEquipEntry(nIndex))
        return false;
    const uint32_t nTemplateId = m_aInventory[static_cast<size_t>(nIndex)].m_nTemplateId;
    const uint32_t nSlots = GetEquipmentSlotMask(nTemplateId);
    const uint32_t nExcluded = GetEquipmentExclusionMask(nTemplateId) & EXCLUDABLE_SLOTS;
    int nSlot = -1;
    // Bit s of the mask stands for slot s, and the lowest empty one wins: with mask 6 and slot 1
    // taken, slot 2 is chosen.
    for (int s = 0; s < HERO_EQUIPMENT_SLOTS && nSlot < 0; ++s)
        if ((nSlots & (1u << s)) && !GetEquipmentByKey(s, true))
            nSlot = s;
    if (nSlot < 0)
        return false;
    // First direction: the new piece excludes a slot that is in use.
    for (int s = 0; s < HERO_EQUIPMENT_SLOTS; ++s)
        if ((nExcluded & (1u << s)) && GetEquipmentByKey(s, true))
            return false;
    // Second direction: a piece already worn excludes the slot just chosen. Both tests are needed
    // because each mask describes only its own piece.
    for (int i = 0; i < m_Hero.GetEquipmentCount(); ++i) {
        const CGeneric* pWorn = m_Hero.GetItems()[static_cast<size_t>(i)].Get();
        if (pWorn && (GetEquipmentExclusionMask(pWorn->GetParamsId()) & EXCLUDABLE_SLOTS & (1u << nSlot)))
            return false;
    }
    EquipItem(false, nIndex, nSlot, false);
    return true;
}

void CHeroItems::RemoveInventoryItems(int nIndex, int nCount, bool bDrop)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size() || nCount <= 0)
        return;
    CInventoryItem& item = m_aInventory[static_cast<size_t>(nIndex)];
    // Asking for more than the entry holds takes what is there; other entries of the same template
    // are not touched.
    const int nTaken = std::min<int>(nCount, item.m_nCount);
    if (!bDrop) {
        item.m_nCount = static_cast<int16_t>(item.m_nCount - nTaken);
        if (item.m_nCount <= 0)
            m_aInventory.erase(m_aInventory.begin() + nIndex);
    } else {
        // Dropping goes by entry id, because each drop can erase the entry and leave both index
        // and reference stale. Once the entry is gone, DropEntry does nothing; a piece that finds
        // no place stays in the inventory.
        const int32_t nEntryId = item.m_nEntryId;
        for (int i = 0; i < nTaken; ++i)
            DropEntry(nEntryId, false);
    }
    RecomputeWeight();
}

void CHeroItems::RemoveSecondArrayEntry(int nIndex, bool bDrop)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aSecondInventory.size())
        return;
    // Drop positions share one number range: equipment uses its slot number, and entries of the
    // second array start at HERO_SPARE_POSITION, so entry 2 is that value plus 2.
    if (bDrop)
        DropItemAtPosition(nIndex + HERO_SPARE_POSITION);
    else
        m_aSecondInventory.erase(m_aSecondInventory.begin() + nIndex);
    RecomputeWeight();
}

// Returns 1 for either item array, 2 when the item is only in a magic slot or among the carried
// equipment, and 0 for nowhere. The second search runs only with bAlso.
int CHeroItems::HasItemOfTemplate(uint32_t nTemplateId, bool bAlso) const
{
    if (FindInventoryItemById(nTemplateId) >= 0 || FindSecondArrayItemById(nTemplateId) >= 0)
        return 1;
    if (!bAlso)
        return 0;
    int nSlot = -1, nIndex = -1;
    bool bBooster = false;
    const bool bCard = IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_MAGIC_CARD);
    const bool bHeld =
        bCard ? FindMagicCard(nTemplateId, nSlot, nIndex, bBooster) : m_Hero.FindCarriedEquipment(nTemplateId) >= 0;
    return bHeld ? 2 : 0;
}

int CHeroItems::CountItemsOutsideArrays(uint32_t nTemplateId) const
{
    return IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_MAGIC_CARD)
               ? m_Hero.CountMagicCards(nTemplateId)
               : m_Hero.CountCarriedEquipment(nTemplateId);
}

int CHeroItems::CountItemsOfTemplate(uint32_t nTemplateId, bool bAlso) const
{
    int64_t nCount = 0;
    for (const CInventoryItem& item : m_aInventory)
        nCount += item.m_nTemplateId == nTemplateId ? item.m_nCount : 0;
    // Each entry of the second array counts as one whatever its count says, matching
    // RemoveSecondArrayEntry, which takes a whole entry. A main stack of 5 and two such entries
    // give 7.
    for (const CInventoryItem& item : m_aSecondInventory)
        nCount += item.m_nTemplateId == nTemplateId ? 1 : 0;
    if (bAlso)
        nCount += CountItemsOutsideArrays(nTemplateId);
    return static_cast<int>(std::min<int64_t>(nCount, INT32_MAX));
}

int CHeroItems::RemoveItemsOfTemplate(uint32_t nTemplateId, bool bDrop, bool bAlso, int nCount)
{
    // Each step takes one item; a step that takes nothing (a piece with no place to lie down, a card the
    // inventory has no room for) ends the removal rather than being tried again nCount times.
    int nRemoved = 0;
    // Bit 1 of the result says the arrays gave something, bit 2 that magic slots or equipment did.
    // The two loops share nCount: of 5 wanted with 3 in the arrays, the second loop looks for the
    // remaining 2 and the result is 3.
    for (; nCount > 0; --nCount, nRemoved |= 1) {
        const int nHeld = CountItemsOfTemplate(nTemplateId, false);
        if (const int nIndex = FindInventoryItemById(nTemplateId); nIndex >= 0)
            RemoveInventoryItems(nIndex, 1, bDrop);
        else if (const int nSpare = FindSecondArrayItemById(nTemplateId); nSpare >= 0)
            RemoveSecondArrayEntry(nSpare, bDrop);
        // Comparing the count before and after is how a failed step is noticed, as the removal
        // calls return nothing. The break skips the loop's own step, so the failed try neither
        // lowers nCount nor sets the bit.
        if (CountItemsOfTemplate(nTemplateId, false) == nHeld)
            break;
    }
    if (!bAlso)
        return nRemoved;
    const bool bCard = IsClassIdOf(GetTemplateClassId(nTemplateId), CLASS_ID_MAGIC_CARD);
    for (; nCount > 0; --nCount, nRemoved |= 2) {
        const int nHeld = CountItemsOutsideArrays(nTemplateId);
        int nSlot = -1, nIndex = -1;
        bool bBooster = false;
        if (bCard && FindMagicCard(nTemplateId, nSlot, nIndex, bBooster)) {
            const CMagicSlot& slot = m_Hero.GetMagicSlots()[static_cast<size_t>(nSlot)];
            const CInventoryItems& arrCards = bBooster ? slot.m_arrBoosters : slot.m_arrCards;
            TakeCardFromSlot(nSlot, arrCards[static_cast<size_t>(nIndex)].m_nEntryId, bBooster, true, false);
        } else if (const int nCarried = bCard ? -1 : m_Hero.FindCarriedEquipment(nTemplateId); nCarried >= 0) {
            RemoveCarriedEquipment(nCarried, bDrop);
        }
        // Here the count covers only what lies outside the arrays, so a step counts as done once
        // the item has left its slot.
        if (CountItemsOutsideArrays(nTemplateId) == nHeld)
            break;
    }
    return nRemoved;
}

// The index runs over the hero's carried equipment list and is not a slot; the slot is read from
// the piece, because both ways of removal work by slot.
void CHeroItems::RemoveCarriedEquipment(int nIndex, bool bDrop)
{
    if (nIndex < 0 || nIndex >= m_Hero.GetEquipmentCount())
        return;
    const auto* pObject = dynamic_cast<const CEquipment*>(m_Hero.GetItems()[static_cast<size_t>(nIndex)].Get());
    if (!pObject)
        return;
    const int nSlot = pObject->GetSlot();
    if (bDrop)
        DropItemAtPosition(nSlot);
    else
        RemoveEquippedItem(nSlot, true, true);
}

// Only lays a new object beside the hero; taking the piece out of an array is up to the caller,
// and only after a non-null result. Null means no template, no level, no place or a failed laying
// down, and then nothing is marked as dropped.
CStoreable* CHeroItems::DropNewObject(uint32_t nTemplateId, const CInventoryItem* pItem)
{
    CSPoint3D place{};
    uint8_t nDirection = 0;
    if (nTemplateId == 0 || !m_Hero.GetLevel() || !FindDropPlace(true, place, nDirection, false))
        return nullptr;
    CStoreable* pDropped =
        LayItemOnGround(*m_Hero.GetLevel(), place, nDirection, {nTemplateId, nTemplateId, nullptr, pItem});
    if (!pDropped)
        return nullptr;
    MarkDroppedSomething();
    return pDropped;
}

CStoreable* CHeroItems::DropTemplateObject(uint32_t nTemplateId)
{
    return DropNewObject(nTemplateId, nullptr);
}

CStoreable* CHeroItems::DropItemObject(const CInventoryItem& item)
{
    return DropNewObject(item.m_nTemplateId, &item);
}

// Drops one piece or the whole entry, one world object per piece, and returns the last one laid
// down. An entry whose kind does not match bEquipment is refused, since the two sorts are built
// from different data.
CStoreable* CHeroItems::DropEntryPieces(int nIndex, bool bAll, bool bEquipment)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size() ||
        (m_aInventory[static_cast<size_t>(nIndex)].m_nKind == ITEM_KIND_EQUIPMENT) != bEquipment)
        return nullptr;
    const int32_t nEntryId = m_aInventory[static_cast<size_t>(nIndex)].m_nEntryId;
    const int nPieces = bAll ? m_aInventory[static_cast<size_t>(nIndex)].m_nCount : 1;
    CStoreable* pLast = nullptr;
    for (int i = 0; i < nPieces; ++i) {
        // The entry is looked up by id each round, because removing its last piece also ends its
        // place in the array.
        const int nAt = FindInventoryEntry(nEntryId);
        if (nAt < 0)
            break;
        const CInventoryItem& item = m_aInventory[static_cast<size_t>(nAt)];
        CStoreable* pDropped = bEquipment ? DropEquipment(item.m_nTemplateId, item.GetEquipmentBlock()) : DropItemObject(item);
        // The object is laid down before the piece is removed, so a failure loses nothing: with 5
        // pieces and room for 3, 3 lie on the ground, 2 stay and the third object is returned.
        if (!pDropped)
            break;
        pLast = pDropped;
        RemoveOneItem(m_aInventory, nAt);
    }
    RecomputeWeight();
    return pLast;
}

CStoreable* CHeroItems::DropEquipmentEntry(int nIndex, bool bAll)
{
    return DropEntryPieces(nIndex, bAll, true);
}

CStoreable* CHeroItems::DropInventoryEntry(int nIndex, bool bAll)
{
    return DropEntryPieces(nIndex, bAll, false);
}

void CHeroItems::DropEntry(int32_t nEntryId, bool bAll)
{
    const int nIndex = FindInventoryEntry(nEntryId);
    if (nIndex < 0)
        return;
    const uint8_t nKind = m_aInventory[static_cast<size_t>(nIndex)].m_nKind;
    if (nKind == ITEM_KIND_EQUIPMENT)
        DropEquipmentEntry(nIndex, bAll);
    else if (nKind >= ITEM_KIND_POTION && nKind <= ITEM_KIND_TELEPORT)
        DropInventoryEntry(nIndex, bAll);
}

// Sets up the teleport in the world but leaves the inventory entry as it is, so a true result does
// not mean a piece was used up.
bool CHeroItems::PlaceTeleportItem(int nIndex)
{
    CSPoint3D place{};
    uint8_t nDirection = 0;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size() ||
        m_aInventory[static_cast<size_t>(nIndex)].m_nKind != ITEM_KIND_TELEPORT || !FindDropPlace(true, place, nDirection, true))
        return false;
    CRef<CGeneric> object(CreateObjectFromParamsBound(m_aInventory[static_cast<size_t>(nIndex)].m_nTemplateId));
    // A template that makes some other object ends here before anything enters the level, and the
    // reference lets the object go.
    auto* pTeleport = dynamic_cast<CTeleport*>(object.Get());
    if (!pTeleport)
        return false;
    const uint8_t anDir[3] = {nDirection, 0, 0};
    pTeleport->PlaceInLevel(m_Hero.GetLevel(), place, anDir, 0, 0, 0);
    // The owner decides who may take the teleport up again: IsTakeableObject then admits only this
    // player's hero. An index of -1 would be stored as 255 and read back there as no owner.
    pTeleport->SetOwnerPlayer(static_cast<uint8_t>(GetPlayerIndexOfHero(&m_Hero)));
    return true;
}
