/*
 * Saves and loads a hero's gameplay snapshot through an archive, and builds the starting snapshot
 * of a new character from a hero template. The stored data carries no field names, so each load
 * function has to read in exactly the order its store counterpart writes. Character creation
 * choices sit in one shared state that Apply replaces and BuildInitialGameplayData can be given as
 * its params. Building runs in a fixed order: identity and base values, starting items, default
 * equipment, then the rules script, which computes on the stats filled in before it.
 */
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StoredArrayHead.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/LookFields.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

// Writes the element count, then two ints and the item for each slot. LoadQuickSlots mirrors this
// order.
void StoreQuickSlots(CSArchive& archive, const CQuickSlotArray& arrSlots)
{
    WriteStoredArrayHead(archive, arrSlots.size());
    for (const CCommandDialogCustomModeItem& slot : arrSlots) {
        archive.WriteI32(slot.m_nValueA);
        archive.WriteI32(slot.m_nValueB);
        slot.m_Item.Store(archive);
    }
}

// Replaces the old content of arrSlots. The ReadI32 calls are not checked one by one; the closing
// IsOk reports a failure among them. After a false return the array may be partly filled.
bool LoadQuickSlots(CSArchive& archive, CQuickSlotArray& arrSlots)
{
    int32_t nCount = 0;
    arrSlots.clear();
    if (!ReadStoredArrayHead(archive, nCount, 12, "quick slots"))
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

namespace {

// Plain pointer that is never deleted here, so whoever registers a source keeps it alive until it
// is replaced.
const IQuickSlotSource* s_pQuickSlotSource = nullptr;

} // namespace

// Hands back the previous source, so a caller can put it back later. Passing null leaves no source
// registered.
const IQuickSlotSource* SetQuickSlotSource(const IQuickSlotSource* pSource)
{
    return std::exchange(s_pQuickSlotSource, pSource);
}

const IQuickSlotSource* GetQuickSlotSource()
{
    return s_pQuickSlotSource;
}

// Splits the version into a low 16-bit tag, an 8-bit kind and a top 8-bit number. For example,
// 0x19015653 gives tag 0x5653, kind 1, number 25 and returns false, while 0x1A015653 has number 26
// and returns true. Tags not tested here count as having quick slots.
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

// The write order is the stored format: a field added, removed or moved here needs the same change
// in Restore, and data already stored in the old layout would need a version check there, as the
// quick slots have.
void CHeroGameplayData::Store(CSArchive& archive)
{
    archive.WriteI32(m_nCharacterId);
    StoreLookFields(archive, m_nTemplateId, *this);
    m_Stats.Store(archive);
    StoreItems(archive, m_aInventory);
    archive.WriteI32(m_nNextEntryId);
    StoreItems(archive, m_aSecondInventory);
    // Written without a count, like the equipped items and the outer quick slot array. Restore
    // loops over its own container instead, so a change in the size of any of them changes the
    // format.
    for (const CInventoryItem& item : m_aAlchemyPot)
        item.Store(archive);
    StoreFormulas(archive, m_aFormulas);
    for (const CInventoryItem& item : m_aEquipped)
        item.Store(archive);
    WriteStoredArrayHead(archive, m_aMagicSlots.size());
    for (const CMagicSlot& slot : m_aMagicSlots) {
        StoreItems(archive, slot.m_arrCards);
        StoreItems(archive, slot.m_arrBoosters);
    }
    for (const CQuickSlotArray& arrSlots : m_aQuickSlots)
        StoreQuickSlots(archive, arrSlots);
}

// Stops at the first failure. The object then holds a mix of newly read and former values, so a
// caller should discard it on false.
bool CHeroGameplayData::Restore(CSArchive& archive)
{
    archive.ReadI32(m_nCharacterId);
    RestoreLookFields(archive, *this);
    m_Stats.Load(archive);
    // The IsOk test covers the id, look fields and stats read above, before any item list is
    // loaded from the archive.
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
    if (!ReadStoredArrayHead(archive, nSlots, 16, "magic slots"))
        return false;
    m_aMagicSlots.resize(static_cast<size_t>(nSlots));
    for (CMagicSlot& slot : m_aMagicSlots)
        if (!LoadItems(archive, slot.m_arrCards) || !LoadItems(archive, slot.m_arrBoosters))
            return false;
    // For versions without quick slots nothing is read, and the arrays keep what the object
    // already held.
    if (GameplayDataHasQuickSlots(archive.GetVersion()))
        for (CQuickSlotArray& arrSlots : m_aQuickSlots)
            if (!LoadQuickSlots(archive, arrSlots))
                return false;
    return archive.IsOk();
}

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast to 16 bits would give
// -25536.
int16_t ClampToStat(int32_t nValue)
{
    return static_cast<int16_t>(std::clamp(nValue, -32768, 32767));
}

// The int list of a template word as nCount values (missing entries 0).
void ReadTemplateInts(const CUpdateInfo& info, int nWord, int32_t* pOut, int nCount)
{
    // A null list yields all zeros, and list entries beyond nCount are ignored.
    const auto* pList = info.GetArray<int32_t>(nWord);
    for (int i = 0; i < nCount; ++i)
        pOut[i] = pList && i < pList->GetCount() ? pList->GetData()[i] : 0;
}

// The points, base attributes and base skills a new character starts with.
void SetStartingValues(SUnitStats& stats, int32_t nAttributePoints, int32_t nSkillPoints, const int32_t* pAttributes,
                       const int32_t* pSkills)
{
    stats.m_nAttributePoints = ClampToStat(nAttributePoints);
    stats.m_nSkillPoints = ClampToStat(nSkillPoints);
    for (int i = 0; i < 4; ++i)
        stats.m_anBaseAttributes[i] = ClampToStat(pAttributes[i]);
    for (int i = 0; i < 40; ++i)
        stats.m_anBaseSkills[i] = ClampToStat(pSkills[i]);
}

// The template's starting items, each parsed from its object-id text (texts that do not parse are skipped);
// what finds no place on the grid is not added.
void AddStartingItems(CHeroGameplayData& data, const CUpdateInfo& info)
{
    const auto* pTexts = info.GetArray<CSStringA>(HERO_WORD_START_ITEMS);
    for (int i = 0; pTexts && i < pTexts->GetCount(); ++i) {
        SUnitCreateParams record;
        InitUnitCreateParams(record);
        if (!ParseObjectId(pTexts->GetData()[i].GetText(), record))
            continue;
        CInventoryItems arrBuilt;
        int32_t nNoEntry = 0;
        int x = 0, y = 0, nAdded = 0;
        if (BuildItemsFromTemplateEntry(record, arrBuilt, nNoEntry) >= 0)
            data.AddItem(arrBuilt.front(), true, x, y, nAdded, false);
    }
}

// The template's default equipment, slot by slot, each with the snapshot's next entry id.
void EquipDefaultEquipment(CHeroGameplayData& data, const CUpdateInfo& info)
{
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    const char* szText = info.GetString(HERO_WORD_DEFAULT_EQUIPMENT);
    // A failed parse may have written part of the record, so it is reset before the loop reads it.
    if (!szText || !*szText || !ParseObjectId(szText, record))
        InitUnitCreateParams(record);
    for (int nSlot = 0; nSlot < OBJECT_ID_SLOTS && nSlot < HERO_EQUIPMENT_SLOTS; ++nSlot) {
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[nSlot];
        // Skipped slots use up no entry id. With the next id at 5 and only slots 0 and 3 filled,
        // they get 5 and 6, and the counter ends at 7.
        if (!entry.m_nParamsId || !IsClassIdOf(GetTemplateClassId(entry.m_nParamsId), CLASS_ID_EQUIPMENT))
            continue;
        const auto pBlock = std::make_unique<SEquipmentBlock>();
        GenerateEquipmentParams(entry.m_nLevel, entry.m_nGrade, entry.m_nParamsId, entry.m_nClass,
                                pBlock->m_abBytes.data());
        data.m_aEquipped[nSlot].SetEquipment(entry.m_nParamsId, pBlock->m_abBytes.data(), data.m_nNextEntryId++, 0, 0);
    }
}

} // namespace

