// What a unit settles beyond its base when it is revived, has its orders cleared or learns that a
// level goes away: magic points, paralysis and sleep, combat and mount references, held missile, hit
// lists, delayed hits and summoned units; a revived unit that is not a hero takes up the equipment
// lying under it.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectsList.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Equipment lying within this distance of a revived unit is taken up.
constexpr int32_t PICK_UP_REACH = 32;
// Equipment template flags: goes to hand 0, to hand 1, to place 8; may not share the hands with
// equipment in hand 1 (0x20000) or hand 0 (0x10000).
constexpr uint32_t EQUIP_HAND_0 = 0x1;
constexpr uint32_t EQUIP_HAND_1 = 0x2;
constexpr uint32_t EQUIP_PLACE_8 = 0x100;
constexpr uint32_t EQUIP_NOT_WITH_HAND_0 = 0x10000;
constexpr uint32_t EQUIP_NOT_WITH_HAND_1 = 0x20000;
constexpr uint8_t PLACE_HAND_0 = 0, PLACE_HAND_1 = 1, PLACE_8 = 8;
// An own mount stays with its rider across levels by its params (word 5 bit 0x1000) or its storeable
// flags (0x40 kept), unless released (0x80).
constexpr int PARAMS_WORD_MOUNT_CLASS_FLAGS = 5;
constexpr uint32_t MOUNT_STAYS_WITH_RIDER = 0x1000;
constexpr uint32_t MOUNT_FLAG_KEPT = 0x40;
constexpr uint32_t MOUNT_FLAG_RELEASED = 0x80;
// Rules command that ends a combat stance (stance -1).
constexpr int RULES_STANCE_CHANGE = 48;

uint32_t TemplateWord(uint32_t nTemplate, int nWord)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplate);
    return pInfo ? static_cast<uint32_t>(pInfo->GetInt(nWord)) : 0;
}

bool LivesOn(const CStoreable* pObject, const CWorld* pLevel)
{
    return pObject && pObject->GetLevel() == pLevel;
}

uint32_t EquipFlags(const CEquipment* pEquipment)
{
    return pEquipment ? pEquipment->GetParamsWord(PARAMS_WORD_EQUIPMENT_SLOT_MASK) : 0;
}

// The place a piece with template flags T takes among the free hands and place 8 (255: none).
uint8_t ChoosePickUpPlace(uint32_t nFlags, const CEquipment* pHand0, const CEquipment* pHand1, const CEquipment* pPlace8)
{
    if (!pHand0 && (nFlags & EQUIP_HAND_0) &&
        !(pHand1 && ((nFlags & EQUIP_NOT_WITH_HAND_1) || (EquipFlags(pHand1) & EQUIP_NOT_WITH_HAND_0))))
        return PLACE_HAND_0;
    if (!pHand1 && (nFlags & EQUIP_HAND_1) &&
        !(pHand0 && ((nFlags & EQUIP_NOT_WITH_HAND_0) || (EquipFlags(pHand0) & EQUIP_NOT_WITH_HAND_1))))
        return PLACE_HAND_1;
    if (!pPlace8 && (nFlags & EQUIP_PLACE_8))
        return PLACE_8;
    return EQUIPMENT_SLOT_NONE;
}

// A stance ends inside a stance change only by its flag; the guard keeps the rules script's answer
// from clearing orders again.
bool& StanceChangeGuard()
{
    static bool s_bGuard = false;
    return s_bGuard;
}

} // namespace

void CUnit::RemoveFromLevel(int bFull)
{
    // The missile held ready has no place in the level once the unit has left it.
    DropHeldMissile();
    CUnitBase::RemoveFromLevel(bFull);
}

