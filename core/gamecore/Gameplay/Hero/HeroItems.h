#pragma once
// The hero's items: money, the main inventory on its grid with the entry id counter, the second item
// array (the two spare weapon entries), the records of the equipment slots, the alchemy pot with its
// values, the learnt formulas and the working one, the money spent and earned in the current shop visit,
// and the cached weight of everything carried. The hero owns one as a member; every item operation of the
// hero goes through it, and the hero's stored form writes its fields at their own places.
//
// Items are named by entry id (from the counter, never reused), never by index. Money never goes below 0
// and additions saturate. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Gameplay/Hero/InventoryGrid.h"

class CEquipment;
class CEquipmentArtefact;
class CHero;
struct CMagicSlot;
class CShopUnit;
class CUnit;
class CStoreable;
class CWeapon;
struct CSPoint3D;
struct SUnitCreateParams;

constexpr int HERO_EQUIPMENT_SLOTS = 13;
constexpr int HERO_POT_SLOTS = 6;
constexpr int HERO_MAGIC_SLOTS = 3;
// Item positions: the equipment slots, then the two second-array entries.
constexpr int HERO_ITEM_POSITIONS = HERO_EQUIPMENT_SLOTS + 2;
// Exclusion masks name slots 0..11 only.
constexpr uint32_t EXCLUDABLE_SLOTS = 0xFFF;
// Card template words: the spell kind (0: a booster), the school (negative: any) and the skill it needs.
constexpr int CARD_WORD_SPELL_KIND = 22;
constexpr int CARD_WORD_SCHOOL = 24;
constexpr int CARD_WORD_SKILL = 25;
// The hero's skills: the first school skill, and how many there are.
constexpr int SKILL_FIRST_SCHOOL = 17;
constexpr int SKILL_COUNT = 40;
// Hero params word holding the inventory grid size list (width, height); 10 by 10 without it.
constexpr int HERO_WORD_GRID_SIZE = 65;
constexpr int HERO_DEFAULT_GRID_SIZE = 10;
// The inventory grid of a hero template: its grid size list, else 10 by 10.
void GetTemplateGridSize(uint32_t nTemplateId, int& nWidth, int& nHeight);
// What a hero or its snapshot carries besides its equipment weighs: both item arrays, the magic slots'
// cards and boosters and the alchemy pot.
int64_t GetCarriedArraysWeight(const CInventoryItems& arrMain, const CInventoryItems& arrSecond,
                               const std::vector<CMagicSlot>& arrSlots, const CInventoryItem (&aPot)[HERO_POT_SLOTS]);
// The first spare weapon position (the second item array's entry 0); -1 lets the item choose its slot.
constexpr int HERO_SPARE_POSITION = HERO_EQUIPMENT_SLOTS;
constexpr int HERO_AUTOMATIC_POSITION = -1;
// Unit flags: the hand-1 item does not count as held (the hand-1 block); the hero put something down.
constexpr uint32_t UNIT_HAND1_BLOCKED = 0x1000000;
constexpr uint32_t UNIT_DROPPED_SOMETHING = 0x2000000;

// Why an item may not move into the hero's inventory.
struct STakeRefusal {
    bool m_bNotEnoughMoney = false;
    bool m_bOverWeight = false;
    bool m_bNoRoom = false;
    bool Any() const { return m_bNotEnoughMoney || m_bOverWeight || m_bNoRoom; }
};

// Where taken pieces go besides the grid: with m_bToPosition straight onto the hero at an item position
// (0..14) or magic slot (a card), else at a packed grid place. A positive join target names the main entry
// a piece joins into; with m_bToPosition any non-zero value joins it into the item at the position.
struct STakeTarget {
    int32_t m_nJoinTarget = 0;
    bool m_bToPosition = false;
};

// What a storage object offers for one source reference (see CanTakeItemFromObject).
// An offer order: the template (gold offers an amount), the item position or magic slot row, the card
// kind (1 a spell, 2 a booster) of a card from a slot, the from-slots flag, the entry id or the amount of
// gold, and the whole-stack flag.
struct STradeOfferStep {
    uint32_t nTemplate = 0;
    int32_t nPosition = 0;
    int32_t nCardKind = 0;
    bool bFromSlots = false;
    int32_t nEntryOrAmount = 0;
    bool bAll = false;
};

