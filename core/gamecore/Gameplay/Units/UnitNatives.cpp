// The script natives of units' casting and magic cards, and the world natives that place units and read markers:
// each checks its object words first and gives the neutral answer for a word that is no live object of
// the class it needs.
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/ZarnoC/NativeGuard.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

namespace {

CUnit* FightingUnit(uint32_t nWord)
{
    return static_cast<CUnit*>(GetScriptWorldObject(nWord, CLASS_ID_UNIT));
}

CWorld* LevelOf(uint32_t nWorldScriptObject)
{
    return GetScriptLevel(nWorldScriptObject);
}

uint32_t Word(const CStoreable* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// Whether the unit may mount the other now (with the rules script's answer).
int32_t CanMountNative(uint32_t nUnit, uint32_t nMount)
{
    CUnit* pUnit = FightingUnit(nUnit);
    return pUnit && pUnit->CanMount(static_cast<CUnitBase*>(GetScriptWorldObject(nMount, CLASS_ID_UNIT_BASE)), true) ? 1 : 0;
}

// Brings a dead unit back (a living one is left alone).
void ReviveTargetNative(uint32_t nUnit, uint32_t nTarget)
{
    auto* pTarget = static_cast<CUnitBase*>(GetScriptWorldObject(nTarget, CLASS_ID_UNIT_BASE));
    if (FightingUnit(nUnit) && pTarget)
        pTarget->Revive();
}

// Gestures: the request (gesture g, loops, prop template) queues the gesture action (kind 34); the
// current gesture's number (-1 when none plays).
void GestureNative(uint32_t nUnit, int32_t nGesture, int32_t nLoops, int32_t nProp)
{
    CUnit* pUnit = FightingUnit(nUnit);
    if (pUnit && pUnit->SetPendingGesture(nGesture, nLoops, static_cast<uint32_t>(nProp)))
        pUnit->QueueActionAndRun(ACTION_GESTURE, 0);
}

int32_t CurrentGestureNative(uint32_t nUnit)
{
    const CUnit* pUnit = FightingUnit(nUnit);
    if (!pUnit || pUnit->GetActionState() != ACTION_STATE_GESTURE || pUnit->GetGesture() < ANIM_GESTURE_FIRST)
        return -1;
    return pUnit->GetGesture() - ANIM_GESTURE_FIRST;
}

// Casting: a targeted cast (action 26: slot, point, direction, extra byte) toward a unit or a point, an
// untargeted one (action 25), whether the unit is casting, and a magic card by name into a slot.
int32_t CastAtTargetNative(uint32_t nUnit, uint32_t nTarget, int32_t nSlot, int32_t x, int32_t y, int32_t nDirection,
                           int32_t nExtra)
{
    CUnit* pUnit = FightingUnit(nUnit);
    if (!pUnit)
        return 0;
    CScriptCall action;
    action.m_nKind = ACTION_CAST_TARGET;
    action.m_pTarget.Share(static_cast<CStoreable*>(GetScriptWorldObject(nTarget, CLASS_ID_STOREABLE)));
    const int32_t anWords[] = {nSlot, x, y, nDirection, nExtra};
    for (int i = 0; i < 5; ++i)
        action.SetWord(i + 1, anWords[i]);
    pUnit->AppendAction(action);
    pUnit->ExecuteQueuedCommands(1);
    return 1;
}

int32_t CastNative(uint32_t nUnit, int32_t nSlot)
{
    CUnit* pUnit = FightingUnit(nUnit);
    if (!pUnit)
        return 0;
    pUnit->QueueActionAndRun(ACTION_CAST_SELF, nSlot);
    return 1;
}

int32_t IsCastingNative(uint32_t nUnit)
{
    const CUnit* pUnit = FightingUnit(nUnit);
    if (!pUnit)
        return 0;
    const int8_t nState = pUnit->GetActionState();
    return nState == ACTION_STATE_CAST_SELF || nState == ACTION_STATE_CAST_TURN || nState == ACTION_STATE_CAST_TARGET ||
                   nState == ACTION_STATE_CAST_READY
               ? 1
               : 0;
}

void AddMagicCardNative(uint32_t nUnit, const char* szCard, int32_t nSlot)
{
    CUnit* pUnit = FightingUnit(nUnit);
    uint32_t nCard = 0;
    if (!pUnit || !szCard)
        return;
    if (!FindUpdateIdByName(szCard, nCard) || !IsClassIdOf(GetTemplateClassId(nCard), CLASS_ID_MAGIC_CARD)) {
        REPORT_ERROR("No magic card template is named %.80s", szCard);
        return;
    }
    pUnit->AddMagicCard(nCard, nSlot, 0, 0, 0);
}

// Creates an object of the named template at the place in the world script object's level; the level
// holds it. Only the plain template name is understood: arguments and riders after it are not.
uint32_t CreateObjectAt(uint32_t nLevelScript, const char* szSpec, int32_t nX, int32_t nY, int32_t nZ, int32_t nDir)
{
    CWorld* pLevel = LevelOf(nLevelScript);
    uint32_t nParamsId = 0;
    if (!pLevel || !szSpec || !FindUpdateIdByName(szSpec, nParamsId) || !nParamsId)
        return 0;
    CGeneric* pObject = CreateObjectFromParamsBound(nParamsId);
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_STOREABLE)) {
        if (pObject)
            pObject->Release();
        return 0;
    }
    auto* pStoreable = static_cast<CStoreable*>(pObject);
    const uint8_t anDir[3] = {static_cast<uint8_t>(nDir), 0, 0};
    const CSPoint3D position = {nX, nY, nZ};
    // A missile made as an object flies off on its own, along the direction, without shooter or target.
    if (IsClassIdOf(pStoreable->GetClassId(), CLASS_ID_MISSILE))
        static_cast<CMissile*>(pStoreable)->LaunchFromObject(nullptr, nParamsId, pLevel, nullptr, 0, nullptr, position,
                                                             position, anDir);
    else
        pStoreable->PlaceInLevel(pLevel, position, anDir, 0, 0, 0);
    const uint32_t nWord = pStoreable->GetLevel() ? Word(pStoreable) : 0;
    pStoreable->Release();
    return nWord;
}

