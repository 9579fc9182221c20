// The hero's equipment: putting items from its inventories into slots and spare weapon positions, taking
// them off again, dropping them into the world, and keeping the two hands consistent (what a new item
// takes off, when hand 1 is blocked, which weapon takes hand 0 when it empties).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/GroundItem.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Hero/PotionChoice.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Movement/LandingPlace.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// Bit n of a slot or exclusion mask stands for slot n, so the hand bits below are 1 shifted by
// these numbers.
constexpr int HAND_0 = 0;
constexpr int HAND_1 = 1;
constexpr uint32_t HAND_0_BIT = 0x1;
constexpr uint32_t HAND_1_BIT = 0x2;
// Equipment template flag word: not worn with a lance (weapon kind 5 or 6) in either hand; not worn
// while both hands hold weapons.
constexpr uint32_t EQUIPMENT_NOT_WITH_LANCE = 0x1000000;
constexpr uint32_t EQUIPMENT_NOT_WITH_TWO_WEAPONS = 0x2000000;
constexpr int32_t WEAPON_KIND_LANCE_A = 5;
constexpr int32_t WEAPON_KIND_LANCE_B = 6;
// Drop places: rings 32 apart, out to 320, points free for an item of radius 32 that keep 10 from any
// item lying there, on ground at most 256 below or 192 above the hero.
constexpr int DROP_RING_STEP = 32;
constexpr int DROP_RING_LIMIT = 320;
constexpr int DROP_ITEM_RADIUS = 32;
constexpr int DROP_ITEM_SPACING = 10;
constexpr int DROP_HEIGHT_BELOW = -256;
constexpr int DROP_HEIGHT_ABOVE = 192;
// Requirements of worn items: attributes 2, 1 and 3 against template words 11, 12, 13 (less the item's
// own modifiers at block bytes 22, 24, 26 for attributes 1..3); a magic club's school skill.
constexpr int ATTRIBUTE_MODIFIERS = 20;

// Null gives false, so the lookup of an empty hand can be passed straight in.
bool IsWeaponObject(const CEquipment* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_WEAPON);
}

uint32_t TemplateFlags(const CEquipment& object)
{
    return static_cast<uint32_t>(GetTemplateWord(object.GetParamsId(), ITEM_WORD_FLAGS));
}

bool IsLance(const CEquipment* pObject)
{
    if (!IsWeaponObject(pObject))
        return false;
    const int32_t nKind = GetTemplateWord(pObject->GetParamsId(), EQUIPMENT_WORD_WEAPON_KIND);
    return nKind == WEAPON_KIND_LANCE_A || nKind == WEAPON_KIND_LANCE_B;
}

SGridItem EquipmentGridItem(uint32_t nTemplateId)
{
    return {nTemplateId, -1, nullptr};
}

// An item lies within the spacing of the point: an artefact, a trap or a carried teleport (only the
// teleport with bTeleportOnly).
struct SItemNear {
    CSPoint3D point;
    bool bTeleportOnly;
    bool bFound;
};

// Visitor for FindDropPlace: true goes on to the next object, false ends the search at the first
// item that is too near.
bool IsDroppedItemNear(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SItemNear*>(pContext);
    const uint32_t nClass = pObject->GetClassId();
    const bool bTeleport = IsClassIdOf(nClass, CLASS_ID_TELEPORT) &&
                           pObject->GetParamsWord(TELEPORT_WORD_KIND) == TELEPORT_KIND_CARRIED;
    const bool bItem = IsClassIdOf(nClass, CLASS_ID_ARTEFACT) || IsClassIdOf(nClass, CLASS_ID_TRAP);
    if (!(bTeleport || (!search.bTeleportOnly && bItem)))
        return true;
    const CSPoint3D& at = pObject->GetPosition();
    const int32_t dx = std::abs(at.x - search.point.x);
    const int32_t dy = std::abs(at.y - search.point.y);
    // Approximates the distance without a root: the longer axis plus half the shorter. Offsets 8
    // and 4 give 10 and count as near; 8 and 6 give 11 and don't.
    search.bFound = std::max(dx, dy) + std::min(dx, dy) / 2 <= DROP_ITEM_SPACING;
    return !search.bFound;
}

} // namespace

bool IsConjured(const CEquipment* pObject)
{
    return IsWeaponObject(pObject) && pObject->HasFlag(WEAPON_OBJECT_FLAG_CONJURED);
}

// With bIgnoreBlock false a blocked hand 1 looks empty although its item is still worn. Code that
// moves or removes items has to pass true, or it would overlook that item. The qualified call goes
// straight to the base lookup.
CEquipment* CHeroItems::GetEquipmentByKey(int nKey, bool bIgnoreBlock) const
{
    return IsHandBlocked(nKey) && !bIgnoreBlock ? nullptr : m_Hero.CUnit::GetEquipmentByKey(nKey);
}

CWeapon* CHeroItems::GetWeaponByKey(int nKey, bool bIgnoreBlock) const
{
    return dynamic_cast<CWeapon*>(GetEquipmentByKey(nKey, bIgnoreBlock));
}

bool CHeroItems::IsHandBlocked(int nKey) const
{
    return nKey == HAND_1 && (m_Hero.GetUnitFlags() & UNIT_HAND1_BLOCKED);
}

// Accepts any index, including the negative one of a failed search, and answers false when it is
// out of range.
bool CHeroItems::CanEquipEntry(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size())
        return false;
    const CInventoryItem& item = m_aInventory[static_cast<size_t>(nIndex)];
    return item.m_nKind == ITEM_KIND_EQUIPMENT && MeetsItemRequirements(item.m_nTemplateId, m_Hero, item.GetEquipmentBlock());
}