struct STakeOffer {
    int m_nSourceIndex = -1;
    int32_t m_nAvailable = 0;
    CInventoryItem m_Item;
    int32_t m_nPrice = 0;
    int32_t m_nGoldAmount = -1;
    SGridPlace m_Place;
    STakeRefusal m_Refusal;
};

class CHeroItems {
public:
    explicit CHeroItems(CHero& hero) : m_Hero(hero) {}
    CHeroItems(const CHeroItems&) = delete;
    CHeroItems& operator=(const CHeroItems&) = delete;

    // ---- lookups: an index or -1; the first match in array order ----
    int FindInventoryEntry(int32_t nEntryId) const;
    int FindInventoryItemById(uint32_t nTemplateId) const;
    int FindStackableInventoryItem(uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock) const;
    int FindSecondInventoryEntry(int32_t nEntryId) const;
    int FindSecondArrayItemById(uint32_t nTemplateId) const;
    // Pieces of all stackable main entries; nFirstEntryId gets the first one's entry id (-1 for none).
    // The first card of the template in the magic slots (each slot's main cards, then its boosters):
    // true with its slot, its index in that list and whether it is a booster; else -1, -1 and false.
    bool FindMagicCard(uint32_t nTemplateId, int& nSlot, int& nIndex, bool& bBooster) const;
    int CountStackableItems(uint32_t nTemplateId, int32_t nStackKey, const uint8_t* pBlock, int32_t& nFirstEntryId) const;

    // ---- weight ----
    // Both inventories, the magic slots' cards, the alchemy pot and the equipment the hero carries.
    int32_t ComputeTotalWeight() const;
    int32_t GetTotalWeight() const { return m_nTotalWeight; }
    void SetTotalWeight(int32_t nWeight) { m_nTotalWeight = nWeight; }
    // Refreshes the cached weight, then the hero's statistics.
    void RecomputeWeight();

    // ---- the inventory grid ----
    void GetGridSize(int& nWidth, int& nHeight) const;
    bool CanPlaceInInventoryAt(const SGridItem& item, int x, int y, SGridPlace& place) const;
    bool FindFreeGridPlace(const SGridItem& item, SGridPlace& place) const;
    // Moves all or one piece of the entry; the weight is refreshed when it moved.
    int MoveInventoryItem(int32_t nEntryId, int x, int y, bool bAll);
    // Packs the main inventory anew; the weight is refreshed when every item found a place.
    int ArrangeInventory();

    // ---- money ----
    // Adds (or with a negative amount takes) money; never below 0, never above the 32-bit maximum.
    void AddMoney(int64_t nAmount);
    // Up to nAmount of the money held lies down near the hero as one gold object; nothing for a negative
    // amount, without money or without a place.
    void DropMoney(int32_t nAmount);

