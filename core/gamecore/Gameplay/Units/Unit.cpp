/*
 * Runs a unit from the binding of its params to the release of its entity: starting stats, the
 * work of each turn, hit points, timed states and the stored form. Each turn UpdateTurn steps the
 * body, the effects and the combat state, then the base class, then the carried objects; a dead
 * unit takes a shorter path. StoreRecord and LoadRecord are mirror images, and a change to one
 * needs the same change in the other. Paralysis and sleep are each held as a counter, a unit flag
 * and an active effect, which SetParalysis and SetSleep keep in step. Carried objects can leave
 * the list during their own calls, so the loops over them run backwards.
 */
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Units/Unit.h"

#include <algorithm>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StoredArrayHead.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Graph/PresentationConsole.h"

REGISTER_STOREABLE_CLASS(CUnit, CUnit::CLASS_ID);

namespace {

template <class T> void GetRef(CSArchive& archive, CRef<T>& ref)
{
    ref.Release();
    LoadElement(archive, ref);
}

// Returns 0 when the id has no record, which leaves the unit without hit points unless the rules
// supply a maximum.
int32_t TemplateMaxHitPoints(uint32_t nParamsId)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nParamsId);
    return pInfo ? static_cast<int32_t>(pInfo->GetWord(PARAMS_WORD_MAX_HIT_POINTS)) : 0;
}

// Ids of params go into the archive as names. A field written with WriteName must be read with
// ReadName, not as a plain number.
void WriteName(CSArchive& archive, uint32_t nId)
{
    WriteUpdateIdAsName(nId, archive);
}

void ReadName(CSArchive& archive, uint32_t& nId)
{
    ReadUpdateIdByName(archive, nId);
}

} // namespace

CUnit::CUnit()
{
    // The mesh keeps a plain pointer back to its unit. Loading passes the unit to the mesh again.
    m_mesh.owner = this;
    m_mesh.seed = NextCharacterSeed();
}

CUnit::~CUnit()
{
    // Items that outlive the unit (held elsewhere) must not point back at it.
    for (const CRef<CGeneric>& item : m_arrItems)
        ForgetOwnership(item.Get());
}

void CUnit::SetCompanion(CDynamic* pCompanion)
{
    // The unit steps its companion at the start of its own turn, and ReleaseEntity lets go of it
    // in mode 0.
    m_pCompanion.Share(pCompanion);
}

// ---- stored form ----

void CUnit::Store(CSArchive& archive)
{
    CUnitBase::Store(archive);
    StoreRecord(archive);
}

// The base part comes first, as in Store. When reading it fails, the unit's own record is not
// attempted.
void CUnit::Load(CSArchive& archive)
{
    CUnitBase::Load(archive);
    if (archive.IsOk())
        LoadRecord(archive);
}