// Returns the slot a template should go to, or -1 when it can't be worn there. The requested slot
// wins if the template fits it, then the first empty fitting slot, then the first fitting slot
// even if occupied. A one-handed weapon that lands on hand 1 is then checked against what hand 0
// holds.
int CHeroItems::ChooseEquipmentSlot(uint32_t nTemplateId, int nPosition) const
{
    const uint32_t nSlots = GetEquipmentSlotMask(nTemplateId);
    int nSlot = -1;
    if (nPosition >= 0 && nPosition < HERO_EQUIPMENT_SLOTS && (nSlots & (1u << nPosition)))
        nSlot = nPosition;
    for (int s = 0; s < HERO_EQUIPMENT_SLOTS && nSlot < 0; ++s)
        if ((nSlots & (1u << s)) && !GetEquipmentByKey(s, true))
            nSlot = s;
    for (int s = 0; s < HERO_EQUIPMENT_SLOTS && nSlot < 0; ++s)
        if (nSlots & (1u << s))
            nSlot = s;
    const bool bOneHanded = IsTemplateOfClass(nTemplateId, CLASS_ID_WEAPON) &&
                            !(GetEquipmentExclusionMask(nTemplateId) & HAND_0_BIT);
    if (nSlot != HAND_1 || !bOneHanded)
        return nSlot;
    // A one-handed weapon for hand 1: hand 0 first, unless the rules let a weapon in hand 0 have a partner.
    const bool bMayHand0 = (nSlots & HAND_0_BIT) != 0;
    const CWeapon* pHand0 = GetWeaponByKey(HAND_0, true);
    // Hand 0 holds a weapon that leaves hand 1 free, so this would make a pair. If the rules
    // forbid pairs, an automatic choice (nPosition below 0) replaces the weapon in hand 0, while
    // an explicit request for hand 1 is refused.
    if (pHand0 && !(GetEquipmentExclusionMask(pHand0->GetParamsId()) & HAND_1_BIT)) {
        if (RulesCommand39(&m_Hero))
            return HAND_1;
        return nPosition < 0 && bMayHand0 ? HAND_0 : -1;
    }
    // Hand 0 has no weapon, or one that excludes hand 1, so the new weapon goes there even if hand
    // 1 was asked for.
    if (bMayHand0)
        return HAND_0;
    return RulesCommand39(&m_Hero) ? HAND_1 : -1;
}

// Moves an item from the inventory, or from the spares with bFromSecond, onto the hero. The
// position may be a slot, one of the two spare positions, or negative for an automatic choice.
// Anything that can't be done leaves the item where it was.
void CHeroItems::EquipItem(bool bFromSecond, int nIndex, int nPosition, bool bDisplacedToSecond)
{
    CInventoryItems& source = bFromSecond ? m_aSecondInventory : m_aInventory;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= source.size() ||
        source[static_cast<size_t>(nIndex)].m_nKind != ITEM_KIND_EQUIPMENT)
        return;
    const uint32_t nTemplate = source[static_cast<size_t>(nIndex)].m_nTemplateId;
    if (nPosition == HERO_SPARE_POSITION || nPosition == HERO_SPARE_POSITION + 1) {
        if (!bFromSecond && IsSpareWeaponTemplate(nTemplate))
            EquipSpareWeapon(nIndex, nPosition - HERO_SPARE_POSITION);
        return;
    }
    const int nSlot = ChooseEquipmentSlot(nTemplate, nPosition);
    if (nSlot < 0)
        return;
    // A copy is needed: the erase shifts the array, and items displaced by the new one may be
    // added to the same array.
    const CInventoryItem item = source[static_cast<size_t>(nIndex)];
    // Erasing first frees the item's grid cells or spare place for whatever it displaces.
    source.erase(source.begin() + nIndex);
    PutEquipmentIntoSlot(nTemplate, item.GetEquipmentBlock(), nSlot, bDisplacedToSecond);
    // Filled in after the slot change, because taking off the previous item uses this record and
    // clears its entry id.
    CInventoryItem& record = m_aEquipped[nSlot];
    record.m_nEntryId = item.m_nEntryId;
    record.m_nPosX = item.m_nPosX;
    record.m_nPosY = item.m_nPosY;
    // The field holds an entry id, not a template id. CycleWeaponRing uses it to find this item
    // again and put it back in hand 1.
    if (nSlot == HAND_1)
        m_Hero.m_nRingWeaponTemplate = item.m_nEntryId;
    // The steps above only collect bits in the changed mask; this single rebuild covers all of
    // them.
    RebuildChangedEquipment(0);
}

// Puts an inventory weapon at a spare position. The caller has checked the index and that the
// template may be a spare.
void CHeroItems::EquipSpareWeapon(int nIndex, int nSpare)
{
    const CInventoryItem item = m_aInventory[static_cast<size_t>(nIndex)];
    const int nCount = static_cast<int>(m_aSecondInventory.size());
    if (nCount < 2) {
        // The position is clamped to the end, so asking for the second place of an empty array
        // gives the first.
        m_aSecondInventory.insert(m_aSecondInventory.begin() + std::min(nSpare, nCount), item);
        m_aInventory.erase(m_aInventory.begin() + nIndex);
        RecomputeWeight();
        return;
    }
    // A full array: the new weapon goes behind the one at the position, which goes back to the grid.
    nSpare = std::min(nSpare, nCount - 1);
    // With spares A and B and position 0, the array becomes A, X, B; once A has left, X stands in
    // A's place.
    m_aSecondInventory.insert(m_aSecondInventory.begin() + std::min(nSpare + 1, nCount), item);
    // Done before the old spare is moved, so that it can use the grid cells the new weapon leaves.
    m_aInventory.erase(m_aInventory.begin() + nIndex);
    const CInventoryItem& spare = m_aSecondInventory[static_cast<size_t>(nSpare)];
    if (!MoveSpareToGrid(nSpare, spare.m_nPosX, spare.m_nPosY) && m_Hero.HasFlag(OBJECT_FLAG_LINKED))
        DropItemAtPosition(HERO_SPARE_POSITION + nSpare);
    RecomputeWeight();
}