int32_t GetMarkerPosition(uint32_t nLevelScript, const char* szName, int32_t nNumber, int32_t* pX, int32_t* pY)
{
    CWorld* pLevel = LevelOf(nLevelScript);
    CSPoint3D position = {0, 0, 0};
    uint8_t nDirection = 0;
    const bool bFound = pLevel && pLevel->GetMarkerPosition(szName, nNumber, position, nDirection);
    if (pX)
        *pX = position.x;
    if (pY)
        *pY = position.y;
    return bFound ? 1 : 0;
}

// The object the marker (name, number) designates, or 0; nothing for a name the parameters do not know.
uint32_t GetObjectAtMarker(uint32_t nLevelScript, const char* szName, int32_t nNumber)
{
    CWorld* pLevel = LevelOf(nLevelScript);
    return pLevel ? Word(pLevel->FindObjectsByMarkerName(szName, nNumber)) : 0;
}

const SScriptRoutine UNIT_ROUTINES[] = {
    {"N918", NativeCallback<&CreateObjectAt>()},
    {"N929", NativeCallback<&GetObjectAtMarker>()},
    {"N940", NativeCallback<&GetMarkerPosition>()},
    {"N1093", NativeCallback<&CurrentGestureNative>()},
    {"N1097", NativeCallback<&GestureNative>()},
    {"N1113", NativeCallback<&CanMountNative>()},
    {"N1147", NativeCallback<&ReviveTargetNative>()},
    {"N1153", NativeCallback<&IsCastingNative>()},
    {"N1154", NativeCallback<&CastAtTargetNative>()},
    {"N1155", NativeCallback<&CastNative>()},
    {"N1511", NativeCallback<&AddMagicCardNative>()},
};

const SScriptRoutine* GetUnitRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_ROUTINES));
    return UNIT_ROUTINES;
}

const CScriptRoutineSource s_unitRoutines(&GetUnitRoutines);

} // namespace