// Writes the fields one after another without tags, so position alone tells LoadRecord what a
// value is. A new field needs a version check on the reading side, or older archives would be read
// out of step from there on.
void CUnit::StoreRecord(CSArchive& archive)
{
    WriteValue(archive, m_nUnitFlags);
    // Each list is preceded by its element count, which LoadRecord uses to size the list before it
    // reads the elements.
    WriteStoredArrayHead(archive, m_arrItems.size());
    for (const CRef<CGeneric>& item : m_arrItems)
        archive.WriteObjectRef(item.Get());
    WriteValue(archive, m_nParalysisTurns);
    WriteValue(archive, m_nSleepTurns);
    m_Stats.Store(archive);
    WriteStoredArrayHead(archive, m_arrEffects.size());
    for (const CPotionItem& effect : m_arrEffects)
        effect.Store(archive);
    WriteValue(archive, m_nHitPointRegen);
    WriteValue(archive, m_nMagicPointRegen);
    WriteValue(archive, m_nHitPointRegenCarry);
    WriteValue(archive, m_nMagicPointRegenCarry);
    archive.WriteObjectRef(m_pRememberedTarget.Get());
    WriteValue(archive, m_nRememberTurns);
    archive.WriteObjectRef(m_pCombatTarget.Get());
    // The braced list needs a single element type, hence the cast. LoadRecord reads the aim
    // direction back by itself, in the field's own type.
    for (int8_t nValue : {static_cast<int8_t>(m_nAimDirection), m_nAttackType, m_nLastAttackType, m_nCombatStance})
        WriteValue(archive, nValue);
    WriteValue(archive, m_nPendingHandMask);
    WriteValue(archive, m_nStanceTurns);
    WriteValue(archive, m_nHoldTurns);
    WriteValue(archive, m_cAttackAux);
    WriteValue(archive, m_nHitFreeze);
    // The kinds are stored here but their frames near the end of the record. LoadMarkerFrames
    // brings the two together and compares their sizes.
    WriteStoredArrayHead(archive, m_arrMarkerKinds.size());
    for (int8_t nKind : m_arrMarkerKinds)
        WriteValue(archive, nKind);
    WriteValue(archive, m_nComboLength);
    WriteValue(archive, m_nComboIndex);
    archive.WriteObjectRef(m_pHeldMissile.Get());
    WriteStoredArrayHead(archive, m_arrHitObjects.size());
    for (const CRef<CStoreable>& hit : m_arrHitObjects)
        archive.WriteObjectRef(hit.Get());
    for (int8_t nValue : {m_nDrawStrength, m_nDrawDelay, m_nDrawInterval, m_nDrawStep})
        WriteValue(archive, nValue);
    for (int32_t nValue : m_aBladeSegments)
        WriteValue(archive, nValue);
    WriteValue(archive, m_nLockedFacing);
    WriteValue(archive, m_nMagicCooldown);
    WriteStoredArrayHead(archive, m_arrMagicSlots.size());
    // A slot has no fixed size: it is two lists in a row, the cards and then the boosters.
    for (const CMagicSlot& slot : m_arrMagicSlots) {
        StoreItems(archive, slot.m_arrCards);
        StoreItems(archive, slot.m_arrBoosters);
    }
    WriteValue(archive, m_nCastSlot);
    WriteName(archive, m_nCastCard);
    for (int32_t nValue : {m_ptActionPoint.x, m_ptActionPoint.y, m_ptActionPoint.z})
        WriteValue(archive, nValue);
    WriteStoredArrayHead(archive, m_arrCastPlaces.size());
    for (const CSPoint3D& place : m_arrCastPlaces)
        for (int32_t nValue : {place.x, place.y, place.z})
            WriteValue(archive, nValue);
    WriteStoredArrayHead(archive, m_arrDelayedHits.size());
    for (const CDelayedMagicHitTarget& hit : m_arrDelayedHits) {
        archive.WriteObjectRef(hit.m_pTarget.Get());
        WriteValue(archive, hit.m_nSlot);
        WriteName(archive, hit.m_nCard);
        WriteValue(archive, hit.m_nCountdown);
    }
    WriteStoredArrayHead(archive, m_arrSummoned.size());
    for (const CMagicSummonedUnit& summoned : m_arrSummoned) {
        archive.WriteObjectRef(summoned.m_pUnit.Get());
        WriteName(archive, summoned.m_nCard);
    }
    WriteName(archive, m_nTrapParams);
    WriteValue(archive, m_nTrapValue);
    WriteValue(archive, m_bTalkFlag);
    WriteValue(archive, m_nTalkScript);
    WriteValue(archive, m_nTalkEventArg);
    for (int16_t nValue : {m_nTalkDistance, m_nFaceAnimation, m_nFaceFrameStart, m_nFaceFrameEnd, m_nFaceFrame})
        WriteValue(archive, nValue);
    archive.WriteObjectRef(m_pMountTarget.Get());
    archive.WriteObjectRef(m_pOwnMount.Get());
    WriteValue(archive, m_nRootMotionAnimation);
    WriteValue(archive, m_nRootMotionAux);
    for (int32_t nValue : m_ptRootMotionOffset)
        WriteValue(archive, nValue);
    WriteValue(archive, m_nPendingGesture);
    WriteValue(archive, m_nPendingGestureLoops);
    WriteName(archive, m_nPendingGestureProp);
    WriteValue(archive, m_nGesture);
    WriteValue(archive, m_nGestureLoops);
    WriteName(archive, m_nGestureProp);
    WriteValue(archive, m_nGestureLoopCounter);
    // The wait turns are cast for the same reason as the aim direction above, and are likewise
    // read back separately.
    for (int8_t nValue : {m_nFaceVariant, m_nLeanA, m_nLeanB, static_cast<int8_t>(m_nWaitTurns)})
        WriteValue(archive, nValue);
    archive.WriteObjectRef(m_pCompanion.Get());
    WriteValue(archive, m_nLastContactTurn);
    m_mesh.Store(archive);
    // The movement a playing animation still owes (a knock-back, a death's fall), so that a loaded game
    // moves the unit as the saved one would have.
    WriteValue(archive, m_nMoveDirection);
    WriteValue(archive, m_nMoveDistance);
    WriteValue(archive, m_nMoveTurns);
    // The marker frames of a swing or cast in progress: without them a blow saved before it lands never
    // strikes after the load.
    WriteStoredArrayHead(archive, m_arrMarkerFrames.size());
    for (int16_t nFrame : m_arrMarkerFrames)
        WriteValue(archive, nFrame);
    WriteValue(archive, m_nMarkerIndex);
    WriteValue(archive, m_scriptRecord.m_nKind);
    WriteValue(archive, m_scriptRecord.m_nFirst);
    WriteValue(archive, m_scriptRecord.m_nSecond);
    WriteValue(archive, m_scriptRecord.m_nDuration);
}