// Tries the given grid place, then any free one. On false both arrays are unchanged, and the
// caller decides whether to drop the weapon. The weight isn't updated here, so callers must see to
// it.
bool CHeroItems::MoveSpareToGrid(int nSpare, int x, int y)
{
    // Copied because the original is erased below, and its new grid place is written into the
    // copy.
    CInventoryItem spare = m_aSecondInventory[static_cast<size_t>(nSpare)];
    const SGridItem gridItem{spare.m_nTemplateId, spare.m_nStackKey, spare.GetSlotObject()};
    SGridPlace place;
    if (!CanPlaceInInventoryAt(gridItem, x, y, place) && !FindFreeGridPlace(gridItem, place))
        return false;
    spare.m_nPosX = static_cast<int16_t>(place.m_nX);
    spare.m_nPosY = static_cast<int16_t>(place.m_nY);
    m_aInventory.push_back(spare);
    m_aSecondInventory.erase(m_aSecondInventory.begin() + nSpare);
    return true;
}

// Empties the slot, clears exclusions in both directions, creates the object and then settles
// conflicts by flag. Nothing is promoted or rebuilt on the way to the new object: promotion would
// move the hand 1 weapon into a hand 0 just emptied for it, and the rebuild is left to the caller.
void CHeroItems::PutEquipmentIntoSlot(uint32_t nTemplateId, const uint8_t* pBlock, int nSlot, bool bDisplacedToSecond)
{
    if (GetEquipmentByKey(nSlot, true))
        UnequipItem(nSlot, false, false, bDisplacedToSecond);
    // Hand 1 is never taken off for an exclusion: the hand-1 block hides it instead.
    const uint32_t nExcluded = GetEquipmentExclusionMask(nTemplateId) & EXCLUDABLE_SLOTS;
    for (int j = 0; j < HERO_EQUIPMENT_SLOTS; ++j)
        if (j != HAND_1 && (nExcluded & (1u << j)) && GetEquipmentByKey(j, true))
            UnequipItem(j, false, false, false);
    // The opposite direction: worn items whose own masks exclude the new slot come off. Hand 1 is
    // left out, since an item excluding it makes UpdateHandBlock block it instead.
    if (nSlot != HAND_1) {
        for (int j = 0; j < HERO_EQUIPMENT_SLOTS; ++j) {
            const CEquipment* pWorn = GetEquipmentByKey(j, true);
            if (pWorn && (GetEquipmentExclusionMask(pWorn->GetParamsId()) & EXCLUDABLE_SLOTS & (1u << nSlot)))
                UnequipItem(j, false, false, false);
        }
    }
    CEquipment* pNew = m_Hero.CreateEquipmentFromBlock(nTemplateId, pBlock, static_cast<uint8_t>(nSlot));
    RemoveConflictingEquipment(pNew);
    UpdateHandBlock(false);
    m_Hero.m_nChangedEquipMask |= 1u << nSlot;
}

// pKeep is passed over, so a new item that carries the flag itself isn't taken off again.
void CHeroItems::TakeOffWornWithFlags(const CEquipment* pKeep, uint32_t nFlags)
{
    for (int j = 0; j < HERO_EQUIPMENT_SLOTS; ++j) {
        const CEquipment* pWorn = GetEquipmentByKey(j, true);
        if (pWorn && pWorn != pKeep && (TemplateFlags(*pWorn) & nFlags))
            UnequipItem(j, true, false, false);
    }
}

// Settles the conflicts that come from template flags and weapon kinds rather than from slot
// masks. Both sides are checked: what the new item can't stand, and which worn items can't stand
// the new one.
void CHeroItems::RemoveConflictingEquipment(CEquipment* pObject)
{
    if (!pObject)
        return;
    // Taking items off below can remove the new object itself, which is still compared afterwards.
    CRef<CGeneric> hold;
    hold.Share(pObject);
    const uint32_t nFlags = TemplateFlags(*pObject);
    if ((nFlags & EQUIPMENT_NOT_WITH_TWO_WEAPONS) && GetWeaponByKey(HAND_0, true) && GetWeaponByKey(HAND_1, true))
        UnequipItem(HAND_1, true, false, false);
    if (nFlags & EQUIPMENT_NOT_WITH_LANCE) {
        // Hand 1 goes first. Taking off hand 0 promotes a fitting weapon from hand 1, so in the
        // reverse order a lance there could slip into hand 0 and stay.
        if (IsLance(GetWeaponByKey(HAND_1, true)))
            UnequipItem(HAND_1, true, false, false);
        if (IsLance(GetWeaponByKey(HAND_0, true)))
            UnequipItem(HAND_0, true, false, false);
    }
    if (IsLance(pObject))
        TakeOffWornWithFlags(pObject, EQUIPMENT_NOT_WITH_LANCE);
    // True only if the new object is one of two weapons now held; then worn items that refuse two
    // weapons come off.
    const bool bPairedWeapons = (pObject == GetWeaponByKey(HAND_0, true) && GetWeaponByKey(HAND_1, true)) ||
                                (pObject == GetWeaponByKey(HAND_1, true) && GetWeaponByKey(HAND_0, true));
    if (bPairedWeapons)
        TakeOffWornWithFlags(pObject, EQUIPMENT_NOT_WITH_TWO_WEAPONS);
}

