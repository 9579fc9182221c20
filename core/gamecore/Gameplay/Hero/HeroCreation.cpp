// A hero made from a character record, and a hero captured back into a snapshot, a record or the
// local character table.
#include <algorithm>

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// Statistics a new hero starts without, whatever the record held (block offsets 264, 268 and 274).
constexpr int STATS_CLEARED_WORDS[] = {1, 3, 6};

template <class T, size_t N> void CopyArray(T (&aTo)[N], const T (&aFrom)[N])
{
    std::copy(std::begin(aFrom), std::end(aFrom), std::begin(aTo));
}

// The equipment object of an equipment item, worn in the slot.
void WearItem(CHero& hero, const CInventoryItem& item, int nSlot)
{
    const bool bHasBlock = item.m_arrParams.size() >= size_t(ITEM_EQUIPMENT_BLOCK_SIZE);
    hero.CreateEquipmentFromBlock(item.m_nTemplateId, bHasBlock ? item.m_arrParams.data() : nullptr,
                                  static_cast<uint8_t>(nSlot));
}

// The look index of an equipment item (0 without a block).
int16_t ItemLookIndex(const CInventoryItem& item)
{
    if (item.m_arrParams.size() < size_t(ITEM_EQUIPMENT_BLOCK_SIZE))
        return 0;
    return static_cast<int16_t>(item.m_arrParams[EQUIPMENT_BLOCK_TEXTURE_VARIANT] |
                                (item.m_arrParams[EQUIPMENT_BLOCK_TEXTURE_VARIANT + 1] << 8));
}

// The equipment objects of the snapshot's equipped items (kind 1), worn in their slots in place of
// what the template put there; the hero's own records keep only their entry ids and places.
void CreateEquipmentObjects(CHero& hero, const CHeroGameplayData& data)
{
    for (int i = 0; i < HERO_EQUIPMENT_SLOTS; ++i) {
        const CInventoryItem& item = data.m_aEquipped[i];
        if (item.m_nKind == ITEM_KIND_NONE)
            continue;
        CInventoryItem& slot = hero.GetHeroItems().m_aEquipped[i];
        slot.m_nEntryId = item.m_nEntryId;
        slot.m_nPosX = item.m_nPosX;
        slot.m_nPosY = item.m_nPosY;
        if (item.m_nKind != ITEM_KIND_EQUIPMENT || item.m_nTemplateId == 0)
            continue;
        hero.RemoveEquipmentInPlace(i, false);
        WearItem(hero, item, i);
    }
}

bool IsTemplateHero(uint32_t nTemplateId)
{
    return (static_cast<uint32_t>(GetTemplateWord(nTemplateId, UNIT_WORD_CREATURE_FLAGS)) & HERO_KIND_NETWORK_PVP) != 0;
}

// The companion the params name follows the hero, hidden until an effect shows it.
void CreateCompanion(CHero& hero)
{
    const uint32_t nCompanionId = hero.GetParamsWord(HERO_WORD_COMPANION);
    if (nCompanionId == 0 || GetSession().m_nGameKind == GAME_KIND_STILL)
        return;
    auto* pCompanion = dynamic_cast<CDynamic*>(CreateObjectFromParamsBound(nCompanionId));
    if (!pCompanion)
        return;
    pCompanion->SetSource(&hero, 0, 0);
    pCompanion->SetFlags(pCompanion->GetFlags() | COMPANION_FLAG_HIDDEN);
    hero.SetCompanion(pCompanion);
    pCompanion->Release();
}

// The local player's hero gets its controller and, with a remark set, its voice.
void GiveLocalControllers(CHero& hero)
{
    hero.SetLocalHeroCtrl(new CLocalHeroCtrl);
    if (const uint32_t nRemarkSet = hero.GetParamsWord(HERO_WORD_REMARK_SET)) {
        auto* pTalk = new CHeroTalkCtrl;
        pTalk->Bind(&hero, nRemarkSet);
        hero.SetTalkCtrl(pTalk);
    }
}

} // namespace

CHero* CreateHeroFromTemplate(const SCharacterCreationParams& params, int nPlayerIndex)
{
    SHeroCharacterRecord record;
    if (!BuildInitialGameplayData(false, record.m_Data, params, false))
        return nullptr;
    record.m_nMoney = GetTemplateWord(params.m_nTemplateId, HERO_WORD_MONEY);
    return CreateHeroFromRecord(record, nPlayerIndex, true);
}

