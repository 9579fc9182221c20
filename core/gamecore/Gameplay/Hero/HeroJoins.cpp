// Joining items: two equipment items of one template merge into a better one, and a special artefact
// enhances an equipment item. The rules script decides and writes the target's new block; the target keeps
// its place and entry id, and the source is used up.
#include <cstring>
#include <vector>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Rules commands: may two equal items join (non-weapon, weapon), join them; may an artefact enhance an
// item (non-weapon, weapon), enhance it.
constexpr int RULES_MAY_JOIN_EQUIPMENT = 56;
// Each action's number is its test's plus one: 56 asks and 57 joins, 62 asks and 63 enhances.
// CanJoinItems sends the tests and JoinItemInto the actions, and both pick the weapon or
// non-weapon pair by the target's template.
constexpr int RULES_JOIN_EQUIPMENT = 57;
constexpr int RULES_MAY_JOIN_WEAPONS = 58;
constexpr int RULES_JOIN_WEAPONS = 59;
constexpr int RULES_MAY_ENHANCE_EQUIPMENT = 60;
constexpr int RULES_ENHANCE_EQUIPMENT = 61;
constexpr int RULES_MAY_ENHANCE_WEAPON = 62;
constexpr int RULES_ENHANCE_WEAPON = 63;
// A special artefact's block (its own, else the template's default).
constexpr size_t SPECIAL_BLOCK_SIZE = 68;

// The template's parameter record as the rules script reads it.
uint32_t TemplateAddress(uint32_t nTemplateId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    // An unknown template gives address 0, which is passed on to the script as it is.
    return pInfo ? pInfo->GetSlotsAddress() : 0;
}

// Items whose look is numbered join only with the same look number.
bool SameNumberedLook(uint32_t nTemplateId, const uint8_t* pA, const uint8_t* pB)
{
    // Without the numbered flag the variant bytes are ignored, so two such items pass here even if
    // those bytes differ.
    if (!(static_cast<uint32_t>(GetTemplateWord(nTemplateId, PARAMS_WORD_LOOK_FLAGS)) & EQUIPMENT_LOOK_NUMBERED))
        return true;
    return std::memcmp(pA + EQUIPMENT_BLOCK_TEXTURE_VARIANT, pB + EQUIPMENT_BLOCK_TEXTURE_VARIANT, sizeof(int16_t)) == 0;
}

// The artefact's block in heap memory, which the script can address.
std::vector<uint8_t> SpecialBlock(uint32_t nSource, const uint8_t* pOwn)
{
    // A null pOwn selects the template's default block. Callers keep the returned vector in a
    // local, because the script gets only the address of its bytes and they must outlive the call.
    return pOwn ? std::vector<uint8_t>(pOwn, pOwn + SPECIAL_BLOCK_SIZE) : GetTemplateDefaultBlock(nSource, SPECIAL_BLOCK_SIZE);
}

bool IsEquipmentTemplate(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_EQUIPMENT);
}

// Used only to choose between the two command sets. CanJoinItems tests the target with
// IsEquipmentTemplate first, so a weapon template has to pass that test too before it can reach
// the weapon commands.
bool IsWeaponTemplate(uint32_t nTemplateId)
{
    return IsTemplateOfClass(nTemplateId, CLASS_ID_WEAPON);
}

} // namespace