// Stops at the first list head that cannot be read and returns false; the fields after it keep the
// values they had. The final result also reflects the state of the archive, which covers failures
// in the single values.
bool CUnit::LoadRecord(CSArchive& archive)
{
    int32_t nCount = 0;
    ReadValue(archive, m_nUnitFlags);
    if (!ReadStoredArrayHead(archive, nCount, 4, "carried objects"))
        return false;
    // Assigning empty references drops whatever the unit carried before, so loading replaces the
    // list and does not add to it.
    m_arrItems.assign(static_cast<size_t>(nCount), {});
    for (CRef<CGeneric>& item : m_arrItems)
        LoadElement(archive, item);
    ReadValue(archive, m_nParalysisTurns);
    ReadValue(archive, m_nSleepTurns);
    m_Stats.Load(archive);
    if (!ReadStoredArrayHead(archive, nCount, 218, "active effects"))
        return false;
    m_arrEffects.assign(static_cast<size_t>(nCount), {});
    for (CPotionItem& effect : m_arrEffects)
        effect.Load(archive);
    ReadValue(archive, m_nHitPointRegen);
    ReadValue(archive, m_nMagicPointRegen);
    ReadValue(archive, m_nHitPointRegenCarry);
    ReadValue(archive, m_nMagicPointRegenCarry);
    GetRef(archive, m_pRememberedTarget);
    ReadValue(archive, m_nRememberTurns);
    GetRef(archive, m_pCombatTarget);
    ReadValue(archive, m_nAimDirection);
    ReadValue(archive, m_nAttackType);
    ReadValue(archive, m_nLastAttackType);
    ReadValue(archive, m_nCombatStance);
    ReadValue(archive, m_nPendingHandMask);
    ReadValue(archive, m_nStanceTurns);
    ReadValue(archive, m_nHoldTurns);
    ReadValue(archive, m_cAttackAux);
    ReadValue(archive, m_nHitFreeze);
    if (!ReadStoredArrayHead(archive, nCount, 1, "marker kinds"))
        return false;
    m_arrMarkerKinds.assign(static_cast<size_t>(nCount), 0);
    for (int8_t& nKind : m_arrMarkerKinds)
        ReadValue(archive, nKind);
    ReadValue(archive, m_nComboLength);
    ReadValue(archive, m_nComboIndex);
    GetRef(archive, m_pHeldMissile);
    if (!ReadStoredArrayHead(archive, nCount, 4, "hit objects"))
        return false;
    m_arrHitObjects.assign(static_cast<size_t>(nCount), {});
    for (CRef<CStoreable>& hit : m_arrHitObjects)
        LoadElement(archive, hit);
    for (int8_t* pValue : {&m_nDrawStrength, &m_nDrawDelay, &m_nDrawInterval, &m_nDrawStep})
        ReadValue(archive, *pValue);
    for (int32_t& nValue : m_aBladeSegments)
        ReadValue(archive, nValue);
    ReadValue(archive, m_nLockedFacing);
    ReadValue(archive, m_nMagicCooldown);
    if (!ReadStoredArrayHead(archive, nCount, 16, "magic slots"))
        return false;
    // Starts from fresh slots. A failure in either inner list ends the whole load, because the
    // position of all that follows depends on it.
    m_arrMagicSlots.assign(static_cast<size_t>(nCount), {});
    for (CMagicSlot& slot : m_arrMagicSlots) {
        if (!LoadItems(archive, slot.m_arrCards) || !LoadItems(archive, slot.m_arrBoosters))
            return false;
    }
    ReadValue(archive, m_nCastSlot);
    ReadName(archive, m_nCastCard);
    for (int32_t* pValue : {&m_ptActionPoint.x, &m_ptActionPoint.y, &m_ptActionPoint.z})
        ReadValue(archive, *pValue);
    if (!ReadStoredArrayHead(archive, nCount, 12, "cast places"))
        return false;
    m_arrCastPlaces.assign(static_cast<size_t>(nCount), {0, 0, 0});
    for (CSPoint3D& place : m_arrCastPlaces)
        for (int32_t* pValue : {&place.x, &place.y, &place.z})
            ReadValue(archive, *pValue);
    if (!ReadStoredArrayHead(archive, nCount, 11, "delayed magic hits"))
        return false;
    m_arrDelayedHits.assign(static_cast<size_t>(nCount), {});
    for (CDelayedMagicHitTarget& hit : m_arrDelayedHits) {
        LoadElement(archive, hit.m_pTarget);
        ReadValue(archive, hit.m_nSlot);
        ReadName(archive, hit.m_nCard);
        ReadValue(archive, hit.m_nCountdown);
    }
    if (!ReadStoredArrayHead(archive, nCount, 8, "summoned units"))
        return false;
    m_arrSummoned.assign(static_cast<size_t>(nCount), {});
    for (CMagicSummonedUnit& summoned : m_arrSummoned) {
        LoadElement(archive, summoned.m_pUnit);
        ReadName(archive, summoned.m_nCard);
    }
    ReadName(archive, m_nTrapParams);
    ReadValue(archive, m_nTrapValue);
    ReadValue(archive, m_bTalkFlag);
    ReadValue(archive, m_nTalkScript);
    ReadValue(archive, m_nTalkEventArg);
    for (int16_t* pValue : {&m_nTalkDistance, &m_nFaceAnimation, &m_nFaceFrameStart, &m_nFaceFrameEnd, &m_nFaceFrame})
        ReadValue(archive, *pValue);
    GetRef(archive, m_pMountTarget);
    GetRef(archive, m_pOwnMount);
    ReadValue(archive, m_nRootMotionAnimation);
    ReadValue(archive, m_nRootMotionAux);
    for (int32_t& nValue : m_ptRootMotionOffset)
        ReadValue(archive, nValue);
    ReadValue(archive, m_nPendingGesture);
    ReadValue(archive, m_nPendingGestureLoops);
    ReadName(archive, m_nPendingGestureProp);
    ReadValue(archive, m_nGesture);
    ReadValue(archive, m_nGestureLoops);
    ReadName(archive, m_nGestureProp);
    ReadValue(archive, m_nGestureLoopCounter);
    for (int8_t* pValue : {&m_nFaceVariant, &m_nLeanA, &m_nLeanB})
        ReadValue(archive, *pValue);
    ReadValue(archive, m_nWaitTurns);
    GetRef(archive, m_pCompanion);
    // Archives below UNIT_VERSION_CONTACT_TURN do not hold this value, so it is reset first and
    // read if present.
    m_nLastContactTurn = 0;
    if (IsArchiveVersionAtLeast(archive, UNIT_VERSION_CONTACT_TURN))
        ReadValue(archive, m_nLastContactTurn);
    m_mesh.Restore(archive, this);
    // Reset before the version check, so that a unit loaded from an older archive does not keep
    // movement or a script record from its earlier state.
    m_nMoveDirection = 0;
    m_nMoveDistance = 0;
    m_nMoveTurns = 0;
    m_scriptRecord = {};
    // These fields stand at the end of the record, in the order in which StoreRecord writes them.
    if (IsArchiveVersionAtLeast(archive, UNIT_VERSION_ANIMATION_MOVEMENT)) {
        ReadValue(archive, m_nMoveDirection);
        ReadValue(archive, m_nMoveDistance);
        ReadValue(archive, m_nMoveTurns);
        if (!LoadMarkerFrames(archive))
            return false;
        ReadValue(archive, m_scriptRecord.m_nKind);
        ReadValue(archive, m_scriptRecord.m_nFirst);
        ReadValue(archive, m_scriptRecord.m_nSecond);
        ReadValue(archive, m_scriptRecord.m_nDuration);
    }
    return archive.IsOk();
}