namespace {

// The single shared instance, created on the first call. Apply and the store function reach it by
// reference, and other code gets it read-only through GetNewCharacterParams.
SCharacterCreationParams& NewCharacterState()
{
    static SCharacterCreationParams s_state;
    return s_state;
}

} // namespace

// Const because it changes the shared state, not this object. The address test skips copying the
// shared state onto itself.
void SCharacterCreationParams::Apply() const
{
    if (this != &NewCharacterState())
        NewCharacterState() = *this;
}

const SCharacterCreationParams& GetNewCharacterParams()
{
    return NewCharacterState();
}

void StoreNewCharacterState(CSArchive& archive)
{
    SCharacterCreationParams& state = NewCharacterState();
    StoreLookFields(archive, state.m_nTemplateId, state);
    archive.WriteI32(state.m_nAttributePoints);
    archive.WriteI32(state.m_nSkillPoints);
    for (int32_t nValue : state.m_anBaseAttributes)
        archive.WriteI32(nValue);
    for (int32_t nValue : state.m_anBaseSkills)
        archive.WriteI32(nValue);
}

// Reads into a local object and applies it only once the whole read succeeded, so a broken archive
// leaves the shared state unchanged.
bool RestoreNewCharacterState(CSArchive& archive)
{
    SCharacterCreationParams state;
    RestoreLookFields(archive, state);
    archive.ReadI32(state.m_nAttributePoints);
    archive.ReadI32(state.m_nSkillPoints);
    for (int32_t& nValue : state.m_anBaseAttributes)
        archive.ReadI32(nValue);
    for (int32_t& nValue : state.m_anBaseSkills)
        archive.ReadI32(nValue);
    if (!archive.IsOk())
        return false;
    state.Apply();
    return true;
}

