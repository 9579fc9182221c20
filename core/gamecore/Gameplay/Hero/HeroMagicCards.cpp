// The hero's three magic slots: spell cards and the boosters that modify them move between the main
// inventory, the slots and the ground. A slot holds one spell stack and at most three booster stacks,
// and a booster of a school never sits beside a spell or booster of another school.
#include <algorithm>
#include <memory>

#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// The limit counts stacks, not pieces: a fourth booster template is refused, while more pieces of
// one already in the slot still go in.
constexpr size_t MAX_BOOSTERS = 3;

bool IsCardTemplate(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_MAGIC_CARD);
}

// A nonzero kind word makes the card a spell. The callers here treat a card with 0 in that word as
// a booster.
bool IsSpellCard(uint32_t nTemplateId)
{
    return GetTemplateWord(nTemplateId, CARD_WORD_SPELL_KIND) != 0;
}

// A negative result stands for a card of no school, which is why the callers test for >= 0 before
// they compare.
int32_t SchoolOf(uint32_t nTemplateId)
{
    return GetTemplateWord(nTemplateId, CARD_WORD_SCHOOL);
}

// A booster disagrees with a spell of another school, and with a booster of another school.
bool BoosterConflictsWithSpell(uint32_t nBooster, uint32_t nSpell)
{
    // The test is one-sided. A booster without a school fits beside any spell, but a booster of
    // school 2 conflicts with a spell of school -1, since 2 != -1.
    return SchoolOf(nBooster) >= 0 && SchoolOf(nBooster) != SchoolOf(nSpell);
}

// Unlike the test against a spell, both cards need a school here, so a booster without one goes
// with any other booster.
bool BoostersConflict(uint32_t nA, uint32_t nB)
{
    return SchoolOf(nA) >= 0 && SchoolOf(nB) >= 0 && SchoolOf(nA) != SchoolOf(nB);
}

// Whether the slot takes a booster of the template (one already there always stacks).
bool SlotTakesBooster(const CMagicSlot& slot, uint32_t nBooster)
{
    // This must come before the limit: a slot with three stacks still takes another piece of one
    // of them.
    if (FindItemByTemplate(slot.m_arrBoosters, nBooster) >= 0)
        return true;
    if (slot.m_arrBoosters.size() >= MAX_BOOSTERS)
        return false;
    // Reading the first entry is enough, because a slot's spell list holds at most one stack.
    if (!slot.m_arrCards.empty() && BoosterConflictsWithSpell(nBooster, slot.m_arrCards[0].m_nTemplateId))
        return false;
    return std::none_of(slot.m_arrBoosters.begin(), slot.m_arrBoosters.end(),
                        [&](const CInventoryItem& other) { return BoostersConflict(nBooster, other.m_nTemplateId); });
}

// Takes nCount pieces off the stack at the index; an emptied stack (or every stack with bAll) leaves.
void TakeFromStack(CInventoryItems& arrItems, size_t nIndex, int nCount, bool bAll)
{
    // The index must be valid. The reference dies with the erase below, so the count is settled
    // first: 5 pieces less 1 stay as 4, and 1 less 1 removes the entry.
    CInventoryItem& item = arrItems[nIndex];
    item.m_nCount = static_cast<int16_t>(item.m_nCount - nCount);
    if (bAll || item.m_nCount <= 0)
        arrItems.erase(arrItems.begin() + static_cast<std::ptrdiff_t>(nIndex));
}

} // namespace

// Compares the hero's skill in the card's school with the level the card asks for. A card without
// a school asks for none.
bool HasMagicSchoolSkill(uint32_t nCardTemplate, const CHero& hero)
{
    const int32_t nSchool = SchoolOf(nCardTemplate);
    if (nSchool < 0)
        return true;
    // The sum is made in 64 bits so that a very large school number cannot overflow. A skill index
    // past the table counts as skill 0, which meets only a requirement of 0 or less.
    const int64_t nSkill = int64_t{SKILL_FIRST_SCHOOL} + nSchool;
    const int32_t nHas = nSkill < SKILL_COUNT ? hero.GetStats().m_anSkills[nSkill] : 0;
    return nHas >= GetTemplateWord(nCardTemplate, CARD_WORD_SKILL);
}

// The changing operations fetch the slots here, so that they exist before being indexed. The const
// queries read the hero's list directly and therefore have to check its size.
std::vector<CMagicSlot>& CHeroItems::Slots()
{
    m_Hero.EnsureMagicSlots();
    return m_Hero.GetMagicSlots();
}

