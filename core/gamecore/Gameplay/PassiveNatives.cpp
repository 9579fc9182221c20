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

#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/RollingStone.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/GamePlayers.h"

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

// ---- animated passives: scripted runs between two states, a state shown at once, the switch of a
// passive that opens or lights by hand ----

void PlayPassiveOnce(uint32_t nPassive, int32_t nFrom, int32_t nTo)
{
    if (CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE))
        pPassive->PlayAnimOnce(nFrom, nTo);
}

void PlayPassiveLoop(uint32_t nPassive, int32_t nFrom, int32_t nTo)
{
    if (CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE))
        pPassive->PlayAnimLoop(nFrom, nTo);
}

void StopPassiveLoop(uint32_t nPassive)
{
    if (CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE))
        pPassive->StopAnimLoop();
}

void ShowPassiveState(uint32_t nPassive, int32_t nState)
{
    CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE);
    if (!pPassive)
        return;
    pPassive->SetAnimState(nState, nState, 0);
    pPassive->RecomputeNeedsUpdate();
}

// Only passives whose params make them switchable open, close or light by hand.
CPassive* SwitchablePassive(uint32_t nPassive)
{
    CPassive* pPassive = Object<CPassive>(nPassive, CLASS_ID_PASSIVE);
    return pPassive && (pPassive->GetPassiveFlags() & PASSIVE_SWITCHABLE) ? pPassive : nullptr;
}

void SetPassiveOpen(uint32_t nPassive, int32_t bOpen)
{
    if (CPassive* pPassive = SwitchablePassive(nPassive))
        pPassive->SetLightSwitch(bOpen != 0);
}

int32_t IsPassiveOpen(uint32_t nPassive)
{
    const CPassive* pPassive = SwitchablePassive(nPassive);
    return pPassive && pPassive->HasFlag(PASSIVE_STATE_MANUAL_ON | PASSIVE_STATE_LIT) ? 1 : 0;
}

// ---- houses: an object's house, and a building's parts and gates (the entrance gates first) ----

// The house an object stands in: units and simple passives link themselves to the building's root.
CHouse* HouseOfObject(uint32_t nObject)
{
    const CStoreable* pObject = Object<CStoreable>(nObject, CLASS_ID_STOREABLE);
    if (!pObject || !(IsOfClass(pObject->GetClassId(), CLASS_ID_UNIT_BASE) ||
                      IsOfClass(pObject->GetClassId(), CLASS_ID_SIMPLE_PASSIVE)))
        return nullptr;
    return pObject->GetHouse();
}

uint32_t GetObjectHouse(uint32_t nObject)
{
    return GuestWord(HouseOfObject(nObject));
}

int32_t IsInAnyHouse(uint32_t nObject)
{
    return HouseOfObject(nObject) ? 1 : 0;
}

int32_t IsInHouse(uint32_t nObject, uint32_t nHouse)
{
    const CHouse* pHouse = HouseOfObject(nObject);
    const CHouse* pGiven = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    return pHouse && pGiven && pHouse->IsPartOf(pGiven) ? 1 : 0;
}

// A part of a building is linked to the building's root; the root itself is linked to none.
CHouse* LinkedHouse(CHouse* pHouse)
{
    CHouse* pRoot = pHouse->GetRootHouse();
    return pRoot != pHouse ? pRoot : nullptr;
}

uint32_t GetLinkedHouse(uint32_t nHouse)
{
    CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    return pHouse ? GuestWord(LinkedHouse(pHouse)) : 0;
}

uint32_t GetLinkedHouseOrSelf(uint32_t nHouse, int32_t bOrSelf)
{
    CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    if (!pHouse)
        return 0;
    CHouse* pLinked = LinkedHouse(pHouse);
    return GuestWord(pLinked ? pLinked : (bOrSelf ? pHouse : nullptr));
}

int32_t GetHouseGateCount(uint32_t nHouse)
{
    const CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    if (!pHouse)
        return 0;
    const CHouse* pRoot = pHouse->GetRootHouse();
    return pRoot->GetEntranceGates().GetSize() + pRoot->GetInteriorGates().GetSize();
}

uint32_t GetHouseGate(uint32_t nHouse, int32_t nIndex)
{
    const CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    if (!pHouse || nIndex < 0)
        return 0;
    const CHouse* pRoot = pHouse->GetRootHouse();
    const int nEntrances = pRoot->GetEntranceGates().GetSize();
    if (nIndex < nEntrances)
        return GuestWord(pRoot->GetEntranceGates()[nIndex].Get());
    nIndex -= nEntrances;
    return nIndex < pRoot->GetInteriorGates().GetSize() ? GuestWord(pRoot->GetInteriorGates()[nIndex].Get()) : 0;
}

