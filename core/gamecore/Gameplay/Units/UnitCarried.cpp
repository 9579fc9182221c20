// The objects a unit carries: weapons first, then other equipment, then everything else (companions,
// effect visuals, props), each group in the order of insertion.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

namespace {

// Keeps the list of what a unit carries and brings the unit into line when it changes. AddItem
// holds m_arrItems in its groups, and the counts and searches by template lean on that order.
// Equipment made from a template gets its owner and slot through InitFromItem before AddItem takes
// it in. Adding and removing refresh the glow, but model parts, stats and the running action are
// brought up to date only by RebuildChangedEquipment. Notices about level, look and players are
// passed on to the carried objects through ForEachCarried.
bool IsWeapon(const CGeneric* pObject)
{
    return IsClassIdOf(pObject->GetClassId(), CLASS_ID_WEAPON);
}

// Weapons pass this test as well, being a kind of equipment. The insertion point for other
// equipment therefore lies behind the weapons.
bool IsEquipment(const CGeneric* pObject)
{
    return IsClassIdOf(pObject->GetClassId(), CLASS_ID_EQUIPMENT);
}

// Storeable flag of a companion taken from its host.
constexpr uint32_t COMPANION_FLAG_DETACHED = 0x1000000;

// Whether an equipment change leaves the running action going: a melee action needs a weapon that
// strikes directly, a ranged one a ranged hand weapon with a missile to fire.
bool ActionSurvivesEquipmentChange(const CUnit& unit)
{
    // Without a hand weapon both the melee and the ranged actions end. Every other action goes on
    // whatever is held.
    switch (unit.GetActionState()) {
    case ACTION_STATE_MELEE:
    case ACTION_STATE_SWING:
    case ACTION_STATE_ATTACK_ON_MOVE:
        return unit.HeldWeaponAmmoFlagClear();
    case ACTION_STATE_RANGED:
    case ACTION_STATE_SHOOTING:
    case ACTION_STATE_AIMED_SHOT: {
        const CWeapon* pWeapon = unit.GetHandWeapon();
        return pWeapon && !pWeapon->HasDirectStrike() && unit.HasWeaponWithAmmo();
    }
    default:
        return true;
    }
}

} // namespace

void CUnit::AddItem(CGeneric* pObject)
{
    // Null and a storeable whose linked flag is set are turned away without notice.
    if (!pObject)
        return;
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_STOREABLE) && pObject->HasFlag(OBJECT_FLAG_LINKED))
        return;
    CRef<CGeneric> item;
    item.Share(pObject);
    // The first object outside the group marks its end, so inserting there keeps the order of
    // arrival. With two weapons, a shield and a companion, a new weapon goes to index 2 and a new
    // shield to index 3.
    const auto itGroupEnd = [this](bool (*pfnInGroup)(const CGeneric*)) {
        return std::find_if(m_arrItems.begin(), m_arrItems.end(),
                            [pfnInGroup](const CRef<CGeneric>& held) { return !pfnInGroup(held.Get()); });
    };
    if (IsWeapon(pObject))
        m_arrItems.insert(itGroupEnd(&IsWeapon), item);
    else if (IsEquipment(pObject))
        m_arrItems.insert(itGroupEnd(&IsEquipment), item);
    else
        m_arrItems.push_back(item);
    // A companion rides on the unit's model at once, not only when the model's parts attach next.
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_DYNAMIC))
        m_mesh.AttachCarriedObject(static_cast<CStoreable*>(pObject));
    // CUnit::ApplyFlag20 reaches only what is carried when it runs, so a newcomer is given the
    // matching state here.
    pObject->ApplyFlag20(GetLinkedObject() ? 1 : 0);
    RefreshGlow();
}