// Decides anew whether the item in hand 1 is hidden. It has to run after a change to the worn
// items, since the flag depends on all of them. An empty hand 1 is never blocked.
void CHeroItems::UpdateHandBlock(bool bRebuild)
{
    bool bWanted = false;
    if (const CEquipment* pHand1 = GetEquipmentByKey(HAND_1, true)) {
        // A weapon in hand 1 that leaves hand 0 free is blocked while hand 0 holds no weapon.
        // Otherwise any worn item whose mask excludes hand 1 blocks it.
        bWanted = IsWeaponObject(pHand1) && !(GetEquipmentExclusionMask(pHand1->GetParamsId()) & HAND_0_BIT) &&
                  !GetWeaponByKey(HAND_0, true);
        for (int j = 0; j < HERO_EQUIPMENT_SLOTS && !bWanted; ++j) {
            const CEquipment* pWorn = GetEquipmentByKey(j, true);
            bWanted = pWorn && (GetEquipmentExclusionMask(pWorn->GetParamsId()) & HAND_1_BIT);
        }
    }
    const bool bBlocked = (m_Hero.GetUnitFlags() & UNIT_HAND1_BLOCKED) != 0;
    // Without a change no bit is marked, so repeated calls cause no needless rebuild.
    if (bWanted == bBlocked)
        return;
    m_Hero.SetUnitFlags(bWanted ? m_Hero.GetUnitFlags() | UNIT_HAND1_BLOCKED : m_Hero.GetUnitFlags() & ~UNIT_HAND1_BLOCKED);
    m_Hero.m_nChangedEquipMask |= HAND_1_BIT;
    if (bRebuild)
        RebuildChangedEquipment(0);
}

// Stores the worn item, then removes the object. bToSecond sends it to the end of the spares;
// otherwise it goes through AddEquipmentItem. An empty slot is left alone.
void CHeroItems::UnequipItem(int nSlot, bool bPromote, bool bRebuild, bool bToSecond)
{
    const CEquipment* pObject = GetEquipmentByKey(nSlot, true);
    if (!pObject)
        return;
    // A conjured weapon skips the storing and just disappears.
    if (!IsConjured(pObject)) {
        const uint32_t nTemplate = pObject->GetParamsId();
        const SEquipmentBlock block = pObject->GetBlock();
        if (bToSecond) {
            CInventoryItem& record = m_aEquipped[nSlot];
            CInventoryItem item;
            // The item keeps its entry id if it has one, so lookups by id still find it; otherwise
            // it takes the next new one. The record gives the id up, as one id must not name two
            // items.
            if (record.m_nEntryId > 0) {
                item.SetEquipment(nTemplate, block.m_abBytes.data(), record.m_nEntryId, record.m_nPosX, record.m_nPosY);
                record.m_nEntryId = 0;
            } else {
                item.SetEquipment(nTemplate, block.m_abBytes.data(), m_nNextEntryId++, 0, 0);
            }
            m_aSecondInventory.push_back(item);
        } else {
            AddEquipmentItem(nTemplate, block.m_abBytes.data(), nSlot);
        }
    }
    RemoveEquippedItem(nSlot, bPromote, bRebuild);
}

// Takes in one item and returns the id of the entry it ended in. It tries a matching magic slot,
// then the grid, then the ground, then the spares. A return of 0 means the item didn't reach the
// grid, not that it is lost. nSlot names the slot it came from, and a value outside the slots
// means none.
int32_t CHeroItems::AddEquipmentItem(uint32_t nTemplateId, const uint8_t* pBlock, int nSlot)
{
    // A spell card joins the same card already in a magic slot.
    if (IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CARD) && GetTemplateWord(nTemplateId, CARD_WORD_SPELL_KIND) != 0) {
        for (CMagicSlot& slot : m_Hero.GetMagicSlots()) {
            if (slot.m_arrCards.empty() || slot.m_arrCards[0].m_nTemplateId != nTemplateId)
                continue;
            CInventoryItem& card = slot.m_arrCards[0];
            ++card.m_nCount;
            RecomputeWeight();
            m_Hero.OnMagicSlotsChanged();
            m_Hero.SetUnitFlags(m_Hero.GetUnitFlags() | UNIT_GIVEN_CARD);
            return card.m_nEntryId;
        }
    }
    // The record of the slot counts only with a positive entry id; it then supplies the id and the
    // preferred grid place.
    CInventoryItem* pRecord = nSlot >= 0 && nSlot < HERO_EQUIPMENT_SLOTS && m_aEquipped[nSlot].m_nEntryId > 0
                                  ? &m_aEquipped[nSlot]
                                  : nullptr;
    SGridPlace place;
    const SGridItem gridItem = EquipmentGridItem(nTemplateId);
    if (!CanPlaceInInventoryAt(gridItem, pRecord ? pRecord->m_nPosX : 0, pRecord ? pRecord->m_nPosY : 0, place) &&
        !FindFreeGridPlace(gridItem, place)) {
        // An item that can neither enter the grid nor lie down (no level, no place, no dropped form) is
        // kept with the spare weapons rather than lost.
        if (!m_Hero.HasFlag(OBJECT_FLAG_LINKED) || !DropEquipment(nTemplateId, pBlock)) {
            CInventoryItem kept;
            kept.SetEquipment(nTemplateId, pBlock, pRecord ? pRecord->m_nEntryId : m_nNextEntryId++, 0, 0);
            if (pRecord)
                pRecord->m_nEntryId = 0;
            m_aSecondInventory.push_back(kept);
            RecomputeWeight();
        }
        return 0;
    }
    int32_t nEntryId = 0;
    if (pRecord) {
        nEntryId = pRecord->m_nEntryId;
        pRecord->m_nEntryId = 0;
    }
    // A negative target means free cells, so a new entry is made under the old id or a fresh one.
    // Otherwise the item joins the stack at that index and the stack's id is returned, so the
    // item's own id is no longer used.
    if (place.m_nTarget < 0) {
        if (nEntryId == 0)
            nEntryId = m_nNextEntryId++;
        CInventoryItem item;
        item.SetEquipment(nTemplateId, pBlock, nEntryId, static_cast<int16_t>(place.m_nX), static_cast<int16_t>(place.m_nY));
        m_aInventory.push_back(item);
    } else {
        CInventoryItem& stack = m_aInventory[static_cast<size_t>(place.m_nTarget)];
        ++stack.m_nCount;
        nEntryId = stack.m_nEntryId;
    }
    RecomputeWeight();
    return nEntryId;
}

