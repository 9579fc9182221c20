// The script natives of passive objects: breakable objects break, gates open and close and tell their
// state, traps are armed and tell their bonuses, teleports get their destinations and list entries,
// artefacts keep their use event and touch radius.
// Each checks its object word first and does nothing for a word that is no live object of the class it
// needs.
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"

namespace {

template <class T> T* Object(uint32_t nWord, uint32_t nClassId)
{
    return static_cast<T*>(GetScriptWorldObject(nWord, nClassId));
}

void OperateGate(uint32_t nGate, int32_t bOpen)
{
    if (CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE))
        pGate->Operate(bOpen != 0, false, true, false);
}

void OperateGateAtOnce(uint32_t nGate, int32_t bOpen, int32_t bImmediate)
{
    if (CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE))
        pGate->Operate(bOpen != 0, bImmediate != 0, bImmediate == 0, false);
}

int32_t IsGateOpen(uint32_t nGate)
{
    const CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE);
    return pGate && pGate->HasFlag(GATE_OPEN) ? 1 : 0;
}

void OperateGateWith(uint32_t nGate, int32_t bOpen, int32_t bImmediate, int32_t bAutoClose)
{
    if (CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE))
        pGate->Operate(bOpen != 0, bImmediate != 0, bAutoClose != 0, false);
}

// 1 when the gate's motion bits hold one of Any and none of None; 0 for a word that is no gate.
template <uint32_t Any, uint32_t None> int32_t IsGateInState(uint32_t nGate)
{
    const CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE);
    if (!pGate)
        return 0;
    const uint32_t nMotion = pGate->GetFlags() & GATE_MOTION_BITS;
    return (Any == 0 || (nMotion & Any)) && !(nMotion & None) ? 1 : 0;
}

// ---- values of passive objects: an artefact's use event and own touch radius, a trap's activation
// bonuses (16-bit values cut when set, read signed) ----

template <class T, uint32_t ClassId, auto Getter> int32_t GetPassiveValue(uint32_t nObject)
{
    const T* pObject = Object<T>(nObject, ClassId);
    return pObject ? (pObject->*Getter)() : 0;
}

template <class TValue, void (CArtefact::*Setter)(TValue)> void SetArtefactValue(uint32_t nArtefact, int32_t nValue)
{
    if (CArtefact* pArtefact = Object<CArtefact>(nArtefact, CLASS_ID_ARTEFACT))
        (pArtefact->*Setter)(static_cast<TValue>(nValue));
}

template <auto Getter> constexpr SNativeCallback ArtefactValue()
{
    return NativeCallback<&GetPassiveValue<CArtefact, CLASS_ID_ARTEFACT, Getter>>();
}

template <auto Getter> constexpr SNativeCallback TrapValue()
{
    return NativeCallback<&GetPassiveValue<CTrap, CLASS_ID_TRAP, Getter>>();
}

void ActivateTrap(uint32_t nTrap)
{
    if (CTrap* pTrap = Object<CTrap>(nTrap, CLASS_ID_TRAP))
        pTrap->Activate(nullptr, 0, 0);
}

void SetTeleportTargetPoint(uint32_t nTeleport, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z, int32_t nDir)
{
    CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT);
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (pTeleport && pLevel)
        pTeleport->SetTargetPoint({x, y, z}, static_cast<uint8_t>(nDir), pLevel);
}

// Arms a trap for an owner (any live world object word, else none) with bonuses to power and hold time.
void ActivateTrapFor(uint32_t nTrap, uint32_t nOwner, int32_t nPowerBonus, int32_t nHoldBonus)
{
    if (CTrap* pTrap = Object<CTrap>(nTrap, CLASS_ID_TRAP))
        pTrap->Activate(Object<CStoreable>(nOwner, CLASS_ID_STOREABLE), nPowerBonus, nHoldBonus);
}

// Opens or closes a portal with the values and the name of its teleport list item.
void SetPortalState(uint32_t nTeleport, int32_t nSecond, int32_t nFirst, int32_t bOpen, int32_t bReceiving,
                    uint32_t nName, int32_t nThird, int32_t nFourth)
{
    if (CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT))
        pTeleport->SetPortalState(nSecond, nFirst, bOpen != 0, bReceiving != 0,
                                  nName ? GetScriptText(nName, GetRunningNative()) : nullptr, nThird, nFourth);
}