// Pure test shared by all the join paths. The source's class picks the case: equipment needs
// pSourceBlock and the target's own template, while a special artefact uses pSourceSpecial, which
// may be null.
bool CHeroItems::CanJoinItems(uint32_t nSource, uint32_t nTarget, const uint8_t* pSourceBlock,
                              const uint8_t* pSourceSpecial, const uint8_t* pTargetBlock) const
{
    if (nSource == 0 || nTarget == 0 || !IsEquipmentTemplate(nTarget) || !pTargetBlock)
        return false;
    const uint32_t nHero = RulesWord(&m_Hero);
    if (IsEquipmentTemplate(nSource)) {
        // Template 12 onto template 15 is refused here without asking the script. With equal
        // templates the look numbers must agree as well, and only then does the script have the
        // last word.
        if (!pSourceBlock || nSource != nTarget || !SameNumberedLook(nTarget, pSourceBlock, pTargetBlock))
            return false;
        return CallRules(IsWeaponTemplate(nTarget) ? RULES_MAY_JOIN_WEAPONS : RULES_MAY_JOIN_EQUIPMENT,
                         {nHero, TemplateAddress(nTarget), RulesWord(pSourceBlock), RulesWord(pTargetBlock)}) != 0;
    }
    // A source that is not equipment can only be a special artefact; it need not share the
    // target's template.
    if (!IsTemplateOfClass(nSource, CLASS_ID_SPECIAL_ARTEFACT))
        return false;
    const std::vector<uint8_t> special = SpecialBlock(nSource, pSourceSpecial);
    return CallRules(IsWeaponTemplate(nTarget) ? RULES_MAY_ENHANCE_WEAPON : RULES_MAY_ENHANCE_EQUIPMENT,
                     {nHero, TemplateAddress(nTarget), RulesWord(pTargetBlock), RulesWord(special.data())}) != 0;
}

// Changes the target's block in place and leaves the source alone: using up the source is the
// caller's job, and only after true is returned.
bool CHeroItems::JoinItemInto(uint32_t nTarget, uint32_t nSource, const uint8_t* pSourceBlock,
                              const uint8_t* pSourceSpecial, uint8_t* pTargetBlock)
{
    // The test is repeated here, so callers may join without asking first; on refusal no join
    // command is sent.
    if (!CanJoinItems(nSource, nTarget, pSourceBlock, pSourceSpecial, pTargetBlock))
        return false;
    const uint32_t nHero = RulesWord(&m_Hero);
    if (IsEquipmentTemplate(nSource)) {
        // The script writes the result into a copy, which then replaces the target's block.
        std::vector<uint8_t> result(pTargetBlock, pTargetBlock + ITEM_EQUIPMENT_BLOCK_SIZE);
        // Here the source block goes before the target block, while the enhance commands take the
        // target first and the artefact second. The result buffer comes last.
        CallRules(IsWeaponTemplate(nTarget) ? RULES_JOIN_WEAPONS : RULES_JOIN_EQUIPMENT,
                  {nHero, TemplateAddress(nTarget), RulesWord(pSourceBlock), RulesWord(pTargetBlock), RulesWord(result.data())});
        std::memcpy(pTargetBlock, result.data(), result.size());
    } else {
        const std::vector<uint8_t> special = SpecialBlock(nSource, pSourceSpecial);
        // No result buffer is passed in this case: the script works on the target's block
        // directly.
        CallRules(IsWeaponTemplate(nTarget) ? RULES_ENHANCE_WEAPON : RULES_ENHANCE_EQUIPMENT,
                  {nHero, TemplateAddress(nTarget), RulesWord(pTargetBlock), RulesWord(special.data())});
    }
    // The source still counts at this point, so callers recompute the weight again once they have
    // removed it.
    RecomputeWeight();
    return true;
}

// Takes inventory indices, target first, whereas CanJoinItems takes the source first. An entry is
// never its own source.
bool CHeroItems::CanJoinEntries(int nTargetIndex, int nSourceIndex) const
{
    const auto nCount = static_cast<int>(m_aInventory.size());
    if (nTargetIndex < 0 || nSourceIndex < 0 || nTargetIndex >= nCount || nSourceIndex >= nCount || nTargetIndex == nSourceIndex)
        return false;
    const CInventoryItem& target = m_aInventory[static_cast<size_t>(nTargetIndex)];
    const CInventoryItem& source = m_aInventory[static_cast<size_t>(nSourceIndex)];
    return CanJoinItems(source.m_nTemplateId, target.m_nTemplateId, source.GetEquipmentBlock(), source.GetSlotObject(),
                        target.GetEquipmentBlock());
}