// Removes the worn object without storing it, so callers must have saved or dropped the item
// before.
void CHeroItems::RemoveEquippedItem(int nSlot, bool bPromote, bool bRebuild)
{
    CEquipment* pObject = GetEquipmentByKey(nSlot, true);
    if (!pObject)
        return;
    const bool bWeapon = IsWeaponObject(pObject);
    m_Hero.RemoveItem(pObject);
    m_Hero.m_nChangedEquipMask |= 1u << nSlot;
    // When hand 0 loses its weapon, a hand 1 weapon that also fits hand 0 moves over.
    if (bPromote && bWeapon && nSlot == HAND_0) {
        CWeapon* pHand1 = GetWeaponByKey(HAND_1, true);
        if (pHand1 && (GetEquipmentSlotMask(pHand1->GetParamsId()) & HAND_0_BIT)) {
            m_Hero.MoveEquipmentToHand0();
            // The record moves with the weapon, so that its entry id and grid place still belong
            // to it.
            m_aEquipped[HAND_0] = m_aEquipped[HAND_1];
            m_Hero.m_nChangedEquipMask |= HAND_0_BIT | HAND_1_BIT;
        }
    }
    UpdateHandBlock(false);
    if (bRebuild)
        RebuildChangedEquipment(0);
}

// Rebuilds the slots in nMask together with those collected since the last call; 0 means just the
// collected ones.
void CHeroItems::RebuildChangedEquipment(uint32_t nMask)
{
    nMask |= m_Hero.m_nChangedEquipMask;
    // Cleared before the base call, so a bit set while that runs is kept for the next rebuild.
    m_Hero.m_nChangedEquipMask = 0;
    m_Hero.CUnit::RebuildChangedEquipment(nMask);
    RecomputeWeight();
}

// Takes off worn items whose requirements the hero no longer meets. It applies only with an online
// user number of 0 or more.
void CHeroItems::DropUnusableEquipment()
{
    if (m_Hero.m_nOnlineUser < 0)
        return;
    const SUnitStats& stats = m_Hero.GetStats();
    // Attributes 2, 1 and 3 against template words 11, 12 and 13.
    static constexpr int ATTRIBUTE_ORDER[3] = {2, 1, 3};
    const auto fails = [&](const CEquipment& worn) {
        const uint32_t nTemplate = worn.GetParamsId();
        for (int i = 0; i < 3; ++i) {
            const int nAttribute = ATTRIBUTE_ORDER[i];
            // An item may not satisfy its requirement with its own bonus. With an attribute of 30,
            // of which 5 come from the item, and a requirement of 28, 25 is compared and the item
            // comes off.
            const int32_t nOwn = worn.GetBlock().GetShort(ATTRIBUTE_MODIFIERS + 2 * nAttribute);
            if (stats.m_anAttributes[nAttribute] - nOwn < GetTemplateWord(nTemplate, EQUIPMENT_WORD_REQUIREMENTS + i))
                return true;
        }
        const int nOtherHand = worn.GetSlot() == HAND_1 ? HAND_0 : worn.GetSlot() == HAND_0 ? HAND_1 : -1;
        // Two held weapons need the permission of the rules. Without it the first one found comes
        // off, and the other passes this test on the next scan.
        if (nOtherHand >= 0 && IsWeaponObject(&worn) && GetWeaponByKey(nOtherHand, true) && !RulesCommand39(&m_Hero))
            return true;
        const int32_t nSchool = GetTemplateWord(nTemplate, EQUIPMENT_WORD_CLUB_SCHOOL);
        // A negative school means that the club asks for no skill.
        if (!IsClassIdOf(worn.GetClassId(), CLASS_ID_MAGIC_CLUB) || nSchool < 0)
            return false;
        const int nSkill = SKILL_FIRST_SCHOOL + nSchool;
        // A school beyond the skill table counts as skill 0.
        return (nSkill < SKILL_COUNT ? stats.m_anSkills[nSkill] : 0) < GetTemplateWord(nTemplate, EQUIPMENT_WORD_CLUB_SKILL);
    };
    // A take-off changes the carried objects: the scan starts again from the first.
    for (bool bTookOff = true; bTookOff;) {
        bTookOff = false;
        for (int i = 0; i < m_Hero.GetEquipmentCount() && !bTookOff; ++i) {
            const auto* pWorn = dynamic_cast<const CEquipment*>(m_Hero.GetItems()[static_cast<size_t>(i)].Get());
            if (pWorn && pWorn->GetSlot() < HERO_EQUIPMENT_SLOTS && fails(*pWorn)) {
                UnequipItem(pWorn->GetSlot(), true, true, false);
                bTookOff = true;
            }
        }
    }
}

// A template hero leaves no trace of what it drops.
void CHeroItems::MarkDroppedSomething()
{
    if (!(static_cast<uint32_t>(m_Hero.GetParamsWord(UNIT_WORD_CREATURE_FLAGS)) & HERO_KIND_NETWORK_PVP))
        m_Hero.SetUnitFlags(m_Hero.GetUnitFlags() | UNIT_DROPPED_SOMETHING);
}