// Needs the marker kinds to be loaded already, as it checks the frames against them. With 3 kinds
// it accepts 3 frames and an index from -1 to 2; 2 frames or an index of 3 fail the load.
bool CUnit::LoadMarkerFrames(CSArchive& archive)
{
    int32_t nCount = 0;
    if (!ReadStoredArrayHead(archive, nCount, 2, "marker frames"))
        return false;
    m_arrMarkerFrames.assign(static_cast<size_t>(nCount), 0);
    for (int16_t& nFrame : m_arrMarkerFrames)
        ReadValue(archive, nFrame);
    ReadValue(archive, m_nMarkerIndex);
    // Frames and kinds are one list of markers; the index names the next one or none (-1).
    if (archive.IsOk() && m_arrMarkerFrames.size() == m_arrMarkerKinds.size() && m_nMarkerIndex >= -1 &&
        m_nMarkerIndex < nCount)
        return true;
    REPORT_ERROR("Stored unit has %d marker frames for %d marker kinds and marker index %d", nCount,
                 static_cast<int>(m_arrMarkerKinds.size()), m_nMarkerIndex);
    // Frames and kinds that do not pair up are dropped together, and the archive is marked as
    // failed so that the caller learns of it as well.
    ClearMarkers();
    archive.MarkFailed();
    return false;
}