void CUnit::RemoveItem(CGeneric* pObject)
{
    const auto it = std::find_if(m_arrItems.begin(), m_arrItems.end(),
                                 [pObject](const CRef<CGeneric>& held) { return held.Get() == pObject; });
    if (it == m_arrItems.end())
        return;
    // This reference keeps the item in existence once the list has dropped its own, as the item is
    // still used below.
    CRef<CGeneric> item = *it;
    m_arrItems.erase(it);
    ForgetOwnership(item.Get());
    // A model part that shows the item borrows the item's entity: it lets go now, as the item may be
    // freed before the parts are next rebuilt (and a glow refreshed meanwhile walks every part).
    for (SCharacterMesh::SPart& part : m_mesh.parts)
        if (part.pBorrowed == &item->GetEntityHolder())
            part.Clear();
    RefreshGlow();
}

void CUnit::RefreshGlow()
{
    // A timed effect outranks the glow of carried objects. Once it is gone, the next refresh
    // brings theirs back.
    if (GetTimedEffect() != 0) {
        m_mesh.SetPartsEffect(GetTimedEffect(), true, GetTimedEffectStrength());
        return;
    }
    // The highest effect number wins together with its own strength, and on a tie the earlier item
    // stays. Effects 3, 5 and 5 with strengths 10, 20 and 90 give effect 5 at strength 20. If
    // nothing glows, effect 0 is set.
    int32_t nBest = 0, nStrength = 0;
    for (const CRef<CGeneric>& item : m_arrItems) {
        if (!IsClassIdOf(item->GetClassId(), CLASS_ID_DYNAMIC))
            continue;
        const auto nEffect = static_cast<int32_t>(item->GetParamsWord(DYNAMIC_WORD_GLOW_EFFECT));
        if (nEffect > nBest) {
            nBest = nEffect;
            nStrength = static_cast<int32_t>(item->GetParamsWord(DYNAMIC_WORD_GLOW_STRENGTH));
        }
    }
    m_mesh.SetPartsEffect(nBest, false, nStrength);
}

void CUnit::SetTimedEntityEffect(uint8_t nEffect, uint8_t nStrength, int16_t nTurns)
{
    // The base class goes first so that RefreshGlow reads the new effect and not the previous one.
    CUnitBase::SetTimedEntityEffect(nEffect, nStrength, nTurns);
    RefreshGlow();
}

void CUnit::RemoveStuckDynamics()
{
    RemoveStuckDynamicsIf(false);
}

void CUnit::RemoveStuckDynamicsWithHost()
{
    RemoveStuckDynamicsIf(true);
}

void CUnit::RemoveStuckDynamicsIf(bool bHostOnly)
{
    // Removal erases from m_arrItems and would upset a loop over it, so the objects are gathered
    // first. The plain pointers stay good because the list holds each object until its own turn.
    std::vector<CGeneric*> arrGone;
    for (const CRef<CGeneric>& item : m_arrItems) {
        auto* pDynamic = dynamic_cast<CDynamic*>(item.Get());
        if (pDynamic && (pDynamic->GetFlags() & DYNAMIC_FLAG_FROM_WEAPON) && (!bHostOnly || pDynamic->GetHost()))
            arrGone.push_back(pDynamic);
    }
    for (CGeneric* pGone : arrGone)
        RemoveItem(pGone);
}

void CUnit::ForgetOwnership(CGeneric* pObject)
{
    auto* pEquipment = dynamic_cast<CEquipment*>(pObject);
    // Equipment that already names another unit as its owner keeps it.
    if (pEquipment && pEquipment->GetOwnerUnit() == this)
        pEquipment->ClearOwner();
}

// Returns the first piece in the slot, or null. As weapons lead the list, a weapon is found before
// other equipment with the same slot.
CEquipment* CUnit::GetEquipmentByKey(int nKey) const
{
    for (const CRef<CGeneric>& item : m_arrItems) {
        auto* pEquipment = dynamic_cast<CEquipment*>(item.Get());
        if (pEquipment && pEquipment->GetSlot() == nKey)
            return pEquipment;
    }
    return nullptr;
}

CWeapon* CUnit::GetWeaponByKey(int nKey) const
{
    // Null for an empty slot, and also for a slot that holds something other than a weapon, such
    // as a shield.
    return dynamic_cast<CWeapon*>(GetEquipmentByKey(nKey));
}