    // ---- taking from and storing in shops, containers and units (HeroStorage.cpp) ----
    // Finds the source item and tells whether the hero may take one piece now (see STakeOffer).
    bool CanTakeItemFromObject(CStoreable* pObject, int32_t nSourceRef, int32_t nPlace, STakeOffer& offer) const;
    // Takes one or all pieces into the inventory (at the packed place, -1 anywhere; the item position with
    // a target's m_bToPosition); the entry id of the last new entry, 0 when none; bGold tells whether gold
    // was taken. A piece that cannot be joined or put on as asked stays with the source.
    int32_t TakeItemFromObject(int32_t nPlace, CStoreable* pObject, int32_t nSourceRef, bool bAll, bool& bGold,
                               const STakeTarget& target = {});
    // A piece just taken is used at the position (a card: magic slot 0..2; equipment: 0..14; anything else
    // where it belongs). True when the entry left the inventory; else one piece of it is taken away again.
    bool EquipTakenEntry(int nPosition, int32_t nEntryId);
    // Takes everything that fits, item by item, until the first refusal of each entry.
    void TakeAllFromObject(CStoreable* pObject);
    // Whether the hero may take the piece a dead unit wears in the place (its dropped form exists, it is
    // not the unit's built-in weapon, and weight and room allow it).
    bool CanTakeWornPiece(const CUnit& unit, int nPlace) const;
    // Takes that piece into the inventory, and off the unit; the new entry's id, 0 when nothing moved.
    int32_t TakeWornPiece(CUnit& unit, int nPlace);
    // One piece of the item goes into the object (a shop pays for it); the caller takes it off the hero.
    bool StoreItemInObject(const CInventoryItem& item, CStoreable* pObject);
    // One or all pieces of a main entry go into the object, stopping at the first refusal.
    void StoreEntryInObject(int32_t nEntryId, CStoreable* pObject, bool bAll);
    // The item at an item position goes into the object: a worn item (not a conjured weapon) leaves its
    // slot, a spare weapon its array.
    void StorePositionInObject(CStoreable* pObject, int nPosition);
    // One or all pieces of a magic slot's spell card (or of its booster with the entry id) go into the
    // object, stopping at the first refusal.
    void StoreCardInObject(int nSlot, CStoreable* pObject, bool bBooster, int32_t nEntryId, bool bAll);
    // A main entry by its id, else a card of the magic slot the position names (card kind 1 a spell, 2 a
    // booster), else the item at the position.
    void StoreInObject(CStoreable* pObject, int32_t nEntryId, int nPosition, int nCardKind, bool bAll);
    // The hero opens a shop (a trade the rules allow, or a forced one), a container, or a dead unit's loot;
    // bOpening tells a container that has begun to open but is not open yet.
    bool OpenStorage(CStoreable* pObject, bool bForce, bool& bOpening);
    // The exchange ends: a shop hears what was spent and earned in this visit; both tallies return to 0.
    void CloseStorage(CStoreable* pObject);

    int32_t m_nMoney = 0;
    CInventoryItems m_aInventory;
    int32_t m_nNextEntryId = 1;
    CInventoryItems m_aSecondInventory;
    CInventoryItem m_aEquipped[HERO_EQUIPMENT_SLOTS];
    CInventoryItem m_aAlchemyPot[HERO_POT_SLOTS];
    CAlchemyFormulas m_aFormulas;
    // Money spent buying and earned selling in the current shop visit.
    int32_t m_nMoneyTallyA = 0;
    int32_t m_nMoneyTallyB = 0;
    int32_t m_anPotValues[HERO_POT_SLOTS] = {};
    CAlchemyFormula m_CurrentFormula;
    int32_t m_nSelectedFormula = -1;