// Searches outward in rings for a spot where an item can lie. place and nDirection are written
// only on success.
bool CHeroItems::FindDropPlace(bool bEnable, CSPoint3D& place, uint8_t& nDirection, bool bTeleportOnly) const
{
    CWorld* pLevel = m_Hero.GetLevel();
    if (!bEnable || !pLevel)
        return false;
    const CSPoint3D& origin = m_Hero.GetPosition();
    // For a hero of radius 64 the first ring is at 96, or at 80 for a teleport. The limit itself
    // is not tried.
    const int nFirst = m_Hero.GetRadius() + 16 + (bTeleportOnly ? 0 : 16);
    for (int r = nFirst; r < DROP_RING_LIMIT; r += DROP_RING_STEP) {
        // About one direction per 32 units of the ring's circumference: at 96 there are 96 * 6282
        // / 32000 = 18.
        const int n = r * 6282 / 32000;
        // Facing first, then one step to either side, the plus side first.
        for (int k = 0; k < n; ++k) {
            // A full turn is 256. With 18 directions the offsets run 0, 14, -14, 28 and so on up
            // to 128, and the cast to 8 bits wraps the sum around.
            const int nOffset = (k + 1) / 2 * (k % 2 ? 1 : -1) * 256 / n;
            const auto nDir = static_cast<uint8_t>(m_Hero.GetYaw() + nOffset);
            CSPoint3D at = origin;
            AddVectorInDirection(at, nDir, r);
            ClampPointToLevel(at, *pLevel);
            // The cheaper refusals come before the object search: the spot must be free for
            // landing, within the height limits and in clear line from the hero.
            if (!IsPlaceFreeForLanding(*pLevel, at.x, at.y, DROP_ITEM_RADIUS, &m_Hero) ||
                !CheckGroundHeightDiff(at.x, m_Hero, at.y, DROP_HEIGHT_BELOW, DROP_HEIGHT_ABOVE) ||
                !IsLineClearToPoint(at.y, at.x, m_Hero, nullptr))
                continue;
            SItemNear near{at, bTeleportOnly, false};
            VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, DROP_ITEM_SPACING), false,
                                &IsDroppedItemNear, &near);
            if (near.bFound)
                continue;
            int bInWater = 0;
            // The height is taken only for the chosen spot, since the tests above don't use it.
            at.z = pLevel->GetSurfaceHeight(at.x, at.y, bInWater);
            place = at;
            nDirection = nDir;
            return true;
        }
    }
    return false;
}

// Lays a copy of the item on the ground and returns null if it has no dropped form or if no place
// or object could be had. The original is untouched, so the caller has to remove it, and only
// after a non-null result.
CEquipmentArtefact* CHeroItems::DropEquipment(uint32_t nTemplateId, const uint8_t* pBlock)
{
    const auto nDropped = static_cast<uint32_t>(GetTemplateWord(nTemplateId, PARAMS_WORD_EQUIPMENT_ARTEFACT));
    CSPoint3D place{};
    uint8_t nDirection = 0;
    if (!nDropped || !m_Hero.GetLevel() || !FindDropPlace(true, place, nDirection, false))
        return nullptr;
    auto* pArtefact = dynamic_cast<CEquipmentArtefact*>(
        LayItemOnGround(*m_Hero.GetLevel(), place, nDirection, {nTemplateId, nDropped, pBlock, nullptr}));
    if (!pArtefact)
        return nullptr;
    MarkDroppedSomething();
    return pArtefact;
}

// Drops a spare or a worn item. If the drop fails, the item stays where it is.
void CHeroItems::DropItemAtPosition(int nPosition)
{
    if (nPosition == HERO_SPARE_POSITION || nPosition == HERO_SPARE_POSITION + 1) {
        const auto nSpare = static_cast<size_t>(nPosition - HERO_SPARE_POSITION);
        if (nSpare >= m_aSecondInventory.size() || m_aSecondInventory[nSpare].m_nKind != ITEM_KIND_EQUIPMENT)
            return;
        const CInventoryItem& spare = m_aSecondInventory[nSpare];
        if (DropEquipment(spare.m_nTemplateId, spare.GetEquipmentBlock()))
            RemoveGoneSpare(nSpare);
        return;
    }
    if (nPosition < 0 || nPosition >= HERO_EQUIPMENT_SLOTS)
        return;
    const CEquipment* pObject = GetEquipmentByKey(nPosition, true);
    // An item without a dropped form can't be dropped, and this goes for a conjured weapon too.
    if (!pObject || !pObject->GetParamsWord(PARAMS_WORD_EQUIPMENT_ARTEFACT))
        return;
    // A conjured weapon vanishes without leaving an artefact.
    if (!IsConjured(pObject) && !DropEquipment(pObject->GetParamsId(), pObject->GetBlock().m_abBytes.data()))
        return;
    // Cleared before the removal, which may copy the hand 1 record into this one.
    if (m_aEquipped[nPosition].m_nEntryId > 0)
        m_aEquipped[nPosition].m_nEntryId = 0;
    RemoveEquippedItem(nPosition, true, true);
    // DropEquipment has already marked a real drop; this covers the conjured weapon, which doesn't
    // pass through it.
    MarkDroppedSomething();
}

void CHeroItems::RemoveGoneSpare(size_t nSpare)
{
    m_aSecondInventory.erase(m_aSecondInventory.begin() + static_cast<std::ptrdiff_t>(nSpare));
    RecomputeWeight();
    MarkDroppedSomething();
}

// Moves a worn weapon into the spares at the given place or, if the array is shorter, at its end.
// Conjured weapons and templates not allowed as spares stay in hand.
void CHeroItems::MoveSlotToSpare(int nSlot, int nSpare)
{
    const CEquipment* pObject = GetEquipmentByKey(nSlot, true);
    if (!pObject || IsConjured(pObject) || !IsSpareWeaponTemplate(pObject->GetParamsId()))
        return;
    CInventoryItem& record = m_aEquipped[nSlot];
    CInventoryItem item;
    item.SetEquipment(pObject->GetParamsId(), pObject->GetBlock().m_abBytes.data(),
                      record.m_nEntryId > 0 ? record.m_nEntryId : m_nNextEntryId++, record.m_nPosX, record.m_nPosY);
    // The id now belongs to the spare. It is cleared before RemoveEquippedItem, which may put the
    // record of a promoted weapon here.
    record.m_nEntryId = 0;
    const auto nAt = std::min<size_t>(static_cast<size_t>(nSpare), m_aSecondInventory.size());
    m_aSecondInventory.insert(m_aSecondInventory.begin() + static_cast<std::ptrdiff_t>(nAt), item);
    // The array holds two: the weapon pushed out goes to the grid, or down when the grid is full.
    if (m_aSecondInventory.size() > 2) {
        // With spares A and B and X inserted at 0 the array is X, A, B, so B is pushed out.
        // Inserting at 1 gives A, X, B and pushes out B as well.
        const CInventoryItem& pushed = m_aSecondInventory[2];
        if (!MoveSpareToGrid(2, pushed.m_nPosX, pushed.m_nPosY) && m_Hero.HasFlag(OBJECT_FLAG_LINKED) &&
            DropEquipment(pushed.m_nTemplateId, pushed.GetEquipmentBlock()))
            m_aSecondInventory.erase(m_aSecondInventory.begin() + 2);
    }
    RemoveEquippedItem(nSlot, true, true);
}