// A valid slot number is kept even when that slot is occupied. Any other number, such as -1, picks
// the first slot whose list of that card kind is empty: with a spell in slot 0 only, a spell gets
// slot 1. When none is free the answer is 0.
int CHeroItems::ChooseCardSlot(int nSlot, bool bSpell) const
{
    if (nSlot >= 0 && nSlot < HERO_MAGIC_SLOTS)
        return nSlot;
    const std::vector<CMagicSlot>& arrSlots = m_Hero.GetMagicSlots();
    for (size_t i = 0; i < arrSlots.size() && i < HERO_MAGIC_SLOTS; ++i)
        if ((bSpell ? arrSlots[i].m_arrCards : arrSlots[i].m_arrBoosters).empty())
            return static_cast<int>(i);
    return 0;
}

// Checks only whether the slot has room for the card; the hero's requirements are tested in
// CanPlaceMagicCard.
bool CHeroItems::CanPutCardInSlot(int nSlot, uint32_t nCardTemplate) const
{
    if (!IsCardTemplate(nCardTemplate))
        return false;
    const bool bSpell = IsSpellCard(nCardTemplate);
    const int nChosen = ChooseCardSlot(nSlot, bSpell);
    const std::vector<CMagicSlot>& arrSlots = m_Hero.GetMagicSlots();
    // A spell fits everywhere because placing it sends the old spell and the conflicting boosters
    // back to the inventory. A slot that does not exist yet is empty and takes any booster.
    if (bSpell || static_cast<size_t>(nChosen) >= arrSlots.size())
        return true;
    return SlotTakesBooster(arrSlots[static_cast<size_t>(nChosen)], nCardTemplate);
}

// Combines the hero's requirements with the room in the slots. bAlreadySpell is extra information
// and does not change the answer; it stays false when the requirements fail.
bool CHeroItems::CanPlaceMagicCard(uint32_t nCardTemplate, const uint8_t* pBlock, bool& bAlreadySpell) const
{
    bAlreadySpell = false;
    if (!IsCardTemplate(nCardTemplate) || !MeetsItemRequirements(nCardTemplate, m_Hero, pBlock) ||
        !HasMagicSchoolSkill(nCardTemplate, m_Hero))
        return false;
    bool bAccepted = false;
    const std::vector<CMagicSlot>& arrSlots = m_Hero.GetMagicSlots();
    // The loop runs on after a slot has accepted the card, since a later slot may be the one that
    // already holds this spell.
    for (int s = 0; s < HERO_MAGIC_SLOTS; ++s) {
        const auto n = static_cast<size_t>(s);
        if (IsSpellCard(nCardTemplate) && n < arrSlots.size() && !arrSlots[n].m_arrCards.empty() &&
            arrSlots[n].m_arrCards[0].m_nTemplateId == nCardTemplate)
            bAlreadySpell = true;
        bAccepted = bAccepted || CanPutCardInSlot(s, nCardTemplate);
    }
    return bAccepted;
}

// Stacks the pieces onto an entry of the same template or appends a new one. Appending can move
// the inventory's storage, so callers must not keep references into it across this call. Weight
// and notification are left to them.
void CHeroItems::ReturnCardToInventory(const CInventoryItem& card, int nCount)
{
    const int nIndex = FindItemByTemplate(m_aInventory, card.m_nTemplateId);
    if (nIndex >= 0) {
        CInventoryItem& entry = m_aInventory[static_cast<size_t>(nIndex)];
        // The sum is made as int and capped at the largest int16_t: 32760 + 10 becomes 32767
        // instead of wrapping to a negative count.
        entry.m_nCount = static_cast<int16_t>(std::min(entry.m_nCount + nCount, 32767));
        return;
    }
    CInventoryItem entry = card;
    entry.m_nCount = static_cast<int16_t>(nCount);
    // A card that already carries an entry id keeps it when it comes back; only an id of 0 or less
    // gets a fresh number.
    if (entry.m_nEntryId <= 0)
        entry.m_nEntryId = m_nNextEntryId++;
    m_aInventory.push_back(std::move(entry));
}