    // ---- equipment (HeroEquipment.cpp) ----
    // Equipment objects are carried by the hero in slots 0..12; m_aEquipped keeps, per slot, the entry id
    // and grid place the item had in the inventory, handed back when it returns. No requirement is tested
    // here: callers ask CanEquipEntry or MeetsItemRequirements first.
    // Puts entry nIndex of the main (or, bFromSecond, the second) array into the item position (a slot,
    // a spare position, or automatic); what it displaces goes to the spare weapons with bDisplacedToSecond.
    void EquipItem(bool bFromSecond, int nIndex, int nPosition, bool bDisplacedToSecond);
    // A new equipment object of the template and block in the slot, taking off what is there and what
    // it excludes or conflicts with.
    void PutEquipmentIntoSlot(uint32_t nTemplateId, const uint8_t* pBlock, int nSlot, bool bDisplacedToSecond);
    // Takes off what cannot be worn with the object just put on (lances, a second weapon).
    void RemoveConflictingEquipment(CEquipment* pObject);
    // Sets or clears the hand-1 block as the hands now require.
    void UpdateHandBlock(bool bRebuild);
    // The slot's item goes back into the main inventory (or, bToSecond, the spare weapons); a conjured
    // weapon just vanishes.
    void UnequipItem(int nSlot, bool bPromote, bool bRebuild, bool bToSecond);
    // One equipment item into the inventory (at the slot's remembered place and with its remembered entry
    // id when nSlot names one); a spell card raises the count of the same card in a magic slot. The entry
    // id that holds it; 0 when it did not fit (a hero in a level then drops it).
    int32_t AddEquipmentItem(uint32_t nTemplateId, const uint8_t* pBlock, int nSlot);
    // The slot's object leaves the hero; with bPromote a weapon leaving hand 0 is replaced by a hand-1
    // weapon that may go there.
    void RemoveEquippedItem(int nSlot, bool bPromote, bool bRebuild);
    // Puts the item at the position (a slot or a spare position) into the world near the hero.
    void DropItemAtPosition(int nPosition);
    // Entry nIndex of the main inventory is equipment whose requirements the hero meets.
    bool CanEquipEntry(int nIndex) const;
    // Takes off, in one call, every piece whose attribute or skill requirements the hero no longer meets.
    void DropUnusableEquipment();
    // The slots of the mask (and those changed before) are shown anew; the weight and statistics refreshed.
    void RebuildChangedEquipment(uint32_t nMask);
    // The slot's item; with the hand-1 block set, none for hand 1 unless bIgnoreBlock.
    CEquipment* GetEquipmentByKey(int nKey, bool bIgnoreBlock) const;
    CWeapon* GetWeaponByKey(int nKey, bool bIgnoreBlock) const;
    bool IsHandBlocked(int nKey) const;
    // The equipment lies down near the hero as an equipment artefact (returned, held by its level); null
    // when its template has no dropped form or no place is found.
    CEquipmentArtefact* DropEquipment(uint32_t nTemplateId, const uint8_t* pBlock);
    // A free place on rings around the hero, facing first, then alternating to either side; false when
    // bEnable is false or the hero is in no level.
    bool FindDropPlace(bool bEnable, CSPoint3D& place, uint8_t& nDirection, bool bTeleportOnly) const;
    // Notes that the hero put something down (unless it is a template hero).
    void MarkDroppedSomething();
    // Moves the item between two positions: with bJoin a join is tried first; a slot's spare weapon goes to
    // the spare positions, a spare weapon whose requirements the hero meets goes into a slot (what it
    // displaces going to the end of the spare weapons with bDisplacedToSpares).
    void MovePosition(int nFrom, int nTo, bool bJoin, bool bDisplacedToSpares = false);
    // The next (or previous) spare weapon takes hand 0, the weapon held going to the spares' end; a
    // one-handed weapon then gets back the hand-1 item it once displaced.
    void CycleWeaponRing(bool bNext);
    // The item at the position goes into the inventory: joined into the entry nJoinEntryId when the rules
    // allow, else at (x, y) when it fits there, else anywhere it fits.
    void UnequipToGrid(int nPosition, int x, int y, int32_t nJoinEntryId);
    // The main entry is used: equipment joined into the position (bJoin) or put on, a potion drunk, a
    // formula learnt; one piece, or with bAll each piece until one is refused.
    void UseEntry(int32_t nEntryId, int nPosition, bool bJoin, bool bAll);