bool CHeroItems::JoinIntoEntry(uint32_t nSource, const uint8_t* pSourceBlock, const uint8_t* pSourceSpecial,
                               int32_t nTargetEntryId)
{
    const int nTarget = FindInventoryEntry(nTargetEntryId);
    // A negative index means that no entry has this id.
    if (nTarget < 0)
        return false;
    CInventoryItem& target = m_aInventory[static_cast<size_t>(nTarget)];
    return JoinItemInto(target.m_nTemplateId, nSource, pSourceBlock, pSourceSpecial, target.GetEquipmentBlock());
}

// Joins one piece of the source entry, or with bAll as many as the rules accept. From a stack of
// 3, if the second join is refused, one piece is used up and 2 stay.
void CHeroItems::JoinEntryIntoEntry(int32_t nSourceId, int32_t nTargetId, bool bAll)
{
    int nSource = FindInventoryEntry(nSourceId);
    if (nSource < 0 || nSourceId == nTargetId)
        return;
    // Read before the loop, because the removals lower the count.
    const int nPieces = bAll ? m_aInventory[static_cast<size_t>(nSource)].m_nCount : 1;
    for (int i = 0; i < nPieces && nSource >= 0; ++i) {
        CInventoryItem& source = m_aInventory[static_cast<size_t>(nSource)];
        // Each further piece is tested against the target as the previous join left it, so a later
        // piece can be refused.
        if (!JoinIntoEntry(source.m_nTemplateId, source.GetEquipmentBlock(), source.GetSlotObject(), nTargetId))
            break;
        RemoveOneItem(m_aInventory, nSource);
        // The removal can take away the entry with its last piece, so the index is looked up again
        // by id; a negative result ends the loop.
        nSource = FindInventoryEntry(nSourceId);
    }
    RecomputeWeight();
}

// Positions below HERO_EQUIPMENT_SLOTS are worn items; from HERO_SPARE_POSITION on they index the
// second inventory, so HERO_SPARE_POSITION + 2 is its element 2. On false both outputs are 0 and
// null. The block is not checked here; CanJoinItems refuses a null target block.
bool CHeroItems::GetPositionItem(int nPosition, uint32_t& nTemplate, uint8_t*& pBlock) const
{
    nTemplate = 0;
    pBlock = nullptr;
    if (nPosition >= 0 && nPosition < HERO_EQUIPMENT_SLOTS) {
        CEquipment* pObject = GetEquipmentByKey(nPosition, true);
        if (!pObject)
            return false;
        nTemplate = pObject->GetParamsId();
        pBlock = pObject->GetBlock().m_abBytes.data();
        return true;
    }
    // A position below HERO_SPARE_POSITION wraps to a huge value here, but the next test refuses
    // it before the index is used.
    const auto nSpare = static_cast<size_t>(nPosition - HERO_SPARE_POSITION);
    if (nPosition < HERO_SPARE_POSITION || nSpare >= m_aSecondInventory.size() || m_aSecondInventory[nSpare].m_nTemplateId == 0)
        return false;
    // The caller writes the join's result through the block: the hero's own items, reached from a const
    // lookup that the join tests share.
    auto& spare = const_cast<CInventoryItem&>(m_aSecondInventory[nSpare]);
    nTemplate = spare.m_nTemplateId;
    pBlock = spare.GetEquipmentBlock();
    return true;
}

// Same test as the real join, without changing anything. nTargetTemplate is nonzero only when the
// join is allowed.
bool CHeroItems::CanJoinIntoPositionById(int nPosition, int32_t nSourceId, uint32_t& nTargetTemplate) const
{
    nTargetTemplate = 0;
    const int nSource = FindInventoryEntry(nSourceId);
    uint32_t nTemplate = 0;
    uint8_t* pBlock = nullptr;
    if (nSource < 0 || !GetPositionItem(nPosition, nTemplate, pBlock))
        return false;
    const CInventoryItem& source = m_aInventory[static_cast<size_t>(nSource)];
    if (!CanJoinItems(source.m_nTemplateId, nTemplate, source.GetEquipmentBlock(), source.GetSlotObject(), pBlock))
        return false;
    nTargetTemplate = nTemplate;
    return true;
}