// Slot 0 is not looked at, so the caller has to have emptied it; with two pieces in slot 0 a
// search would find only the earlier. Returns null if slot 1 is empty, and leaves the model and
// stats as they are.
CEquipment* CUnit::MoveEquipmentToHand0()
{
    CEquipment* pEquipment = CUnit::GetEquipmentByKey(1);
    if (pEquipment)
        pEquipment->SetSlot(0);
    return pEquipment;
}

int CUnit::GetWeaponCount() const
{
    int nCount = 0;
    // Counting stops at the first object that is no weapon, which gives the full number only
    // because weapons stand at the front.
    while (nCount < static_cast<int>(m_arrItems.size()) && IsWeapon(m_arrItems[static_cast<size_t>(nCount)].Get()))
        ++nCount;
    return nCount;
}

// Returns the position after the last piece of equipment, weapons included. Two weapons, a shield
// and three companions give 3, which also serves as the upper bound of the searches below.
int CUnit::GetEquipmentCount() const
{
    for (size_t i = m_arrItems.size(); i-- > 0;) {
        if (IsEquipment(m_arrItems[i].Get()))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// The result is an index into m_arrItems that GetEquipmentAt accepts, or -1 if no piece has the
// template.
int CUnit::FindCarriedEquipment(uint32_t nTemplateId) const
{
    for (int i = 0; i < GetEquipmentCount(); ++i) {
        const CGeneric* pHeld = m_arrItems[static_cast<size_t>(i)].Get();
        if (IsEquipment(pHeld) && pHeld->GetParamsId() == nTemplateId)
            return i;
    }
    return -1;
}

int CUnit::CountCarriedEquipment(uint32_t nTemplateId) const
{
    const auto first = m_arrItems.begin();
    return static_cast<int>(std::count_if(first, first + GetEquipmentCount(), [nTemplateId](const CRef<CGeneric>& held) {
        return IsEquipment(held.Get()) && held->GetParamsId() == nTemplateId;
    }));
}

int CUnit::CountMagicCards(uint32_t nTemplateId) const
{
    // The sum runs in 64 bits over cards and boosters of every slot, and is capped so that large
    // stacks cannot turn the result negative.
    int64_t nCount = 0;
    for (const CMagicSlot& slot : m_arrMagicSlots)
        for (const CInventoryItems* pCards : {&slot.m_arrCards, &slot.m_arrBoosters})
            for (const CInventoryItem& card : *pCards)
                nCount += card.m_nTemplateId == nTemplateId ? card.m_nCount : 0;
    return static_cast<int>(std::min<int64_t>(nCount, INT32_MAX));
}

// Leaves out pieces of the built-in weapon's template and those whose artefact word is 0.
int CUnit::CountDroppableEquipment() const
{
    const uint32_t nBuiltIn = GetParamsWord(PARAMS_WORD_BUILT_IN_WEAPON);
    return static_cast<int>(std::count_if(m_arrItems.begin(), m_arrItems.end(), [nBuiltIn](const CRef<CGeneric>& held) {
        return IsEquipment(held.Get()) && held->GetParamsId() != nBuiltIn &&
               held->GetParamsWord(PARAMS_WORD_EQUIPMENT_ARTEFACT) != 0;
    }));
}

// The block, if given, must hold at least as many bytes as SEquipmentBlock; with null the freshly
// constructed block is used. The returned pointer is not the caller's to free, as the unit's list
// holds the object.
CEquipment* CUnit::CreateEquipmentFromBlock(uint32_t nTemplateId, const uint8_t* pBlock, uint8_t nSlot)
{
    CRef<CGeneric> object(CreateObjectFromParams(nTemplateId, 255, -1));
    auto* pEquipment = dynamic_cast<CEquipment*>(object.Get());
    if (!pEquipment) {
        REPORT_ERROR("Equipment template %08X for place %d is missing or makes no equipment", nTemplateId, nSlot);
        return nullptr;
    }
    SEquipmentBlock block;
    if (pBlock)
        std::memcpy(block.m_abBytes.data(), pBlock, block.m_abBytes.size());
    pEquipment->InitFromItem(nTemplateId, block, this, nSlot);
    AddItem(pEquipment);
    return pEquipment;
}

CEquipment* CUnit::CreateEquipment(uint32_t nTemplateId, int32_t nValueA, int32_t nValueB, int32_t nLook, uint8_t nSlot)
{
    SEquipmentBlock block;
    // The look and the second value change places here: the generator takes the first value, the
    // look, the template and then the second value.
    GenerateEquipmentParams(nValueA, nLook, nTemplateId, nValueB, block.m_abBytes.data());
    return CreateEquipmentFromBlock(nTemplateId, block.m_abBytes.data(), nSlot);
}

// Returns null for an index outside the list and for objects that are not equipment, so callers
// may pass the -1 of a failed search.
CEquipment* CUnit::GetEquipmentAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrItems.size()) || !IsEquipment(m_arrItems[static_cast<size_t>(nIndex)].Get()))
        return nullptr;
    return static_cast<CEquipment*>(m_arrItems[static_cast<size_t>(nIndex)].Get());
}