// Sends the boosters that disagree with the spell back to the inventory. With nSpell 0 every
// booster leaves, whatever its school.
void CHeroItems::ReturnConflictingBoosters(CMagicSlot& slot, uint32_t nSpell)
{
    for (size_t i = 0; i < slot.m_arrBoosters.size();) {
        // The index advances only past a booster that stays, since erasing one moves the next into
        // its place.
        if (nSpell && !BoosterConflictsWithSpell(slot.m_arrBoosters[i].m_nTemplateId, nSpell)) {
            ++i;
            continue;
        }
        ReturnCardToInventory(slot.m_arrBoosters[i], slot.m_arrBoosters[i].m_nCount);
        slot.m_arrBoosters.erase(slot.m_arrBoosters.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Adds the pieces to the slot without taking them from their source. On false nothing has changed,
// so the caller must then leave the source stack alone.
bool CHeroItems::AddBooster(CMagicSlot& slot, const CInventoryItem& card, int nCount)
{
    if (!SlotTakesBooster(slot, card.m_nTemplateId))
        return false;
    const int nIndex = FindItemByTemplate(slot.m_arrBoosters, card.m_nTemplateId);
    if (nIndex >= 0) {
        CInventoryItem& booster = slot.m_arrBoosters[static_cast<size_t>(nIndex)];
        booster.m_nCount = static_cast<int16_t>(std::min(booster.m_nCount + nCount, 32767));
        return true;
    }
    slot.m_arrBoosters.push_back(card);
    slot.m_arrBoosters.back().m_nCount = static_cast<int16_t>(nCount);
    return true;
}

// Makes room and then adds the pieces: another spell goes back first, then the boosters that
// conflict with the new one. The caller takes the pieces from their source and passes a copy of
// the card, as the returns can move the inventory's storage.
void CHeroItems::PutSpellIntoSlot(CMagicSlot& target, const CInventoryItem& card, int nCount)
{
    if (!target.m_arrCards.empty() && target.m_arrCards[0].m_nTemplateId != card.m_nTemplateId) {
        ReturnCardToInventory(target.m_arrCards[0], target.m_arrCards[0].m_nCount);
        target.m_arrCards.clear();
    }
    ReturnConflictingBoosters(target, card.m_nTemplateId);
    if (target.m_arrCards.empty()) {
        target.m_arrCards.push_back(card);
        target.m_arrCards[0].m_nCount = static_cast<int16_t>(nCount);
    } else {
        target.m_arrCards[0].m_nCount = static_cast<int16_t>(std::min(target.m_arrCards[0].m_nCount + nCount, 32767));
    }
}

// Puts one piece or the whole stack into a slot, then takes the same number from the inventory.
// The hero's requirements are not tested here, so callers that need them must do it first, as
// SetSlotSpell does.
void CHeroItems::PlaceCardFromInventory(int nSlot, int nIndex, bool bAll)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size() || !m_aInventory[static_cast<size_t>(nIndex)].IsMagicCard())
        return;
    std::vector<CMagicSlot>& arrSlots = Slots();
    // A copy, because cards returned to the inventory may reallocate it while this one is still in
    // use.
    const CInventoryItem card = m_aInventory[static_cast<size_t>(nIndex)];
    const int nCount = bAll ? card.m_nCount : 1;
    if (!IsSpellCard(card.m_nTemplateId)) {
        // A refused booster ends the operation before anything is taken, so the inventory entry
        // stays whole.
        if (!AddBooster(arrSlots[static_cast<size_t>(ChooseCardSlot(nSlot, false))], card, nCount))
            return;
    } else {
        int nTarget = ChooseCardSlot(nSlot, true);
        // A spell already in a slot draws further pieces to that slot, overriding the requested
        // one: asked for slot 2 while slot 0 holds the spell, they go to slot 0. This keeps a
        // spell from spreading over several slots.
        for (int s = 0; s < HERO_MAGIC_SLOTS; ++s)
            if (!arrSlots[static_cast<size_t>(s)].m_arrCards.empty() &&
                arrSlots[static_cast<size_t>(s)].m_arrCards[0].m_nTemplateId == card.m_nTemplateId)
                nTarget = s;
        PutSpellIntoSlot(arrSlots[static_cast<size_t>(nTarget)], card, nCount);
    }
    // Returned cards may have stacked onto the entry or been appended behind it: find it again.
    const int nAt = FindInventoryEntry(card.m_nEntryId);
    if (nAt >= 0)
        TakeFromStack(m_aInventory, static_cast<size_t>(nAt), nCount, bAll);
    RecomputeWeight();
    m_Hero.OnMagicSlotsChanged();
}

// Fills a slot with up to nCount pieces of a spell from the inventory. It does nothing if any slot
// already holds the spell, or if the hero lacks the card, its requirements or the school skill.
void CHeroItems::SetSlotSpell(uint32_t nCardTemplate, int nCount, int nSlot)
{
    if (!IsCardTemplate(nCardTemplate) || nCount <= 0 || nSlot < 0 || nSlot >= HERO_MAGIC_SLOTS || !IsSpellCard(nCardTemplate))
        return;
    std::vector<CMagicSlot>& arrSlots = Slots();
    for (const CMagicSlot& slot : arrSlots)
        if (!slot.m_arrCards.empty() && slot.m_arrCards[0].m_nTemplateId == nCardTemplate)
            return;
    const int nIndex = FindInventoryItemById(nCardTemplate);
    if (nIndex < 0)
        return;
    const CInventoryItem& card = m_aInventory[static_cast<size_t>(nIndex)];
    if (!MeetsItemRequirements(nCardTemplate, m_Hero, card.GetEquipmentBlock()) || !HasMagicSchoolSkill(nCardTemplate, m_Hero))
        return;
    // The id and count are read before the boosters go back, because that can invalidate the card
    // reference. Asking for 5 pieces of a stack of 3 places 3.
    const int32_t nEntryId = card.m_nEntryId;
    const int nTimes = std::min<int>(nCount, card.m_nCount);
    // The 0 clears all boosters out of the slot, including those that would suit the new spell.
    ReturnConflictingBoosters(arrSlots[static_cast<size_t>(nSlot)], 0);
    for (int i = 0; i < nTimes; ++i) {
        // The entry is looked up again for each piece, as its index can shift and it vanishes with
        // its last piece.
        const int nAt = FindInventoryEntry(nEntryId);
        if (nAt < 0 || !m_aInventory[static_cast<size_t>(nAt)].IsMagicCard())
            break;
        PlaceCardFromInventory(nSlot, nAt, false);
    }
}

// Finds the list and index of a card in a slot. A spell is found by its slot alone and nEntryId is
// ignored; a booster is found by its entry id. On null, nIndex is -1. It creates no slots.
CInventoryItems* CHeroItems::FindSlotCard(int nSlot, bool bBooster, int32_t nEntryId, int& nIndex)
{
    std::vector<CMagicSlot>& arrSlots = m_Hero.GetMagicSlots();
    nIndex = -1;
    if (nSlot < 0 || nSlot >= HERO_MAGIC_SLOTS || static_cast<size_t>(nSlot) >= arrSlots.size())
        return nullptr;
    CMagicSlot& slot = arrSlots[static_cast<size_t>(nSlot)];
    CInventoryItems& arrCards = bBooster ? slot.m_arrBoosters : slot.m_arrCards;
    nIndex = bBooster ? FindItemEntry(arrCards, nEntryId) : (arrCards.empty() ? -1 : 0);
    return nIndex >= 0 ? &arrCards : nullptr;
}

void CHeroItems::TakeCardFromSlot(int nSlot, int32_t nEntryId, bool bBooster, bool bNotify, bool bAll)
{
    int nIndex = -1;
    CInventoryItems* pCards = FindSlotCard(nSlot, bBooster, nEntryId, nIndex);
    if (!pCards)
        return;
    CInventoryItems& arrCards = *pCards;
    // Copied because the entry may be erased below. Without bNotify the weight is still
    // recomputed, but the hero is not told of the change.
    const CInventoryItem card = arrCards[static_cast<size_t>(nIndex)];
    const int nCount = bAll ? card.m_nCount : 1;
    ReturnCardToInventory(card, nCount);
    TakeFromStack(arrCards, static_cast<size_t>(nIndex), nCount, bAll);
    RecomputeWeight();
    if (bNotify)
        m_Hero.OnMagicSlotsChanged();
}

// Boosters move by the piece or, with bAll, by the stack, while a spell moves as a whole stack
// whatever bAll says. The source's boosters stay behind, and a spell displaced from the target
// goes to the inventory, not to the source slot.
void CHeroItems::MoveCardBetweenSlots(int nTarget, int nSource, bool bBooster, int32_t nEntryId, bool bAll)
{
    if (nTarget < 0 || nTarget >= HERO_MAGIC_SLOTS || nSource < 0 || nSource >= HERO_MAGIC_SLOTS || nTarget == nSource ||
        static_cast<size_t>(nSource) >= m_Hero.GetMagicSlots().size())
        return;
    // The slots are ensured before the two references are taken, since a growing list would leave
    // them dangling.
    std::vector<CMagicSlot>& arrSlots = Slots();
    CMagicSlot& source = arrSlots[static_cast<size_t>(nSource)];
    CMagicSlot& target = arrSlots[static_cast<size_t>(nTarget)];
    if (bBooster) {
        const int nIndex = FindItemEntry(source.m_arrBoosters, nEntryId);
        if (nIndex < 0)
            return;
        const CInventoryItem booster = source.m_arrBoosters[static_cast<size_t>(nIndex)];
        const int nCount = bAll ? booster.m_nCount : 1;
        if (!AddBooster(target, booster, nCount))
            return;
        TakeFromStack(source.m_arrBoosters, static_cast<size_t>(nIndex), nCount, bAll);
    } else {
        if (source.m_arrCards.empty())
            return;
        const CInventoryItem spell = source.m_arrCards[0];
        source.m_arrCards.clear();
        if (!target.m_arrCards.empty()) {
            ReturnCardToInventory(target.m_arrCards[0], target.m_arrCards[0].m_nCount);
            target.m_arrCards.clear();
        }
        PutSpellIntoSlot(target, spell, spell.m_nCount);
    }
    RecomputeWeight();
    m_Hero.OnMagicSlotsChanged();
}

// Drops the pieces one at a time and stops at the first that cannot be dropped: if the third of
// five fails, two lie on the ground and three stay in the slot.
void CHeroItems::DropCardFromSlot(int32_t nEntryId, int nSlot, bool bBooster, bool bAll)
{
    int nIndex = -1;
    CInventoryItems* pCards = FindSlotCard(nSlot, bBooster, nEntryId, nIndex);
    if (!pCards)
        return;
    CInventoryItems& arrCards = *pCards;
    const int nPieces = bAll ? arrCards[static_cast<size_t>(nIndex)].m_nCount : 1;
    int nDropped = 0;
    for (; nDropped < nPieces; ++nDropped) {
        const CInventoryItem& card = arrCards[static_cast<size_t>(nIndex)];
        if (!DropEquipment(card.m_nTemplateId, card.GetEquipmentBlock()))
            break;
        // The last piece takes its entry along, so the loop must end here. The break skips the
        // loop's own increment, hence the explicit one.
        if (card.m_nCount <= 1) {
            arrCards.erase(arrCards.begin() + nIndex);
            ++nDropped;
            break;
        }
        --arrCards[static_cast<size_t>(nIndex)].m_nCount;
    }
    if (nDropped == 0)
        return;
    RecomputeWeight();
    m_Hero.OnMagicSlotsChanged();
    MarkDroppedSomething();
}

// ---- conjured weapons ----

namespace {

// Card template words: the two weapons a conjuring card puts into the hands (0: none), and its list of
// effect values.
constexpr int CARD_WORD_CONJURED_WEAPON_0 = 50;
constexpr int CARD_WORD_CONJURED_WEAPON_1 = 51;
constexpr int CARD_WORD_EFFECT_LIST = 33;
constexpr int RULES_CONJURE_WEAPONS = 21;
// Conjured weapons stand in the two hands.
constexpr int CONJURE_HANDS = 2;

// The card's only effect value, or the one the rules pick from several; 0 without one.
int32_t ChooseConjureEffect(CHero& hero, int nSlot, uint32_t nCard)
{
    // A missing template or list counts as no values, and a pick outside the list also yields 0.
    const CUpdateInfo* pInfo = GetUpdateInfo(nCard);
    const auto* pList = pInfo ? pInfo->GetArray<int32_t>(CARD_WORD_EFFECT_LIST) : nullptr;
    const int nCount = pList ? pList->GetCount() : 0;
    if (nCount == 0)
        return 0;
    const int nPick = nCount == 1 ? 0 : GetMagicRules().PickListEntry(hero, nSlot, nCount);
    return nPick >= 0 && nPick < nCount ? pList->GetData()[nPick] : 0;
}

} // namespace

// Conjures the slot card's weapons into the hands and notes what they displaced for
// RestoreHandsAfterConjure. It answers 0 for an empty slot or a card without a first weapon,
// otherwise 1.
int CHero::CastHeroSpell(int nSlot, CStoreable* /*pTarget*/, const CSPoint3D& /*point*/)
{
    const uint32_t nCard = GetMagicSlotCard(nSlot);
    const uint32_t anWeapons[CONJURE_HANDS] = {static_cast<uint32_t>(GetTemplateWord(nCard, CARD_WORD_CONJURED_WEAPON_0)),
                                               static_cast<uint32_t>(GetTemplateWord(nCard, CARD_WORD_CONJURED_WEAPON_1))};
    if (!nCard || !anWeapons[0])
        return 0;
    // The rules script writes the blocks and the duration through their addresses: they live in the arena.
    auto pBlocks = std::make_unique<SEquipmentBlock[]>(CONJURE_HANDS);
    const auto pDuration = std::make_unique<int32_t>(0);
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand)
        pBlocks[nHand].SetShort(EQUIPMENT_BLOCK_VALUE_A, 1);
    if (HasRulesCommand(RULES_CONJURE_WEAPONS)) {
        const CUpdateInfo* pSecond = anWeapons[1] ? GetUpdateInfo(anWeapons[1]) : nullptr;
        CallRules(RULES_CONJURE_WEAPONS,
                  {RulesWord(this), RulesWord(nSlot), RulesWord(pBlocks[0].m_abBytes.data()),
                   GetUpdateInfo(anWeapons[0]) ? GetUpdateInfo(anWeapons[0])->GetSlotsAddress() : 0,
                   anWeapons[1] ? RulesWord(pBlocks[1].m_abBytes.data()) : 0, pSecond ? pSecond->GetSlotsAddress() : 0,
                   RulesWord(pDuration.get())});
    }
    // The hands are noted before anything is replaced. A hand that holds a conjured weapon stays
    // at -1, so casting again does not overwrite the entry remembered from the first cast.
    int32_t anRemembered[CONJURE_HANDS] = {-1, -1};
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand) {
        const CWeapon* pHeld = m_Items.GetWeaponByKey(nHand, true);
        if (!pHeld || !pHeld->HasFlag(WEAPON_OBJECT_FLAG_CONJURED))
            anRemembered[nHand] = m_Items.m_aEquipped[nHand].m_nEntryId;
    }
    // Chosen once, so that both weapons carry the same effect.
    const int32_t nEffect = ChooseConjureEffect(*this, nSlot, nCard);
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand) {
        if (!anWeapons[nHand])
            continue;
        m_Items.PutEquipmentIntoSlot(anWeapons[nHand], pBlocks[nHand].m_abBytes.data(), nHand, false);
        if (CWeapon* pWeapon = m_Items.GetWeaponByKey(nHand, true))
            pWeapon->SetConjured(static_cast<int16_t>(*pDuration), nEffect);
    }
    int32_t* apRestore[CONJURE_HANDS] = {&m_nConjuredEntry0, &m_nConjuredEntry1};
    // An entry is worth restoring only if it now lies in the inventory. Both hands are checked,
    // even when the card conjures one weapon.
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand)
        if (anRemembered[nHand] > 0 && m_Items.FindInventoryEntry(anRemembered[nHand]) >= 0)
            *apRestore[nHand] = anRemembered[nHand];
    m_Items.RebuildChangedEquipment(0);
    return 1;
}