// ---- creation and the turn ----

void CUnit::BindParams(uint32_t nParamsId)
{
    // The base binding comes first because the steps below work from the bound params: stats, then
    // the built-in weapon, then the refresh that takes the equipment into account.
    CUnitBase::BindParams(nParamsId);
    // Created when missing, so binding other params later keeps the existing controller.
    if (!GetMoveCtrl())
        CreateLocomotionController(*this, 0);
    ComputeStartingStats(0, false);
    EquipBuiltInWeapon();
    RefreshEquipmentStats(0, 0);
}

// Rebuilds the stats from nothing: level 1 and the template's maximum hit points, which the rules
// command may then change through the pointer it is given. Without that command, bKindDefault
// gives 100 hit points in two game kinds. BindParams passes false and so keeps the template's
// value.
void CUnit::ComputeStartingStats(int32_t nCreationValue, bool bKindDefault)
{
    m_Stats = SUnitStats{};
    m_Stats.m_nLevel = 1;
    m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS] = TemplateMaxHitPoints(GetParamsId());
    if (m_pParams && HasRulesCommand(RULES_UNIT_STATS)) {
        CallRules(RULES_UNIT_STATS,
                  {RulesWord(this), m_pParams->GetSlotsAddress(), RulesWord(&m_Stats), RulesWord(nCreationValue)});
    } else if (bKindDefault && m_pParams &&
               (GetSession().m_nGameKind == GAME_KIND_STILL || GetSession().m_nGameKind == GAME_KIND_KEEP_PHYSICS)) {
        m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS] = 100;
    }
    // Done last, so that the unit starts full with the maxima the rules may have set. Current
    // values written by the rules are overwritten here.
    m_Stats.m_nHitPoints = m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS];
    m_Stats.m_nMagicPoints = m_Stats.m_anMaxima[STATS_MAX_MAGIC_POINTS];
}

int CUnit::UpdateTurn()
{
    // The parts are refreshed just while the shown countdown is not zero; the rag doll below is
    // stepped regardless of it.
    if (GetShownCountdown())
        m_mesh.UpdateParts();
    if (m_mesh.ragDoll)
        m_mesh.StepRagDoll();
    if (m_pCompanion)
        m_pCompanion->UpdateTurn();
    // A dead unit still ticks its effects and runs the base turn, but does not regenerate, follow
    // a mount, keep combat memory or land delayed hits. Of its carried objects, those of the
    // dynamic class alone get a turn.
    if (!HasFlag(OBJECT_FLAG_ALIVE)) {
        TickEffects();
        if (!CUnitBase::UpdateTurn())
            return 0;
        SyncCarriedEffectEntities();
        for (size_t i = m_arrItems.size(); i-- > 0;) {
            if (i < m_arrItems.size() && IsClassIdOf(m_arrItems[i]->GetClassId(), CLASS_ID_DYNAMIC))
                m_arrItems[i]->UpdateTurn();
        }
        return 1;
    }
    SyncRiderToMount();
    TickEffects();
    RegenerateHitPoints();
    RegenerateMagicPoints();
    UpdateCombatMemory();
    UpdateDelayedMagicHits();
    PruneSummonedUnits();
    // A result of 0 ends the turn here, and the carried objects are then not updated.
    const int nResult = CUnitBase::UpdateTurn();
    if (!nResult)
        return 0;
    SyncCarriedEffectEntities();
    // Held: a carried object's turn may remove it from the list.
    for (size_t i = m_arrItems.size(); i-- > 0;) {
        // Checked again in each round because the list may have shrunk. If the turn of item 2 of 3
        // removes two items, the size is 1, so index 1 is skipped and index 0 still gets its turn.
        if (i < m_arrItems.size()) {
            CRef<CGeneric> item = m_arrItems[i];
            item->UpdateTurn();
        }
    }
    return nResult;
}