// Handles moves from a slot to a spare position and from a spare to a slot; other pairs do nothing
// unless joining succeeds. With bJoin, joining the two items is tried first and ends the move when
// it works.
void CHeroItems::MovePosition(int nFrom, int nTo, bool bJoin, bool bDisplacedToSpares)
{
    if (nFrom == nTo || (bJoin && JoinPositions(nTo, nFrom)))
        return;
    const bool bFromSlot = nFrom >= 0 && nFrom < HERO_EQUIPMENT_SLOTS;
    const bool bToSlot = nTo >= 0 && nTo < HERO_EQUIPMENT_SLOTS;
    const bool bFromSpare = nFrom == HERO_SPARE_POSITION || nFrom == HERO_SPARE_POSITION + 1;
    const bool bToSpare = nTo == HERO_SPARE_POSITION || nTo == HERO_SPARE_POSITION + 1;
    if (bFromSlot && bToSpare) {
        MoveSlotToSpare(nFrom, nTo - HERO_SPARE_POSITION);
        return;
    }
    const auto nSpare = static_cast<size_t>(nFrom - HERO_SPARE_POSITION);
    if (!bFromSpare || !bToSlot || nSpare >= m_aSecondInventory.size())
        return;
    const CInventoryItem& spare = m_aSecondInventory[nSpare];
    // A spare was stored without a check of its requirements, so they are tested before it is
    // worn.
    if (spare.m_nKind == ITEM_KIND_EQUIPMENT && MeetsItemRequirements(spare.m_nTemplateId, m_Hero, spare.GetEquipmentBlock()))
        EquipItem(true, static_cast<int>(nSpare), nTo, bDisplacedToSpares);
}

// Turns the ring formed by the weapon in hand 0 and the spares by one step. An empty spare array
// leaves everything as it is.
void CHeroItems::CycleWeaponRing(bool bNext)
{
    if (m_aSecondInventory.empty())
        return;
    const bool bHeld = GetEquipmentByKey(HAND_0, true) != nullptr;
    if (bNext) {
        // With A held and spares B and C, B comes to hand and A joins the end: C, A. An empty hand
        // displaces nothing, so the spares just get shorter.
        MovePosition(HERO_SPARE_POSITION, HAND_0, false, bHeld);
    } else {
        // The weapon held goes to the end; when it ends up last again it belongs at the front instead.
        const int32_t nHeldEntry = m_aEquipped[HAND_0].m_nEntryId;
        MovePosition(HERO_SPARE_POSITION + static_cast<int>(m_aSecondInventory.size()) - 1, HAND_0, false, bHeld);
        // With A held and spares B and C, C comes to hand and the spares read B, A. Moving A to
        // the front gives A, B, so that a step forward brings A back. The id comparison skips this
        // when the exchange didn't happen.
        if (bHeld && !m_aSecondInventory.empty() && m_aSecondInventory.back().m_nEntryId == nHeldEntry) {
            m_aSecondInventory.insert(m_aSecondInventory.begin(), m_aSecondInventory.back());
            m_aSecondInventory.pop_back();
        }
    }
    const CEquipment* pHand0 = GetEquipmentByKey(HAND_0, true);
    // The item last put in hand 1 returns if the new weapon leaves that hand free. While it is
    // still worn, the inventory search doesn't find it and nothing happens.
    if (!pHand0 || (GetEquipmentExclusionMask(pHand0->GetParamsId()) & HAND_1_BIT) || m_Hero.m_nRingWeaponTemplate <= 0)
        return;
    const int nIndex = FindInventoryEntry(m_Hero.m_nRingWeaponTemplate);
    if (CanEquipEntry(nIndex))
        EquipItem(false, nIndex, HAND_1, false);
}

// Takes a worn item or a spare back to the grid. A positive nJoinEntryId asks to merge it into
// that entry; x and y are the wanted cell, and negative values leave a worn item its remembered
// place.
void CHeroItems::UnequipToGrid(int nPosition, int x, int y, int32_t nJoinEntryId)
{
    const int nJoinTarget = nJoinEntryId > 0 ? FindInventoryEntry(nJoinEntryId) : -1;
    const auto canJoin = [&](uint32_t nTemplate, const uint8_t* pBlock) {
        return nJoinTarget >= 0 && CanJoinItems(nTemplate, m_aInventory[static_cast<size_t>(nJoinTarget)].m_nTemplateId,
                                                pBlock, nullptr, m_aInventory[static_cast<size_t>(nJoinTarget)].GetEquipmentBlock());
    };
    if (nPosition >= 0 && nPosition < HERO_EQUIPMENT_SLOTS) {
        CInventoryItem& record = m_aEquipped[nPosition];
        // Taking off the remembered hand 1 item here cancels the memory, or CycleWeaponRing would
        // put it back on.
        if (nPosition == HAND_1 && m_Hero.m_nRingWeaponTemplate > 0 && m_Hero.m_nRingWeaponTemplate == record.m_nEntryId)
            m_Hero.m_nRingWeaponTemplate = 0;
        const CEquipment* pObject = GetEquipmentByKey(nPosition, true);
        if (pObject && !IsConjured(pObject) && canJoin(pObject->GetParamsId(), pObject->GetBlock().m_abBytes.data())) {
            // Once the two items can join, this path ends here: if the join fails, the item stays
            // worn instead of going to the grid.
            if (JoinIntoEntry(pObject->GetParamsId(), pObject->GetBlock().m_abBytes.data(), nullptr, nJoinEntryId)) {
                RemoveEquippedItem(nPosition, true, true);
                RecomputeWeight();
            }
            return;
        }
        // The wanted cell goes into the record because AddEquipmentItem reads its preferred place
        // from there.
        if (x >= 0 && y >= 0 && pObject && record.m_nEntryId >= 0) {
            record.m_nPosX = static_cast<int16_t>(x);
            record.m_nPosY = static_cast<int16_t>(y);
        }
        UnequipItem(nPosition, true, true, false);
        return;
    }
    const auto nSpare = static_cast<size_t>(nPosition - HERO_SPARE_POSITION);
    // The range test comes before the array access, since a position below the spares would wrap
    // to a huge index.
    if (nPosition < HERO_SPARE_POSITION || nSpare >= m_aSecondInventory.size() || m_aSecondInventory[nSpare].m_nTemplateId == 0)
        return;
    const CInventoryItem& spare = m_aSecondInventory[nSpare];
    if (canJoin(spare.m_nTemplateId, spare.GetEquipmentBlock())) {
        if (JoinIntoEntry(spare.m_nTemplateId, spare.GetEquipmentBlock(), nullptr, nJoinEntryId)) {
            m_aSecondInventory.erase(m_aSecondInventory.begin() + static_cast<std::ptrdiff_t>(nSpare));
            RecomputeWeight();
        }
        return;
    }
    // With no room in the grid, the spare is dropped if the hero is in a level.
    if (!MoveSpareToGrid(static_cast<int>(nSpare), x, y) && m_Hero.HasFlag(OBJECT_FLAG_LINKED))
        DropItemAtPosition(nPosition);
    RecomputeWeight();
}