    // ---- taking from the world, giving and dropping (HeroInventory.cpp) ----
    // Whether the hero may take the world object now: a takeable artefact, an unarmed trap or the hero's
    // own carried teleport, alive on the hero's level, within the carrying capacity and with room on the
    // grid (gold needs neither). bOverLimit tells a weight or room refusal, which bForce overrides.
    bool CanPickUpObject(const CStoreable* pObject, bool bForce, bool& bOverLimit) const;
    // Takes the object into the inventory (equipment then put on where a slot is free, gold into the
    // money) and removes it from its level.
    void PickUpObject(CStoreable* pObject);
    // Gives the item a description names (an artefact, trap or carried teleport, or equipment through its
    // artefact with its block generated): into the inventory, gold into the money; without room or over
    // the capacity it lies down beside the hero when bDropIfNoRoom and the hero is in a level, the object
    // returned in dropped. nEntryId is the entry that got it, else 0. True when the hero got the item or
    // it was dropped.
    bool AddItemFromRecord(const SUnitCreateParams& record, bool bDropIfNoRoom, int32_t& nEntryId,
                           CRef<CStoreable>& dropped);
    // Puts the main entry on in the lowest free slot of its mask when nothing worn excludes that slot or
    // is excluded by the item; not magic cards, not when the hero may not wear it.
    bool AutoEquipEntry(int32_t nEntryId);
    // Whether the hero has an item of the template: 1 in the main inventory or the second array; else, with
    // bAlso, 2 for such a card in a magic slot (a magic card) or such an equipment object carried; else 0.
    int HasItemOfTemplate(uint32_t nTemplateId, bool bAlso) const;
    // How many items of the template the hero has: the pieces of its main entries and one for each spare
    // weapon; with bAlso also the pieces of such cards in the magic slots (a magic card) or the equipment
    // objects of the template it carries.
    int CountItemsOfTemplate(uint32_t nTemplateId, bool bAlso) const;
    // Takes up to nCount items of the template off the hero (laid down with bDrop): pieces of main entries
    // first, then spare weapons; then, with bAlso, cards back from the magic slots into the inventory or
    // carried equipment objects, stopping at the first miss or at the first piece that cannot be laid
    // down. Bit 0: the inventory or the spare weapons gave; bit 1: a magic slot or the carried equipment did.
    int RemoveItemsOfTemplate(uint32_t nTemplateId, bool bDrop, bool bAlso, int nCount);
    // Takes nCount pieces off the main entry: removed, or with bDrop laid down one by one.
    void RemoveInventoryItems(int nIndex, int nCount, bool bDrop);
    // Removes (or with bDrop lays down) the spare weapon at the index.
    void RemoveSecondArrayEntry(int nIndex, bool bDrop);
    // The carried equipment object at the index leaves its slot for good, or with bDrop lies down.
    void RemoveCarriedEquipment(int nIndex, bool bDrop);
    // A plain object of the template, or the world form of a potion, special, custom or trap item, at a
    // drop place beside the hero; null when none is made or no place is found.
    CStoreable* DropTemplateObject(uint32_t nTemplateId);
    CStoreable* DropItemObject(const CInventoryItem& item);
    // One or all pieces of a main entry lie down, each taking one piece off; stops at the first failure.
    // The last object made, null when the first failed.
    CStoreable* DropEquipmentEntry(int nIndex, bool bAll);
    CStoreable* DropInventoryEntry(int nIndex, bool bAll);
    // The main entry with the id lies down, equipment or the kinds with a world form.
    void DropEntry(int32_t nEntryId, bool bAll);
    // The carried teleport of the main entry stands up close beside the hero, owned by the hero's player;
    // the entry stays for the caller to take off. False when the entry is no teleport or no place is found.
    bool PlaceTeleportItem(int nIndex);
    // A brewed item shows its formula's name: its own name is cleared while the hero knows the formula
    // its stack key names.
    void ClearBrewedItemName(int nIndex);
    // The name to show for an item: its own, else for a brewed item (positive stack key) the name of the
    // hero's formula with that id, else the empty own name.
    CSStringW GetDisplayName(const CInventoryItem& item) const;

    // ---- magic slots and cards (HeroMagicCards.cpp) ----
    // Each of the three slots holds one spell card stack and up to three booster stacks of agreeing
    // schools. A slot argument outside 0..2 lets the card choose: the first slot without a spell (for a
    // spell card) or without boosters (for a booster), else slot 0. Refusals change nothing.
    bool CanPutCardInSlot(int nSlot, uint32_t nCardTemplate) const;
    // The hero may use the card and some slot takes it; bAlreadySpell tells it is a slot's spell already.
    bool CanPlaceMagicCard(uint32_t nCardTemplate, const uint8_t* pBlock, bool& bAlreadySpell) const;
    // One or all pieces of the main entry go into the slot; a replaced spell and the boosters that no
    // longer agree with the new spell go back to the inventory.
    void PlaceCardFromInventory(int nSlot, int nIndex, bool bAll);
    // Up to nCount cards of the inventory become the slot's spell, its boosters returned first.
    void SetSlotSpell(uint32_t nCardTemplate, int nCount, int nSlot);
    // One or all pieces of the slot's spell card (or of the booster with the entry id) go back.
    void TakeCardFromSlot(int nSlot, int32_t nEntryId, bool bBooster, bool bNotify, bool bAll);
    void MoveCardBetweenSlots(int nTarget, int nSource, bool bBooster, int32_t nEntryId, bool bAll);
    // One or all pieces of the card lie down beside the hero as the card's dropped form.
    void DropCardFromSlot(int32_t nEntryId, int nSlot, bool bBooster, bool bAll);