int32_t GetHousePartCount(uint32_t nHouse)
{
    const CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    return pHouse ? pHouse->GetRootHouse()->GetParts().GetSize() : 0;
}

uint32_t GetHousePart(uint32_t nHouse, int32_t nIndex)
{
    const CHouse* pHouse = Object<CHouse>(nHouse, CLASS_ID_HOUSE);
    if (!pHouse || nIndex < 0 || nIndex >= pHouse->GetRootHouse()->GetParts().GetSize())
        return 0;
    return GuestWord(pHouse->GetRootHouse()->GetParts()[nIndex].Get());
}

// ---- teleports: switched on for use, the portal bits, a destination ----

void SetTeleportEnabled(uint32_t nTeleport, int32_t bOn)
{
    if (CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT))
        pTeleport->SetActive(bOn != 0);
}

template <uint32_t Flag> int32_t HasTeleportFlag(uint32_t nTeleport)
{
    const CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT);
    return pTeleport && pTeleport->HasFlag(Flag) ? 1 : 0;
}

int32_t HasTeleportDestination(uint32_t nTeleport)
{
    const CTeleport* pTeleport = Object<CTeleport>(nTeleport, CLASS_ID_TELEPORT);
    return pTeleport && pTeleport->IsLinked() ? 1 : 0;
}

// ---- gates: the lock bits (each rewrites the footprint and the door) and the entrance test ----

template <void (CGate::*Setter)(bool)> void SetGateOption(uint32_t nGate, int32_t bOn)
{
    if (CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE))
        (pGate->*Setter)(bOn != 0);
}

// An entrance gate of the building the other object stands in (a gate is linked to its building's root).
int32_t IsEntranceOfObjectHouse(uint32_t nGate, uint32_t nOther)
{
    const CGate* pGate = Object<CGate>(nGate, CLASS_ID_GATE);
    const CStoreable* pOther = Object<CStoreable>(nOther, CLASS_ID_STOREABLE);
    const CHouse* pHouse = pOther ? pOther->GetHouse() : nullptr;
    const CHouse* pGateHouse = pGate && pGate->HasFlag(GATE_HOUSE_ENTRANCE) ? pGate->GetHouse() : nullptr;
    return pHouse && pGateHouse && pHouse->GetRootHouse() == pGateHouse->GetRootHouse() ? 1 : 0;
}

// ---- locks of gates and containers: the level and key bits of their params, locked, open for a hero ----

constexpr int GATE_WORD_LOCK_LEVEL = 33;
constexpr int GATE_WORD_LOCK_KEYS = 34;
constexpr int CONTAINER_WORD_LOCK_LEVEL = 31;
constexpr int CONTAINER_WORD_LOCK_KEYS = 32;

template <int GateWord, int ContainerWord> int32_t GetLockWord(uint32_t nObject)
{
    if (const CGate* pGate = Object<CGate>(nObject, CLASS_ID_GATE))
        return static_cast<int32_t>(pGate->GetParamsWord(GateWord));
    if (const CContainer* pContainer = Object<CContainer>(nObject, CLASS_ID_CONTAINER))
        return static_cast<int32_t>(pContainer->GetParamsWord(ContainerWord));
    return 0;
}

int32_t IsLockedObject(uint32_t nObject)
{
    if (const CGate* pGate = Object<CGate>(nObject, CLASS_ID_GATE))
        return pGate->IsLocked() ? 1 : 0;
    if (const CContainer* pContainer = Object<CContainer>(nObject, CLASS_ID_CONTAINER))
        return (pContainer->GetPassiveFlags() & PASSIVE_LOCKED) ? 1 : 0;
    return 0;
}

int32_t IsUnlockedFor(uint32_t nObject, uint32_t nHero)
{
    const CStoreable* pHero = Object<CStoreable>(nHero, CLASS_ID_HERO);
    if (!pHero || GetPlayerIndexOfHero(pHero) < 0)
        return 0;
    if (const CGate* pGate = Object<CGate>(nObject, CLASS_ID_GATE))
        return pGate->IsPlayerAllowed(pHero) ? 1 : 0;
    if (const CContainer* pContainer = Object<CContainer>(nObject, CLASS_ID_CONTAINER))
        return pContainer->IsPlayerAllowed(pHero) ? 1 : 0;
    return 0;
}

// ---- a sum of gold lying in the world, and a rolling stone set going ----