// Refreshes the looks alone: mesh parts, rag doll and, if the console variable allows it, the idle
// animation. No effects, regeneration, base turn or carried objects are touched, and the result is
// 1 in every case.
int CUnit::UpdateVisual()
{
    if (GetShownCountdown())
        m_mesh.UpdateParts();
    if (m_mesh.ragDoll)
        m_mesh.StepRagDoll();
    if (PresentationVars().UnitIdleAnimation)
        UpdateIdleAnimation();
    return 1;
}

// Brings the matrices of a hero's body and of the carried dynamic objects up to date within the
// turn. It does nothing for other units, without a carried dynamic object, or while the main part
// has no entity.
void CUnit::SyncCarriedEffectEntities()
{
    if (!IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        return;
    bool bCarriesVisual = false;
    std::vector<c_ENTITY*> arrEntities;
    for (const CRef<CGeneric>& item : m_arrItems) {
        if (!IsClassIdOf(item->GetClassId(), CLASS_ID_DYNAMIC))
            continue;
        bCarriesVisual = true;
        // An object whose entity is not finished yet is left out, but it still counts as carried,
        // so the body itself is updated.
        if (c_ENTITY* pEntity = item->GetEntityHolder().GetFinishedEntity())
            arrEntities.push_back(pEntity);
    }
    c_ENTITY* pHand = m_mesh.parts[CHARACTER_MAIN_PART].GetEntity();
    if (!bCarriesVisual || !pHand)
        return;
    // Outside a frame the entities take their new matrices explicitly; nothing is drawn.
    CUnitBase* pMount = GetMount();
    // The mount is brought up to date before the rider, so that the rider's placement does not
    // work from last turn's mount.
    if (pMount && IsClassIdOf(pMount->GetClassId(), CLASS_ID_UNIT)) {
        auto& mount = static_cast<CUnit&>(*pMount);
        if (c_ENTITY* pMountEntity = mount.m_mesh.parts[CHARACTER_MAIN_PART].GetEntity()) {
            mount.SyncEntityTransform();
            pMountEntity->Update(1);
            pMountEntity->UpdateWorldMatrix(1);
        }
    }
    SyncEntityTransform();
    // The unit's main part goes to the front, so it is current before the carried entities are
    // updated.
    arrEntities.insert(arrEntities.begin(), pHand);
    for (c_ENTITY* pEntity : arrEntities) {
        pEntity->Update(1);
        pEntity->UpdateWorldMatrix(1);
    }
}

// Moves the mesh to the unit's look placement when the position or the direction has changed, and
// clears both marks. While the mesh is not built the marks stay set, so the change is applied by a
// later call.
void CUnit::SyncEntityTransform()
{
    const uint32_t nChanged = OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED;
    if (!(GetFlags() & nChanged) || !(m_mesh.flags & CHARACTER_BUILT))
        return;
    SetFlags(GetFlags() & ~nChanged);
    c_VECTOR position;
    float afAngles[3];
    GetLookPlacement(position, afAngles);
    m_mesh.SetPositionAndAngles(position, afAngles[0], afAngles[1], afAngles[2]);
}

// Ends what should not last while the area is dormant: delayed hits, paralysis, sleep, the stance
// and the timed effects. The carried objects are told next and the base class last.
int CUnit::OnCellDeactivated()
{
    m_arrDelayedHits.clear();
    // Goes through the setter and not straight to the counter, so that the unit flag and the
    // matching effect go too.
    if (m_nParalysisTurns > 0)
        SetParalysis(0);
    if (m_nSleepTurns > 0)
        SetSleep(0);
    if (m_nStanceTurns > 0)
        SetStanceTurns(0);
    const size_t nBefore = m_arrEffects.size();
    // Effects with 0 or more turns left are removed, and those with a negative count stay: of 5, 0
    // and -1 the last remains. Running backwards keeps the indices still to come valid after a
    // removal.
    for (size_t i = m_arrEffects.size(); i-- > 0;) {
        if (m_arrEffects[i].m_nTurnsLeft >= 0)
            RemoveActiveEffect(static_cast<int>(i));
    }
    // One refresh after the loop covers all the removed effects, and it is skipped when none went.
    if (m_arrEffects.size() != nBefore)
        RefreshEquipmentStats(0, 1);
    for (size_t i = m_arrItems.size(); i-- > 0;) {
        if (i < m_arrItems.size())
            m_arrItems[i]->OnCellDeactivated();
    }
    // Nothing steps the doll while the area is dormant: the body lies in its animated pose instead.
    ReleaseUnitRagDoll(m_mesh);
    return CUnitBase::OnCellDeactivated();
}

// Releases the mesh and the entities of the unit and of the objects it carries, then drops its
// references to targets, missile, hit objects and summoned units. Mode 0 also gives up the
// companion and the unit's own mount; other modes keep both. The carried objects stay in the list.
void CUnit::ReleaseEntity(int nMode)
{
    m_mesh.Release(true);
    CUnitBase::ReleaseEntity(nMode);
    for (const CRef<CGeneric>& item : m_arrItems)
        item->ReleaseEntity(nMode);
    if (!nMode)
        m_pCompanion.Release();
    m_pRememberedTarget.Release();
    m_pCombatTarget.Release();
    m_pHeldMissile.Release();
    m_arrHitObjects.clear();
    m_pMountTarget.Release();
    if (!nMode)
        m_pOwnMount.Release();
    m_arrDelayedHits.clear();
    m_arrSummoned.clear();
}

// Replaces the remaining turns and does not add to them: 10 set over 3 gives 10. A positive count
// sets the flag; zero or less clears it and removes the first effect that carries paralysis. The
// effect itself is not created here.
void CUnit::SetParalysis(int16_t nTurns)
{
    m_nParalysisTurns = nTurns;
    if (nTurns > 0) {
        m_nUnitFlags |= UNIT_PARALYSED;
        return;
    }
    m_nUnitFlags &= ~UNIT_PARALYSED;
    RemoveFirstEffectWith(EFFECT_PARALYSIS);
}

// Follows the same rule as SetParalysis, with the sleep flag and the sleep effect.
void CUnit::SetSleep(int16_t nTurns)
{
    m_nSleepTurns = nTurns;
    if (nTurns > 0) {
        m_nUnitFlags |= UNIT_ASLEEP;
        return;
    }
    m_nUnitFlags &= ~UNIT_ASLEEP;
    RemoveFirstEffectWith(EFFECT_SLEEP);
}

// ---- hit points ----

int CUnit::GetHitPoints() const
{
    return m_Stats.m_nHitPoints;
}

int CUnit::GetMaxHitPoints() const
{
    return m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS];
}