    // ---- joining and enhancing items (HeroJoins.cpp) ----
    // Item positions name the slots (0..12) and the spare weapons (13, 14). The source is used up; the
    // target keeps its place and entry id and gets the block the rules script writes.
    // Two equal equipment items, or a special artefact on equipment, when the rules script agrees.
    bool CanJoinItems(uint32_t nSource, uint32_t nTarget, const uint8_t* pSourceBlock, const uint8_t* pSourceSpecial,
                      const uint8_t* pTargetBlock) const;
    // Writes the join's result into pTargetBlock (154 bytes); the caller removes the source.
    bool JoinItemInto(uint32_t nTarget, uint32_t nSource, const uint8_t* pSourceBlock, const uint8_t* pSourceSpecial,
                      uint8_t* pTargetBlock);
    bool CanJoinEntries(int nTargetIndex, int nSourceIndex) const;
    bool JoinIntoEntry(uint32_t nSource, const uint8_t* pSourceBlock, const uint8_t* pSourceSpecial, int32_t nTargetEntryId);
    // One or all pieces of the source entry, stopping at the first refusal.
    void JoinEntryIntoEntry(int32_t nSourceId, int32_t nTargetId, bool bAll);
    bool CanJoinIntoPositionById(int nPosition, int32_t nSourceId, uint32_t& nTargetTemplate) const;
    // 1 when at least one piece of the main entry was joined into the item at the position.
    int JoinEntryIntoPosition(int nIndex, int nPosition, bool bAll);
    bool CanJoinPositions(int nTarget, int nSource, uint32_t& nSourceTemplate, uint32_t& nTargetTemplate) const;
    int JoinPositions(int nTarget, int nSource);