void CUnit::Revive()
{
    if (HasFlag(OBJECT_FLAG_ALIVE))
        return;
    ReleaseUnitRagDoll(m_mesh);
    CUnitBase::Revive();
    SetMagicPoints(GetMaxMagicPoints());
    RefreshEquipmentStats(0, 1);
    SetParalysis(0);
    SetSleep(0);
    RemoveDetachedCompanions();
    SetCarriedTrails(true);
    ClearMarkers();
    SetActionStateOnly(ACTION_STATE_IDLE);
    if (!IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        PickUpEquipmentAround();
    ++GetRidingCounts().m_nRevived;
    OnRevived();
}

void CUnit::EndEffectsOnDeath()
{
    for (CPotionItem& effect : m_arrEffects)
        effect.SetVisual(nullptr);
    m_arrEffects.clear();
    InvalidateStats();
}

void CUnit::PickUpEquipmentAround()
{
    CWorld* pLevel = GetLevel();
    CObjectsList* pCell = pLevel && pLevel->IsFullyLoaded() ? pLevel->GetCell(GetCellX(), GetCellY()) : nullptr;
    if (!pCell)
        return;
    CEquipment* apPlaces[3] = {GetEquipmentByKey(PLACE_HAND_0), GetEquipmentByKey(PLACE_HAND_1), GetEquipmentByKey(PLACE_8)};
    const uint32_t nCreatureMask = GetParamsWord(PARAMS_WORD_UNIT_EQUIPMENT_MASK);
    std::vector<CRef<CStoreable>> arrTaken;
    uint32_t nChanged = 0;
    CObjectsListIterator it(*pCell, true);
    for (CStoreable* pObject = it.Next(); pObject; pObject = it.Next()) {
        if (pObject->IsVirtualPart() && pObject->GetOwner())
            pObject = pObject->GetOwner();
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT) || !pObject->GetLevel())
            continue;
        auto* pArtefact = static_cast<CEquipmentArtefact*>(pObject);
        const uint32_t nTemplate = pArtefact->GetEquipmentParamsId();
        const CSPoint3D& at = pArtefact->GetPosition();
        if (!nTemplate || IsClassIdOf(GetTemplateClassId(nTemplate), CLASS_ID_MAGIC_CARD) ||
            !IsClassIdOf(GetTemplateClassId(nTemplate), CLASS_ID_EQUIPMENT) ||
            ApproxLength2D(std::abs(at.x - GetPosition().x), std::abs(at.y - GetPosition().y)) > PICK_UP_REACH ||
            !(TemplateWord(nTemplate, PARAMS_WORD_EQUIPMENT_MASK) & nCreatureMask) ||
            std::any_of(arrTaken.begin(), arrTaken.end(), [pObject](const CRef<CStoreable>& r) { return r.Get() == pObject; }))
            continue;
        const uint8_t nPlace =
            ChoosePickUpPlace(TemplateWord(nTemplate, PARAMS_WORD_EQUIPMENT_SLOT_MASK), apPlaces[0], apPlaces[1], apPlaces[2]);
        if (nPlace == EQUIPMENT_SLOT_NONE)
            continue;
        CRef<CGeneric> object(CreateObjectFromParams(nTemplate, 255, -1));
        auto* pEquipment = dynamic_cast<CEquipment*>(object.Get());
        if (!pEquipment)
            continue;
        SEquipmentBlock block;
        std::copy_n(pArtefact->GetEquipmentBlock(), std::min<size_t>(ITEM_EQUIPMENT_BLOCK_SIZE, block.m_abBytes.size()),
                    block.m_abBytes.begin());
        pEquipment->InitFromItem(nTemplate, block, this, nPlace);
        AddItem(pEquipment);
        apPlaces[nPlace == PLACE_8 ? 2 : nPlace] = pEquipment;
        nChanged |= 1u << nPlace;
        CRef<CStoreable> taken;
        taken.Share(pObject);
        arrTaken.push_back(taken);
    }
    // Removed after the walk, which must not lose its place in the cell.
    for (const CRef<CStoreable>& taken : arrTaken) {
        static_cast<CArtefact*>(taken.Get())->FireUseEvent(this);
        taken->RemoveFromLevel(1);
    }
    if (nChanged)
        RebuildChangedEquipment(nChanged);
}