// Acts on an inventory entry by its kind: cards go to a magic slot, equipment is joined or worn,
// and potions, formulas and teleports are used up. bAll extends the use to the whole stack.
void CHeroItems::UseEntry(int32_t nEntryId, int nPosition, bool bJoin, bool bAll)
{
    const int nIndex = FindInventoryEntry(nEntryId);
    if (nIndex < 0)
        return;
    const CInventoryItem& item = m_aInventory[static_cast<size_t>(nIndex)];
    if (!CanUseInventoryEntry(item, m_Hero, true, false)) {
        // An enhancement is never used by itself, but it may still be applied to the item at the position.
        if (item.m_nKind == ITEM_KIND_SPECIAL && nPosition >= 0 && bJoin)
            JoinEntryIntoPosition(nIndex, nPosition, bAll);
        return;
    }
    // A magic card goes into the magic slot the position names.
    if (item.IsMagicCard()) {
        PlaceCardFromInventory(nPosition, nIndex, bAll);
        return;
    }
    if (item.m_nKind == ITEM_KIND_EQUIPMENT) {
        // Joining needs a position and bJoin. If it isn't asked for or doesn't succeed, the item
        // is worn instead.
        if (nPosition < 0 || !bJoin || !JoinEntryIntoPosition(nIndex, nPosition, bAll))
            EquipItem(false, nIndex, nPosition, false);
        return;
    }
    // Kind and count are copied out now, because the loop changes the array that item refers to.
    const uint8_t nKind = item.m_nKind;
    const int nPieces = bAll ? item.m_nCount : 1;
    for (int i = 0; i < nPieces; ++i) {
        // Searched anew for each piece, as using one may shift the array or remove the entry,
        // which ends the loop.
        const int nAt = FindInventoryEntry(nEntryId);
        if (nAt < 0)
            break;
        // A kind without a use of its own gives false and stops at once. A refused piece isn't
        // removed, and the rest of the stack stays too.
        const bool bUsed = nKind == ITEM_KIND_POTION    ? UseInventoryPotion(m_Hero, nAt)
                           : nKind == ITEM_KIND_FORMULA   ? LearnAlchemyFormula(m_Hero, nAt)
                           : nKind == ITEM_KIND_TELEPORT ? PlaceTeleportItem(nAt)
                                                          : false;
        if (!bUsed)
            break;
        RemoveOneItem(m_aInventory, FindInventoryEntry(nEntryId));
    }
    RecomputeWeight();
}

// Entering the mode stores a non-weapon item from hand 1 in the inventory; leaving it brings the
// item back and restores the drawn weapons or the sneaking.
void CHero::SetFreeHandMode(bool bOn)
{
    if (bOn) {
        // Saved before the base call, so that a change it makes to either state isn't what gets
        // restored.
        m_bFreeHandDrawn = (GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
        m_bFreeHandSneaking = IsSneaking();
    }
    CUnit::SetFreeHandMode(bOn);
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
    if (bOn) {
        const CEquipment* pHand1 = m_Items.GetEquipmentByKey(1, true);
        if (pHand1 && !IsClassIdOf(pHand1->GetClassId(), CLASS_ID_WEAPON)) {
            // The id has to be read first, since storing the item clears it in the record.
            m_nFreeHandEntry = m_Items.m_aEquipped[1].m_nEntryId;
            m_Items.UnequipToGrid(1, -1, -1, 0);
        }
    } else {
        RestoreFreeHandItem();
        // Drawn weapons take precedence, and sneaking returns only if none are redrawn.
        if (m_bFreeHandDrawn && GetWeaponByKey(0))
            RedrawWeapons();
        else if (m_bFreeHandSneaking)
            SetSneaking(true);
    }
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_FREE_HAND);
}

void CHero::RestoreFreeHandItem()
{
    // The item comes back beside a hand-0 item that leaves hand 1 free.
    const CEquipment* pHand0 = m_Items.GetEquipmentByKey(0, true);
    // Without a hand 0 item, or with one that excludes hand 1, the item stays in the inventory. A
    // saved id of 0 or less means that nothing was put away.
    if (!pHand0 || (GetEquipmentExclusionMask(pHand0->GetParamsId()) & (1u << 1)) || m_nFreeHandEntry <= 0)
        return;
    const int nIndex = m_Items.FindInventoryEntry(m_nFreeHandEntry);
    if (nIndex >= 0 && m_Items.CanEquipEntry(nIndex))
        m_Items.EquipItem(false, nIndex, 1, false);
}