// Stores the value limited to 0 up to the maximum, and returns the maximum, not the stored value;
// a negative request returns 0. With a maximum of 80, a request of 120 stores 80 and returns 80, 0
// stores 0 and returns 80, and -5 stores 0 and returns 0.
int CUnit::SetHitPoints(int nHitPoints)
{
    const int nMax = GetMaxHitPoints();
    // A negative maximum is treated as 0, since std::clamp needs a lower bound that does not
    // exceed the upper one.
    m_Stats.m_nHitPoints = std::clamp(nHitPoints, 0, std::max(nMax, 0));
    return nHitPoints < 0 ? 0 : nMax;
}

void CUnit::Heal(int nAmount)
{
    // Summed in 64 bits so that a huge amount cannot wrap round. From 70 of 80, healing 25 gives
    // 95 and stores 80; a negative amount lowers the hit points, down to 0 at the least.
    const int64_t nValue = static_cast<int64_t>(GetHitPoints()) + nAmount;
    SetHitPoints(static_cast<int>(std::clamp<int64_t>(nValue, 0, GetMaxHitPoints())));
}

void CUnit::InvalidateStats()
{
    // Sets a mark and recomputes nothing itself, so the stats read right after this call are still
    // the old ones.
    m_nUnitFlags |= UNIT_STATS_INVALID;
}

void CUnit::SetRegeneration(int16_t nHitPoints, int16_t nMagicPoints)
{
    // Replaces both rates. The carries kept from earlier regeneration are left as they are.
    m_nHitPointRegen = nHitPoints;
    m_nMagicPointRegen = nMagicPoints;
}