void CUnit::ClearOrders()
{
    CUnitBase::ClearOrders();
    if (m_nParalysisTurns > 0 || (m_nUnitFlags & UNIT_PARALYSED))
        SetParalysis(0);
    if (m_nSleepTurns > 0 || (m_nUnitFlags & UNIT_ASLEEP))
        SetSleep(0);
    m_nStanceTurns = 0;
    if (StanceChangeGuard()) {
        m_nUnitFlags &= ~UNIT_STANCE_VARIANT;
        m_nCombatStance = -1;
    } else {
        StanceChangeGuard() = true;
        CallRules(RULES_STANCE_CHANGE, {RulesWord(this), static_cast<uint32_t>(-1)});
        StanceChangeGuard() = false;
        InvalidateStats();
    }
    m_pRememberedTarget.Release();
    m_pCombatTarget.Release();
    m_nUnitFlags &= ~UNIT_FREE_ATTACK;
    DropHeldMissile();
    m_arrHitObjects.clear();
    m_nFlags &= ~UNIT_FLAG_RESTRICTED;
    if (m_pMountTarget)
        m_pMountTarget->SetFlags(m_pMountTarget->GetFlags() & ~MOUNT_FLAG_BEING_MOUNTED);
    m_pMountTarget.Release();
    m_arrDelayedHits.clear();
    SetCarriedTrails(false);
}

void CUnit::SetCarriedTrails(bool bOn)
{
    for (const CRef<CGeneric>& item : m_arrItems) {
        if (!IsClassIdOf(item->GetClassId(), CLASS_ID_WEAPON))
            continue;
        auto& weapon = static_cast<CWeapon&>(*item);
        if (bOn)
            weapon.ResumeTrail();
        else
            weapon.StopTrail();
    }
}

void CUnit::OnLevelRemoved(CWorld* pLevel)
{
    CUnitBase::OnLevelRemoved(pLevel);
    for (size_t i = m_arrItems.size(); i-- > 0;) {
        if (i < m_arrItems.size())
            m_arrItems[i]->OnLevelRemoved(pLevel);
    }
    if (m_pCompanion)
        m_pCompanion->OnLevelRemoved(pLevel);
    if (LivesOn(m_pRememberedTarget.Get(), pLevel))
        m_pRememberedTarget.Release();
    if (LivesOn(m_pCombatTarget.Get(), pLevel)) {
        m_pCombatTarget.Release();
        m_nUnitFlags &= ~UNIT_FREE_ATTACK;
    }
    if (LivesOn(m_pHeldMissile.Get(), pLevel))
        m_pHeldMissile.Release();
    std::erase_if(m_arrHitObjects, [pLevel](const CRef<CStoreable>& hit) { return LivesOn(hit.Get(), pLevel); });
    if (LivesOn(m_pMountTarget.Get(), pLevel)) {
        m_pMountTarget->SetFlags(m_pMountTarget->GetFlags() & ~MOUNT_FLAG_BEING_MOUNTED);
        m_pMountTarget.Release();
    }
    // An own mount is forgotten unless its params keep it with the rider and it is not parked away.
    const CUnitBase* pOwn = m_pOwnMount.Get();
    if (LivesOn(pOwn, pLevel) &&
        ((!(pOwn->GetParamsWord(PARAMS_WORD_MOUNT_CLASS_FLAGS) & MOUNT_STAYS_WITH_RIDER) && !pOwn->HasFlag(MOUNT_FLAG_KEPT)) ||
         pOwn->HasFlag(MOUNT_FLAG_RELEASED)))
        m_pOwnMount.Release();
    std::erase_if(m_arrDelayedHits, [pLevel](const CDelayedMagicHitTarget& hit) { return LivesOn(hit.m_pTarget.Get(), pLevel); });
    std::erase_if(m_arrSummoned, [pLevel](const CMagicSummonedUnit& summoned) { return LivesOn(summoned.m_pUnit.Get(), pLevel); });
}