// The same without the third and fourth list values.
void SetPortalStateUnnumbered(uint32_t nTeleport, int32_t nSecond, int32_t nFirst, int32_t bOpen, int32_t bReceiving,
                              uint32_t nName)
{
    SetPortalState(nTeleport, nSecond, nFirst, bOpen, bReceiving, nName, -1, -1);
}

void SetTeleportTarget(uint32_t nTeleport, uint32_t nTarget)
{
    CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT);
    if (pTeleport)
        pTeleport->SetTargetTeleport(Object<CTeleport>(nTarget, CLASS_ID_TELEPORT));
}

// A breakable passive goes after nTurns turns; the hero that broke it is busy with it meanwhile.
void BreakPassive(uint32_t nPassive, uint32_t nUser, int32_t nTurns)
{
    if (CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE))
        pPassive->StartRemovalCountdown(Object<CStoreable>(nUser, CLASS_ID_STOREABLE), nTurns);
}

// The number of the script object that guards a container or a gate; -1 for a wrong object.
template <class T, uint32_t nClassId> void SetGuardScript(uint32_t nObject, int32_t nNumber)
{
    if (T* pObject = Object<T>(nObject, nClassId))
        pObject->SetGuardScript(nNumber);
}

template <class T, uint32_t nClassId> int32_t GetGuardScript(uint32_t nObject)
{
    const T* pObject = Object<T>(nObject, nClassId);
    return pObject ? pObject->GetGuardScript() : -1;
}

const SScriptRoutine PASSIVE_ROUTINES[] = {
    {"N1404", NativeCallback<&BreakPassive>()},
    {"N1458", NativeCallback<&GetGuardScript<CContainer, CLASS_ID_CONTAINER>>()},
    {"N1459", NativeCallback<&SetGuardScript<CContainer, CLASS_ID_CONTAINER>>()},
    {"N1481", NativeCallback<&SetPortalState>()},
    {"N1484", NativeCallback<&SetTeleportTargetPoint>()},
    {"N1485", NativeCallback<&SetTeleportTarget>()},
    {"N1538", NativeCallback<&GetGuardScript<CGate, CLASS_ID_GATE>>()},
    {"N1539", NativeCallback<&SetGuardScript<CGate, CLASS_ID_GATE>>()},
    {"N1544", NativeCallback<&IsGateOpen>()},
    {"N1546", NativeCallback<&OperateGateAtOnce>()},
    {"N1547", NativeCallback<&OperateGate>()},
    {"N1545", NativeCallback<&OperateGateWith>()},
    {"N1543", NativeCallback<&IsGateInState<GATE_OPENING | GATE_WAIT_OPEN, 0>>()},
    {"N1542", NativeCallback<&IsGateInState<GATE_OPEN, GATE_CLOSING | GATE_WAIT_CLOSE>>()},
    {"N1541", NativeCallback<&IsGateInState<0, GATE_MOTION_BITS>>()},
    {"N1540", NativeCallback<&IsGateInState<GATE_CLOSING | GATE_WAIT_CLOSE, 0>>()},
    {"N1482", NativeCallback<&SetPortalStateUnnumbered>()},
    {"N1597", NativeCallback<&SetArtefactValue<int16_t, &CArtefact::SetUseValue>>()},
    {"N1596", ArtefactValue<&CArtefact::GetUseValue>()},
    {"N1595", NativeCallback<&SetArtefactValue<int32_t, &CArtefact::SetUseEventTarget>>()},
    {"N1594", ArtefactValue<&CArtefact::GetUseEventTarget>()},
    {"N1593", NativeCallback<&SetArtefactValue<int16_t, &CArtefact::SetTouchRadius>>()},
    {"N1592", ArtefactValue<&CArtefact::GetOwnTouchRadius>()},
    {"N1549", TrapValue<&CTrap::GetPowerBonus>()},
    {"N1548", TrapValue<&CTrap::GetHoldBonus>()},
    {"N1550", NativeCallback<&ActivateTrapFor>()},
    {"N1551", NativeCallback<&ActivateTrap>()},
};

const SScriptRoutine* GetPassiveRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(PASSIVE_ROUTINES));
    return PASSIVE_ROUTINES;
}

const CScriptRoutineSource s_passiveRoutines(&GetPassiveRoutines);

} // namespace