// Without bRebuild only the item goes, and model parts and stats are left to the caller. With it,
// the slot becomes one bit of the mask: slot 3 gives 8.
void CUnit::RemoveEquipmentInPlace(int nSlot, bool bRebuild)
{
    CEquipment* pEquipment = GetEquipmentByKey(nSlot);
    if (!pEquipment)
        return;
    RemoveItem(pEquipment);
    if (bRebuild)
        RebuildChangedEquipment(1u << nSlot);
}

void CUnit::RemoveDetachedCompanions()
{
    std::vector<CGeneric*> arrGone;
    for (const CRef<CGeneric>& item : m_arrItems) {
        if (IsClassIdOf(item->GetClassId(), CLASS_ID_DYNAMIC) && (static_cast<CStoreable*>(item.Get())->GetFlags() & COMPANION_FLAG_DETACHED))
            arrGone.push_back(item.Get());
    }
    for (CGeneric* pGone : arrGone)
        RemoveItem(pGone);
}

bool CUnit::HeldWeaponAmmoFlagClear() const
{
    const CWeapon* pWeapon = GetHandWeapon();
    return pWeapon && pWeapon->HasDirectStrike();
}

// This is not the opposite of HeldWeaponAmmoFlagClear: without a hand weapon both return false.
bool CUnit::HeldWeaponAmmoFlagSetOrNone() const
{
    const CWeapon* pWeapon = GetHandWeapon();
    return pWeapon && !pWeapon->HasDirectStrike();
}

// The rules script's riding answers that allow fighting: with a weapon that strikes at once, and with
// any other.
constexpr int RIDING_ANSWER_FIGHT_DIRECT = 2;
constexpr int RIDING_ANSWER_FIGHT_OTHER = 3;

// On foot any hand weapon will do; the rules are asked only for a mounted unit. The answers start
// at zero, so one the rules leave unset counts as a refusal.
bool CUnit::CanUseHeldWeapon() const
{
    const CWeapon* pWeapon = GetHandWeapon();
    if (!pWeapon)
        return false;
    if (!GetMount())
        return true;
    int32_t anAnswers[5] = {};
    GetMagicRules().RidingAnswers(const_cast<CUnit&>(*this), anAnswers);
    return anAnswers[pWeapon->HasDirectStrike() ? RIDING_ANSWER_FIGHT_DIRECT : RIDING_ANSWER_FIGHT_OTHER] != 0;
}

bool CUnit::HasWeaponWithAmmo() const
{
    const CWeapon* pWeapon = GetHandWeapon();
    // ResolveBlow refuses a weapon without this id too, so it matters for close combat as well as
    // for shooting.
    return pWeapon && pWeapon->GetShotParamsId() != 0;
}