// Returns 1 if at least one piece was joined, else 0; it is not the number of pieces.
int CHeroItems::JoinEntryIntoPosition(int nIndex, int nPosition, bool bAll)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_aInventory.size())
        return 0;
    const int32_t nSourceId = m_aInventory[static_cast<size_t>(nIndex)].m_nEntryId;
    const int nPieces = bAll ? m_aInventory[static_cast<size_t>(nIndex)].m_nCount : 1;
    int nJoined = 0;
    // The first pass uses the given index, later ones find the entry by its id again, since a
    // removal may shift or end it.
    for (int nSource = nIndex; nJoined < nPieces && nSource >= 0; nSource = FindInventoryEntry(nSourceId)) {
        uint32_t nTemplate = 0;
        uint8_t* pBlock = nullptr;
        CInventoryItem& source = m_aInventory[static_cast<size_t>(nSource)];
        if (!GetPositionItem(nPosition, nTemplate, pBlock) ||
            !JoinItemInto(nTemplate, source.m_nTemplateId, source.GetEquipmentBlock(), source.GetSlotObject(), pBlock))
            break;
        ++nJoined;
        RemoveOneItem(m_aInventory, nSource);
    }
    if (nJoined == 0)
        return 0;
    // One refresh after the loop covers all the pieces; a spare target needs only the weight.
    RefreshAfterJoin(nPosition < HERO_EQUIPMENT_SLOTS);
    return 1;
}

bool CHeroItems::CanJoinPositions(int nTarget, int nSource, uint32_t& nSourceTemplate, uint32_t& nTargetTemplate) const
{
    nSourceTemplate = nTargetTemplate = 0;
    uint8_t* pTargetBlock = nullptr;
    uint8_t* pSourceBlock = nullptr;
    uint32_t nSourceId = 0, nTargetId = 0;
    // Positions carry no special block, so null is passed and an artefact lying there counts with
    // its template's default block. The ids stay in locals until all tests pass, which keeps both
    // outputs 0 on failure.
    if (nTarget == nSource || !GetPositionItem(nTarget, nTargetId, pTargetBlock) ||
        !GetPositionItem(nSource, nSourceId, pSourceBlock) ||
        !CanJoinItems(nSourceId, nTargetId, pSourceBlock, nullptr, pTargetBlock))
        return false;
    nSourceTemplate = nSourceId;
    nTargetTemplate = nTargetId;
    return true;
}

int CHeroItems::JoinPositions(int nTarget, int nSource)
{
    uint8_t* pTargetBlock = nullptr;
    uint8_t* pSourceBlock = nullptr;
    uint32_t nSourceId = 0, nTargetId = 0;
    // A position never joins into itself: the join would use up the item it improves.
    if (nTarget == nSource || !GetPositionItem(nTarget, nTargetId, pTargetBlock) ||
        !GetPositionItem(nSource, nSourceId, pSourceBlock) ||
        !JoinItemInto(nTargetId, nSourceId, pSourceBlock, nullptr, pTargetBlock))
        return 0;
    // The source goes only after the join, as its block is read there. Erasing a spare moves the
    // later ones down by one: with spare 1 gone, the former spare 2 answers to position
    // HERO_SPARE_POSITION + 1.
    if (nSource < HERO_EQUIPMENT_SLOTS)
        RemoveEquippedItem(nSource, true, true);
    else
        m_aSecondInventory.erase(m_aSecondInventory.begin() + (nSource - HERO_SPARE_POSITION));
    // A worn source matters as much as a worn target, since taking it off changes the equipment
    // too.
    RefreshAfterJoin(nTarget < HERO_EQUIPMENT_SLOTS || nSource < HERO_EQUIPMENT_SLOTS);
    return 1;
}

void CHeroItems::RefreshAfterJoin(bool bEquipmentChanged)
{
    if (bEquipmentChanged) {
        m_Hero.RefreshEquipmentStats(0, 1);
        DropUnusableEquipment();
    }
    // Comes last so that the weight also covers what the drop step changed.
    RecomputeWeight();
}