    // ---- trade with another hero (HeroTrade.cpp) ----
    // A trade with the hero of the player begins: flags cleared, the partner's name copied, offer emptied.
    void BeginTradeWithPlayer(int nPlayer);
    // The partner by id: -1 the local hero.
    void BeginTrade(int32_t nPartnerId);
    // One or all pieces of a main entry go into the offer, within the offer's weight limit.
    void OfferInventoryItem(int32_t nEntryId, bool bAll);
    // Gold (at most the money held) goes into the offer as one gold item within the offer's weight limit;
    // offered again, the amounts add. The purse loses what went into the offer, which is returned.
    int32_t OfferGold(int32_t nAmount);
    // The weight the offer may still take within the game rules' limit.
    int64_t GetOfferRoom() const;
    // Up to nCount pieces of the item (capped at a stack's most) join the offer, one at a time while the
    // offer's weight limit holds; the count added.
    int AddItemsToTradeOffer(const CInventoryItem& item, int nCount);
    // The worn item (not a conjured weapon) or spare weapon at the item position goes into the offer.
    void OfferPosition(int nPosition);
    // One or all pieces of a magic slot's spell card (or of its booster with the entry id) go into the offer.
    void OfferMagicSlotCard(bool bBooster, bool bAll, int nSlot, int32_t nEntryId);
    // One or all pieces of an offer entry come back into the inventory (the packed place, -1 anywhere).
    int32_t TakeBackFromOffer(int32_t nPlace, int32_t nOfferEntryId, bool bAll, bool& bGold,
                              const STakeTarget& target = {});
    // Whether one piece of the offer entry could come back at the packed place (-1 anywhere): false with
    // the reasons (weight, room) when the hero cannot take it.
    bool CheckTakeBack(int32_t nOfferEntryId, int32_t nPlace, STakeOffer& offer) const;
    // Everything offered comes back; what does not fit lies down beside the hero.
    void ReturnTradeOffer();
    // One piece (or with bAll the whole entry) of an offer entry leaves the offer without coming back.
    void RemoveFromTradeOffer(int32_t nOfferEntryId, bool bAll);
    // The offer is emptied without anything coming back, its storage freed.
    void ClearTradeOffer();
    // The hero agrees (or withdraws); when the partner has agreed too and not left, the offers change places.
    void SetTradeAgreement(bool bAgree);
    // An item a peer says its hero offers: accepted only when that hero holds it, and taken from its
    // inventory in the same step; a forged offer is reported and changes nothing.
    bool AcceptPartnerOffer(const CInventoryItem& item);
    // The hero's partner is there and names it back, neither has left and no deal is made yet.
    bool IsTradeOpen() const;
    // The trade steps of a player's orders, which every copy of a game (the host's as well) carries out
    // in the same turn: a step the hero cannot match (no trade open, an item it does not hold, gold it
    // lacks, an entry not in its offer) is refused with a report and changes nothing. False when refused.
    bool RunOfferStep(const STradeOfferStep& step);
    bool RunTakeBackStep(int32_t nPlace, int32_t nOfferEntryId, bool bAll, const STakeTarget& target);
    // An agreement that names how many changes of the partner's offer its player saw counts for nothing
    // when the offer changed since: it was sent before the change reached that player.
    bool RunAgreementStep(bool bAgree, std::optional<int32_t> nSeenPartnerChanges = std::nullopt);

private:
    // The start both beginnings share, after they set the partner.
    void StartTrade(const CSStringW& strPartnerName);
    // Any change of the offer before a deal withdraws both sides' agreements, so a change that crossed an
    // agreement on its way never alters a deal already agreed.
    void NoteOfferChanged();
    // Where pieces come from: an item array, with the shop that prices them (null: free).
    struct STakeSource {
        CInventoryItems* m_pItems;
        CShopUnit* m_pShop;
    };
    // A take from one item array of the object: every piece of the array's entries that fits, entry by
    // entry, until the first refusal of each.
    void TakeAllFrom(const STakeSource& source);
    // bToPosition: the piece goes onto the hero, so the grid's room is not asked.
    bool CanTakeFrom(const STakeSource& source, int32_t nSourceRef, int32_t nPlace, bool bToPosition,
                     STakeOffer& offer) const;
    int32_t TakeFrom(const STakeSource& source, int32_t nPlace, int32_t nSourceRef, bool bAll, bool& bGold,
                     const STakeTarget& target);
    // Joins the offered piece into the main entry or into the item at the position; true when joined.
    bool JoinTakenPiece(const CInventoryItem& piece, const STakeTarget& target, int nPosition);
    // The pieces of the template's cards in the magic slots (a magic card), else the equipment objects of
    // the template the hero carries.
    int CountItemsOutsideArrays(uint32_t nTemplateId) const;
    // Magic cards: the slot a card goes to; a card back into the main inventory (onto the first entry of
    // its template, else as a new entry); the slot's boosters that disagree with the spell going back; a
    // booster added to the slot (false when the slot refuses it).
    int ChooseCardSlot(int nSlot, bool bSpell) const;
    void ReturnCardToInventory(const CInventoryItem& card, int nCount);
    void ReturnConflictingBoosters(CMagicSlot& slot, uint32_t nSpell);
    bool AddBooster(CMagicSlot& slot, const CInventoryItem& card, int nCount);
    // The slot's spell card goes into the target slot, a spell there and disagreeing boosters returned.
    void PutSpellIntoSlot(CMagicSlot& target, const CInventoryItem& card, int nCount);
    std::vector<CMagicSlot>& Slots();
    // The card array of a magic slot (its boosters or its spell) and the card's index in it: the booster
    // with the entry id, or the spell; null when the slot or the card is missing.
    CInventoryItems* FindSlotCard(int nSlot, bool bBooster, int32_t nEntryId, int& nIndex);
    // The spare weapon at the index went elsewhere (it was dropped or stored): it leaves its array.
    void RemoveGoneSpare(size_t nSpare);
    // Where a piece taken off the hero goes (a storage object, the trade offer); true when it went.
    using PieceSink = std::function<bool(const CInventoryItem&)>;
    // The worn item (not a conjured weapon) or spare weapon at the position goes to the sink and leaves
    // the hero; true when it went.
    bool GivePosition(int nPosition, const PieceSink& sink);
    // One or all pieces of a magic slot's card stack go to the sink, stopping at the first refusal.
    void GiveSlotCard(int nSlot, bool bBooster, int32_t nEntryId, bool bAll, const PieceSink& sink);
    // Whether one more piece of the weight stays within the carrying capacity.
    bool FitsCarryCapacity(int32_t nWeight) const;
    // One piece of the item onto the stack the place names (its entry id), else a new entry there with
    // the next entry id.
    int32_t AddPlacedPiece(const CInventoryItem& item, const SGridPlace& place);
    // An object of the template at a drop place, with the item's block, stack key and name when given.
    CStoreable* DropNewObject(uint32_t nTemplateId, const CInventoryItem* pItem);
    CStoreable* DropEntryPieces(int nIndex, bool bAll, bool bEquipment);
    // One piece of the item into the offer, onto an equal offered item or as a new one; false over the limit.
    bool AddPieceToOffer(const CInventoryItem& item);
    // A new entry of one piece at the place, or one more piece on the stack the place names.
    int32_t AddTakenPiece(const STakeOffer& offer);
    // Equipping: the slot an item of the template takes for the requested position (-1: none), and the
    // spare positions.
    int ChooseEquipmentSlot(uint32_t nTemplateId, int nPosition) const;
    void EquipSpareWeapon(int nIndex, int nSpare);
    // A copy of a spare weapon goes into the main inventory at (x, y), else at a free place; false when it
    // fits nowhere (the spare weapon then stays).
    bool MoveSpareToGrid(int nSpare, int x, int y);
    // A slot's weapon becomes a spare weapon at the position; a third spare weapon goes back to the grid.
    void MoveSlotToSpare(int nSlot, int nSpare);
    // Every other worn item whose template flag word has one of the flags is taken off.
    void TakeOffWornWithFlags(const CEquipment* pKeep, uint32_t nFlags);
    // Joins: the item at a position (equipped object or spare weapon) as template and writable block.
    bool GetPositionItem(int nPosition, uint32_t& nTemplate, uint8_t*& pBlock) const;
    // After a join into a position: equipment refresh when a slot changed, then weight and statistics.
    void RefreshAfterJoin(bool bEquipmentChanged);