// Clears the conjured weapons first and only then puts the remembered entries back, so that the
// hands are free for them.
void CHero::RestoreHandsAfterConjure()
{
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand) {
        CWeapon* pWeapon = m_Items.GetWeaponByKey(nHand, true);
        if (pWeapon && pWeapon->HasFlag(WEAPON_OBJECT_FLAG_CONJURED)) {
            RemoveItem(pWeapon);
            // Marks the emptied hand as changed: bit value 1 for hand 0, 2 for hand 1.
            m_nChangedEquipMask |= 1u << nHand;
        }
    }
    const int32_t anRestore[CONJURE_HANDS] = {m_nConjuredEntry0, m_nConjuredEntry1};
    for (int nHand = 0; nHand < CONJURE_HANDS; ++nHand)
        if (anRestore[nHand] > 0 && !m_Items.GetEquipmentByKey(nHand, true))
            m_Items.UseEntry(anRestore[nHand], nHand, false, false);
    // Forgotten once used, so that a later restore does not equip these entries again.
    m_nConjuredEntry0 = -1;
    m_nConjuredEntry1 = -1;
    m_Items.UpdateHandBlock(false);
    m_Items.RebuildChangedEquipment(0);
}

void CHero::OnWeaponExpired(CWeapon& weapon)
{
    // One expiring conjured weapon ends the whole conjuration, since the restore clears both
    // hands. Any other weapon leaves only its own slot.
    if (weapon.HasFlag(WEAPON_OBJECT_FLAG_CONJURED))
        RestoreHandsAfterConjure();
    else
        m_Items.RemoveEquippedItem(weapon.GetSlot(), true, true);
}