// Lets the rules script compute the stats in place. If no rules are loaded, the default script is
// loaded just for this call. Without a known template or the stats command, the stats stay as they
// were.
void CompleteNewCharacterStats(CHeroGameplayData& data, uint32_t nTemplateId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    const bool bTemporary = GetRulesInstance() == nullptr;
    if (bTemporary) {
        LoadRulesScript(DEFAULT_RULES_SCRIPT);
        SetRulesLoadTemporary(true);
    }
    if (pInfo && HasRulesCommand(RULES_UNIT_STATS)) {
        // The script writes through the block's address: it must lie in the arena, not on this stack.
        const auto pStats = std::make_unique<SUnitStats>(data.m_Stats);
        CallRules(RULES_UNIT_STATS, {0, pInfo->GetSlotsAddress(), RulesWord(pStats.get()), 0});
        data.m_Stats = *pStats;
    }
    // Unloads only what this call loaded, and only while the load is still marked temporary. Rules
    // that were present beforehand stay loaded.
    if (bTemporary && IsRulesLoadTemporary())
        UnloadRulesScript();
}

// With bTemplateOnly the starting values come from the template and the rest of data is kept;
// otherwise data is reset and filled from params. Returns 1 on success, and 0 for a zero or
// unknown template id or one that is not a hero. In the 0 case without bTemplateOnly, data has
// already been reset.
int BuildInitialGameplayData(bool bTemplateOnly, CHeroGameplayData& data, const SCharacterCreationParams& params,
                             bool bKeepInventory)
{
    if (!bTemplateOnly)
        data = CHeroGameplayData();
    const uint32_t nTemplateId = params.m_nTemplateId;
    const CUpdateInfo* pInfo = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    if (!pInfo || !IsClassIdOf(GetTemplateClassId(nTemplateId), CHero::CLASS_ID))
        return 0;
    data.m_nTemplateId = nTemplateId;
    if (bTemplateOnly) {
        data.m_Stats = SUnitStats{};
        int32_t anAttributes[4], anSkills[40];
        ReadTemplateInts(*pInfo, HERO_WORD_BASE_ATTRIBUTES, anAttributes, 4);
        ReadTemplateInts(*pInfo, HERO_WORD_BASE_SKILLS, anSkills, 40);
        SetStartingValues(data.m_Stats, static_cast<int32_t>(pInfo->GetWord(HERO_WORD_ATTRIBUTE_POINTS)),
                          static_cast<int32_t>(pInfo->GetWord(HERO_WORD_SKILL_POINTS)), anAttributes, anSkills);
    } else {
        data.m_nCharacterId = 0;
        data.m_nBodyVariant = params.m_nBodyVariant;
        std::copy(std::begin(params.m_anLookParts), std::end(params.m_anLookParts), data.m_anLookParts);
        std::copy(std::begin(params.m_anLookValues), std::end(params.m_anLookValues), data.m_anLookValues);
        data.m_afLookA = params.m_afLookA;
        data.m_afLookB = params.m_afLookB;
        SetStartingValues(data.m_Stats, params.m_nAttributePoints, params.m_nSkillPoints, params.m_anBaseAttributes,
                          params.m_anBaseSkills);
    }
    // What a unit of the template starts with before the rules script has its say, as for any unit.
    data.m_Stats.m_nLevel = 1;
    // Has to be set before CompleteNewCharacterStats, which passes a copy of these stats to the
    // script, and after the branches above, which start from fresh stats.
    data.m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS] = static_cast<int32_t>(pInfo->GetWord(PARAMS_WORD_MAX_HIT_POINTS));
    // bKeepInventory matters only for templates with this flag. In the other branch starting items
    // join whatever the inventory already holds, which with bTemplateOnly can be earlier content.
    if ((static_cast<uint32_t>(GetTemplateWord(nTemplateId, UNIT_WORD_CREATURE_FLAGS)) & HERO_KIND_NETWORK_PVP) &&
        !bKeepInventory)
        data.m_aInventory.clear();
    else
        AddStartingItems(data, *pInfo);
    EquipDefaultEquipment(data, *pInfo);
    CompleteNewCharacterStats(data, nTemplateId);
    return 1;
}