    CHero& m_Hero;
    int32_t m_nTotalWeight = 0;
};

// Special template 6 names the gold template.
constexpr int SPECIAL_UPDATE_GOLD = 6;
// Gold is a special artefact whose block has 0 at byte 36; its amount is the word at byte 40.
constexpr size_t GOLD_KIND_OFFSET = 36;
constexpr size_t GOLD_AMOUNT_OFFSET = 40;
bool IsGoldItem(const CInventoryItem& item, int32_t& nAmount);
// A gold item of the amount from the gold template's default block; false without a gold template.
bool BuildGoldItem(int32_t nAmount, int32_t nEntryId, CInventoryItem& gold);
// A weapon a magic card conjured: it lasts only while its spell does and is never kept or shown to others.
bool IsConjured(const CEquipment* pObject);
// A card of a school (negative: any) needs the hero's skill of that school at the card's level.
bool HasMagicSchoolSkill(uint32_t nCardTemplate, const CHero& hero);
// Whether a shop may take items of the template.
bool IsSellableTemplate(uint32_t nTemplateId);
// Whether the object accepts one piece of the item; bOverCapacity tells a carrying unit's refusal.
bool CanStoreItemInObject(CStoreable* pObject, const CInventoryItem& item, bool& bOverCapacity);
// The source reference that names the piece a dead unit wears in a body slot: negative, so it never
// meets the entry ids of the unit's item lists.
constexpr int32_t WornPieceReference(int nSlot)
{
    return ~nSlot;
}
// The pieces a dead unit wears that a hero may take off its body, in the order the unit carries them:
// each an equipment item whose entry id is its WornPieceReference. Nothing for a living unit.
CInventoryItems GetTakeableWornPieces(const CUnit& unit);