// Takes one bit for each changed slot. The animation table comes first because the restart further
// down looks up animations for the new equipment.
void CUnit::RebuildChangedEquipment(uint32_t nMask)
{
    RefreshAnimTable();
    ResetLeanBlend();
    // Only the slots in the mask make their parts anew; the others keep their models and follow the
    // hands' states.
    m_mesh.RefreshEquipment(nMask, true);
    if (m_nStanceTurns > 0 && !HeldWeaponAmmoFlagClear()) {
        m_nStanceTurns = 0;
        ClearStance22();
    }
    RefreshEquipmentStats(0, 1);
    // A combat stance chosen with the old equipment is dropped, along with its variant flag, if
    // the rules no longer allow it.
    if (m_nCombatStance >= 0 &&
        !GetCombatRules().CheckAction(*this, m_nCombatStance, (m_nUnitFlags & UNIT_STANCE_VARIANT) ? 1 : 0, nullptr)) {
        m_nUnitFlags &= ~UNIT_STANCE_VARIANT;
        m_nCombatStance = -1;
    }
    InvalidateStats();
    if (GetHandWeapon() && (m_nUnitFlags & UNIT_WEAPONS_DRAWN) && GetMount() && !CanUseHeldWeapon())
        StartDrawOrSheathe(false);
    // If the action survives and its animation restarts, nothing else changes and a held missile
    // stays. A failed restart is handled like an action that cannot go on.
    if (ActionSurvivesEquipmentChange(*this) && RestartAnimationKeepingPhase())
        return;
    // An attack on the move goes on without being set to idle, so its queued commands are not run
    // from here.
    if (GetActionState() == ACTION_STATE_ATTACK_ON_MOVE) {
        ContinueAction(nullptr, 0);
    } else {
        // A dead unit gets no new state animation, but its action is still ended.
        if (HasFlag(OBJECT_FLAG_ALIVE))
            StartStateAnimation();
        ContinueAction(nullptr, 0);
        SetActionState(ACTION_STATE_IDLE);
        // Ending the script's wait keeps it from sitting out a delay that belonged to the
        // interrupted action.
        if (SScriptInstance* pScript = GetScript())
            pScript->m_nWait = 0;
        if (HasActions())
            ExecuteQueuedCommands(0);
    }
    DropHeldMissile();
}

// Returns 1 if the animation runs on with the new equipment. With 0 the caller has to end the
// action, even though a new animation may already have been started.
int CUnit::RestartAnimationKeepingPhase()
{
    const int nAnim = GetAnimIndex();
    if (nAnim < 0 || !HasAnimation(nAnim))
        return 0;
    // Frame and length are read before StartAnimation, which replaces them.
    const int nOldFrame = GetAnimFrame();
    const int nOldLength = GetAnimationLength();
    StartAnimation(nAnim);
    if (nOldLength <= 0)
        return 1;
    // The frame keeps its share of the length: frame 10 of 40 becomes frame 15 of 60. The product
    // is taken in 64 bits so that it cannot overflow.
    int nFrame = static_cast<int>(static_cast<int64_t>(nOldFrame) * GetAnimationLength() / nOldLength);
    if (!m_arrMarkerFrames.empty()) {
        SCombatMarkers markers;
        BuildAnimationMarkers(*this, nAnim, markers);
        m_arrMarkerFrames = markers.arrFrames;
        // A list of kinds that was empty before stays empty, whatever the rebuilt markers offer.
        if (m_arrMarkerKinds.empty())
            markers.arrKinds.clear();
        m_arrMarkerKinds = markers.arrKinds;
        // The action relied on markers and the new animation has none, so its blow could not come;
        // the caller is told to end it.
        if (m_arrMarkerFrames.empty()) {
            m_nMarkerIndex = -1;
            return 0;
        }
        // The new animation may have fewer markers: index 2 becomes 1 if only two are left, while
        // -1 stays as it is.
        m_nMarkerIndex = std::min<int8_t>(m_nMarkerIndex, static_cast<int8_t>(m_arrMarkerFrames.size() - 1));
        if (!HasFlag(UNIT_FLAG_ANIM_PENDING) && m_nMarkerIndex >= 0)
            nFrame = std::min<int>(nFrame, m_arrMarkerFrames[static_cast<size_t>(m_nMarkerIndex)]);
    }
    SetAnimFrame(nFrame);
    return 1;
}