int32_t GetGoldAmount(uint32_t nArtefact)
{
    const CSpecialArtefact* pGold = Object<CSpecialArtefact>(nArtefact, CLASS_ID_SPECIAL_ARTEFACT);
    return pGold && pGold->IsGold() ? pGold->GetGoldAmount() : 0;
}

void SetGoldAmount(uint32_t nArtefact, int32_t nAmount)
{
    CSpecialArtefact* pGold = Object<CSpecialArtefact>(nArtefact, CLASS_ID_SPECIAL_ARTEFACT);
    if (pGold && pGold->IsGold())
        pGold->SetGoldAmount(nAmount);
}

// ---- the equipment a dropped-equipment artefact carries ----

uint32_t GetDroppedEquipmentName(uint32_t nArtefact)
{
    const auto* pArtefact = Object<CEquipmentArtefact>(nArtefact, CLASS_ID_EQUIPMENT_ARTEFACT);
    return pArtefact ? GetTemplateNameText(pArtefact->GetEquipmentParamsId()) : GetNeutralScriptText();
}

// The block scripts read and write by position; null while the artefact carries no equipment.
uint32_t GetDroppedEquipmentBlock(uint32_t nArtefact)
{
    const auto* pArtefact = Object<CEquipmentArtefact>(nArtefact, CLASS_ID_EQUIPMENT_ARTEFACT);
    return pArtefact && IsOfClass(GetTemplateClassId(pArtefact->GetEquipmentParamsId()), CLASS_ID_EQUIPMENT)
               ? GuestWord(pArtefact->GetEquipmentBlock())
               : 0;
}

// Down the slope where it lies, with no target.
void LaunchStone(uint32_t nStone)
{
    if (CRollingStone* pStone = Object<CRollingStone>(nStone, CLASS_ID_ROLLING_STONE))
        pStone->Launch(false, 0);
}

const SScriptRoutine PASSIVE_ROUTINES[] = {
    {"N1404", NativeCallback<&BreakPassive>()},

    {"N1530", NativeCallback<&LaunchStone>()},
    {"N1590", NativeCallback<&GetGoldAmount>()},
    {"N1591", NativeCallback<&SetGoldAmount>()},
    {"N1588", NativeCallback<&GetDroppedEquipmentName>()},
    {"N1589", NativeCallback<&GetDroppedEquipmentBlock>()},
    {"N1432", NativeCallback<&IsUnlockedFor>()},
    {"N1433", NativeCallback<&IsLockedObject>()},
    {"N1434", NativeCallback<&GetLockWord<GATE_WORD_LOCK_KEYS, CONTAINER_WORD_LOCK_KEYS>>()},
    {"N1435", NativeCallback<&GetLockWord<GATE_WORD_LOCK_LEVEL, CONTAINER_WORD_LOCK_LEVEL>>()},
    {"N1461", NativeCallback<&IsPassiveOpen>()},
    {"N1462", NativeCallback<&SetPassiveOpen>()},
    {"N1465", NativeCallback<&GetHousePart>()},
    {"N1466", NativeCallback<&GetHousePartCount>()},
    {"N1467", NativeCallback<&GetHouseGate>()},
    {"N1468", NativeCallback<&GetHouseGateCount>()},
    {"N1469", NativeCallback<&GetLinkedHouseOrSelf>()},
    {"N1470", NativeCallback<&GetLinkedHouse>()},
    {"N1471", NativeCallback<&GetObjectHouse>()},
    {"N1472", NativeCallback<&IsInHouse>()},
    {"N1473", NativeCallback<&IsInAnyHouse>()},
    {"N1477", NativeCallback<&HasTeleportFlag<TELEPORT_ON>>()},
    {"N1478", NativeCallback<&SetTeleportEnabled>()},
    {"N1479", NativeCallback<&HasTeleportFlag<TELEPORT_RECEIVING>>()},
    {"N1480", NativeCallback<&HasTeleportFlag<TELEPORT_PORTAL_OPEN>>()},
    {"N1483", NativeCallback<&HasTeleportDestination>()},
    {"N1534", NativeCallback<&ShowPassiveState>()},
    {"N1535", NativeCallback<&StopPassiveLoop>()},
    {"N1536", NativeCallback<&PlayPassiveLoop>()},
    {"N1537", NativeCallback<&PlayPassiveOnce>()},
    {"N2273", NativeCallback<&IsEntranceOfObjectHouse>()},
    {"N2274", NativeCallback<&SetGateOption<&CGate::SetUnlocked>>()},
    {"N2275", NativeCallback<&SetGateOption<&CGate::SetLocked>>()},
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