CHero* CreateHeroFromRecord(const SHeroCharacterRecord& record, int nPlayerIndex, bool bFromTemplate)
{
    const CHeroGameplayData& data = record.m_Data;
    if (data.m_nTemplateId == 0 || !IsClassIdOf(GetTemplateClassId(data.m_nTemplateId), CHero::CLASS_ID))
        return nullptr;
    auto* pHero = dynamic_cast<CHero*>(CreateObjectFromParamsBound(data.m_nTemplateId));
    if (!pHero)
        return nullptr;
    CHero& hero = *pHero;
    hero.m_nCharacterId = data.m_nCharacterId;
    hero.m_nBodyVariant = data.m_nBodyVariant;
    CopyArray(hero.m_anLookParts, data.m_anLookParts);
    CopyArray(hero.m_anLookValues, data.m_anLookValues);
    hero.m_afLookA.Copy(data.m_afLookA);
    hero.m_afLookB.Copy(data.m_afLookB);

    // A template hero's state comes from its template each time; only the look is the record's own.
    const bool bTemplateHero = IsTemplateHero(data.m_nTemplateId);
    CHeroGameplayData fromTemplate;
    SCharacterCreationParams templateOnly;
    templateOnly.m_nTemplateId = data.m_nTemplateId;
    const CHeroGameplayData& source =
        bTemplateHero && BuildInitialGameplayData(false, fromTemplate, templateOnly, false) ? fromTemplate : data;

    SUnitStats& stats = hero.GetStats();
    stats = source.m_Stats;
    stats.m_nHitPoints = stats.m_anMaxima[STATS_MAX_HIT_POINTS];
    stats.m_nMagicPoints = stats.m_anMaxima[STATS_MAX_MAGIC_POINTS];
    for (int nWord : STATS_CLEARED_WORDS)
        stats.m_anStatsF[nWord] = 0;

    CHeroItems& items = hero.GetHeroItems();
    items.m_aInventory = source.m_aInventory;
    items.m_nNextEntryId = source.m_nNextEntryId;
    items.m_aSecondInventory = source.m_aSecondInventory;
    CopyArray(items.m_aAlchemyPot, source.m_aAlchemyPot);
    items.m_aFormulas = source.m_aFormulas;
    hero.GetMagicSlots() = source.m_aMagicSlots;
    const int32_t nMoney = bTemplateHero && !bFromTemplate ? GetTemplateWord(data.m_nTemplateId, HERO_WORD_MONEY)
                                                           : record.m_nMoney;
    items.m_nMoney = std::max(nMoney, 0);
    hero.m_mapAttributes = record.m_mapAttributes;
    hero.m_nTally = record.m_nTally;
    CreateEquipmentObjects(hero, source);
    items.RecomputeWeight();
    items.UpdateHandBlock(true);
    CreateCompanion(hero);
    if (!bFromTemplate)
        RenumberFormulaIds(hero);

    if (nPlayerIndex >= 0) {
        GetGamePlayers().SetHero(nPlayerIndex, &hero);
        if (nPlayerIndex == GetSession().m_nLocalPlayer)
            GiveLocalControllers(hero);
        if (hero.MovesByReplays())
            hero.UseReplayMovement();
    }
    return pHero;
}

void CHero::ApplyEquipmentSnapshot(const CHeroGameplayData& data)
{
    for (int i = 0; i < HERO_EQUIPMENT_SLOTS; ++i) {
        const CInventoryItem& item = data.m_aEquipped[i];
        CEquipment* pWorn = m_Items.GetEquipmentByKey(i, true);
        const bool bWanted = item.m_nKind == ITEM_KIND_EQUIPMENT && item.m_nTemplateId != 0;
        if (bWanted && pWorn && pWorn->GetParamsId() == item.m_nTemplateId &&
            pWorn->GetBlock().GetShort(EQUIPMENT_BLOCK_TEXTURE_VARIANT) == ItemLookIndex(item))
            continue;
        if (!bWanted && !pWorn)
            continue;
        if (pWorn)
            RemoveItem(pWorn);
        if (bWanted)
            WearItem(*this, item, i);
        m_nChangedEquipMask |= 1u << i;
    }
    m_Items.UpdateHandBlock(false);
    if (m_nChangedEquipMask)
        RebuildChangedEquipment(0);
}