template <class F> void CUnit::ForEachCarried(F&& fnNotice, bool bCompanion)
{
    // A notice may change what the unit carries: it goes to the objects carried when it came.
    for (const CRef<CGeneric>& item : std::vector<CRef<CGeneric>>(m_arrItems))
        fnNotice(*item);
    // The companion comes last and is read after the loop, so one that a notice has replaced or
    // removed is treated as it now stands.
    if (bCompanion && m_pCompanion)
        fnNotice(*m_pCompanion);
}

void CUnit::OnLevelLoaded(CWorld* pLevel)
{
    CUnitBase::OnLevelLoaded(pLevel);
    ForEachCarried([pLevel](CGeneric& object) { object.OnLevelLoaded(pLevel); }, true);
}

void CUnit::OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy)
{
    CUnitBase::OnLevelShift(pOld, pNew, nDx, nDy);
    ForEachCarried([=](CGeneric& object) { object.OnLevelShift(pOld, pNew, nDx, nDy); }, true);
}

void CUnit::OnShowHide(int nShow)
{
    CUnitBase::OnShowHide(nShow);
    // The companion is told before the carried objects, which is why the call below leaves it out.
    // On hiding, the model is released only after all of them have had the notice.
    if (m_pCompanion)
        m_pCompanion->OnShowHide(nShow);
    ForEachCarried([nShow](CGeneric& object) { object.OnShowHide(nShow); }, false);
    if (!nShow)
        m_mesh.Release(true);
}

void CUnit::OnPlayerLeft(int nPlayer)
{
    CUnitBase::OnPlayerLeft(nPlayer);
    ForEachCarried([nPlayer](CGeneric& object) { object.OnPlayerLeft(nPlayer); }, false);
}

void CUnit::OnPlayerSlotCleared(int nPlayer)
{
    CUnitBase::OnPlayerSlotCleared(nPlayer);
    ForEachCarried([nPlayer](CGeneric& object) { object.OnPlayerSlotCleared(nPlayer); }, false);
}

void CUnit::AttachToLevel(int nValue)
{
    CUnitBase::AttachToLevel(nValue);
    ForEachCarried([nValue](CGeneric& object) { object.AttachToLevel(nValue); }, true);
}

void CUnit::RefreshLook(int a, int b)
{
    // Carried objects are refreshed before the unit itself, the reverse of the other notices, and
    // only if a is set. The glow follows the base class so that it is applied to the refreshed
    // look.
    if (a)
        ForEachCarried([a, b](CGeneric& object) { object.RefreshLook(a, b); }, true);
    CUnitBase::RefreshLook(a, b);
    RefreshGlow();
    ResetLeanBlend();
    if (b)
        SendLeanBlend();
}

void CUnit::ApplyModelFlag(int nBit, int bOn)
{
    CUnitBase::ApplyModelFlag(nBit, bOn);
    // Unlike ApplyFlag20, this does not reach the companion.
    ForEachCarried([nBit, bOn](CGeneric& object) { object.ApplyModelFlag(nBit, bOn); }, false);
}

void CUnit::ApplyFlag20(int bOn)
{
    CUnitBase::ApplyFlag20(bOn);
    ForEachCarried([bOn](CGeneric& object) { object.ApplyFlag20(bOn); }, true);
}

// Does nothing if the params name no weapon or slot 0 is already taken, so calling it again adds
// no second one.
void CUnit::EquipBuiltInWeapon()
{
    const uint32_t nWeapon = GetParamsWord(PARAMS_WORD_BUILT_IN_WEAPON);
    if (!nWeapon || GetEquipmentByKey(0))
        return;
    CRef<CGeneric> object(CreateObjectFromParams(nWeapon, 255, -1));
    auto* pWeapon = dynamic_cast<CWeapon*>(object.Get());
    // If the template makes something other than a weapon, the object is let go when the local
    // reference ends, and no error is reported.
    if (!pWeapon)
        return;
    // A new weapon's block (its value among it) comes from the rules script as any new piece's does; the
    // script writes through the block's address, which must lie in the arena.
    const auto pBlock = std::make_unique<SEquipmentBlock>();
    GenerateEquipmentParams(0, 0, nWeapon, 0, pBlock->m_abBytes.data());
    pWeapon->InitFromItem(nWeapon, *pBlock, this, 0);
    AddItem(pWeapon);
}