int CHero::CaptureGameplayData(CHeroGameplayData& data, bool bRebuildTemplate) const
{
    data.m_nCharacterId = m_nCharacterId;
    data.m_nTemplateId = GetParamsId();
    data.m_nBodyVariant = m_nBodyVariant;
    CopyArray(data.m_anLookParts, m_anLookParts);
    CopyArray(data.m_anLookValues, m_anLookValues);
    data.m_afLookA.Copy(m_afLookA);
    data.m_afLookB.Copy(m_afLookB);
    // A template hero's character is its template's: only the look is its own.
    if (IsTemplateHero(data.m_nTemplateId)) {
        if (bRebuildTemplate) {
            SCharacterCreationParams templateOnly;
            templateOnly.m_nTemplateId = data.m_nTemplateId;
            BuildInitialGameplayData(true, data, templateOnly, false);
        }
        return 1;
    }
    data.m_Stats = GetStats();
    const CHeroItems& items = m_Items;
    data.m_aInventory = items.m_aInventory;
    data.m_nNextEntryId = items.m_nNextEntryId;
    data.m_aSecondInventory = items.m_aSecondInventory;
    // The worn objects themselves, with the entry ids and places their records keep; a conjured weapon
    // is not the character's.
    for (int i = 0; i < HERO_EQUIPMENT_SLOTS; ++i) {
        const CEquipment* pWorn = items.GetEquipmentByKey(i, true);
        const CInventoryItem& record = items.m_aEquipped[i];
        data.m_aEquipped[i] = CInventoryItem();
        if (pWorn && !IsConjured(pWorn))
            data.m_aEquipped[i].SetEquipment(pWorn->GetParamsId(), pWorn->GetBlock().m_abBytes.data(),
                                             record.m_nEntryId, record.m_nPosX, record.m_nPosY);
    }
    CopyArray(data.m_aAlchemyPot, items.m_aAlchemyPot);
    data.m_aFormulas = items.m_aFormulas;
    data.m_aMagicSlots = const_cast<CHero*>(this)->GetMagicSlots();
    return 1;
}

int CHero::CaptureCharacterRecord(SHeroCharacterRecord& record) const
{
    CaptureGameplayData(record.m_Data, true);
    record.m_nTally = m_nTally;
    record.m_nMoney = IsTemplateHero(GetParamsId()) ? GetTemplateWord(GetParamsId(), HERO_WORD_MONEY) : m_Items.m_nMoney;
    record.m_mapAttributes = m_mapAttributes;
    const int nPlayer = GetPlayerIndexOfHero(this);
    record.m_strName = nPlayer >= 0 ? GetGamePlayers().GetPlayerName(nPlayer) : CSStringW();
    return 1;
}

void CHero::ApplyObjectId(const SUnitCreateParams& record)
{
    CUnit::ApplyObjectId(record);
    // What the record made the hero wear are the character's items from now on, each with its entry.
    for (int i = 0; i < HERO_EQUIPMENT_SLOTS; ++i)
        if (m_Items.GetEquipmentByKey(i, true))
            m_Items.m_aEquipped[i].m_nEntryId = m_Items.m_nNextEntryId++;
}

int SaveLocalHeroRecord(CHero* pHero)
{
    const int nLocal = GetSession().m_nLocalPlayer;
    if (!pHero || nLocal < 0 || GetGamePlayers().GetHero(nLocal) != pHero)
        return 0;
    // Goods still on offer belong to the character, not to a trade that will never close.
    pHero->GetHeroItems().ReturnTradeOffer();
    SCharacterTable& table = GetCharacterTable();
    CHeroGameplayData* pEntry = table.FindCharacter(pHero->m_nCharacterId);
    if (!pEntry)
        return 0;
    pHero->CaptureGameplayData(*pEntry, false);
    if (const IQuickSlotSource* pBar = GetQuickSlotSource())
        pBar->CopyQuickSlotArrays(pEntry->m_aQuickSlots);
    if (!IsTemplateHero(pHero->GetParamsId()))
        table.m_nMoney = pHero->GetHeroItems().m_nMoney;
    table.m_mapAttributes = pHero->m_mapAttributes;
    // The table counts as changed until the service has it: a failed send leaves it pending.
    table.m_bPending = 1;
    SendCharacterTable();
    return 1;
}
