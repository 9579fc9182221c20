// The script natives of units' casting and magic cards, and the world natives that place units and read markers:
// each checks its object words first and gives the neutral answer for a word that is no live object of
// the class it needs.
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

#include <cstring>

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

// Brings a dead unit back (a living one is left alone); one the unit's spell is aimed at rises by its point.
void ReviveTargetNative(uint32_t nUnit, uint32_t nTarget)
{
    auto* pTarget = static_cast<CUnitBase*>(GetScriptWorldObject(nTarget, CLASS_ID_UNIT_BASE));
    if (CUnit* pCaster = FightingUnit(nUnit); pCaster && pTarget)
        pCaster->ReviveAtCastPoint(*pTarget);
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

// Poses: the restricted pose facing a direction and the free one, leaving either, whether the unit
// holds it; the talk pose (type and face), its face ended (the pose held) or frozen at a time and
// started again (time 0).
void EnterPoseNative(uint32_t nUnit, int32_t nDirection)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->EnterPose(static_cast<uint8_t>(nDirection));
}

void EnterFreePoseNative(uint32_t nUnit)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->EnterFreePose();
}

template <uint32_t FLAG> void LeavePoseNative(uint32_t nUnit)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->LeavePose(FLAG);
}

template <uint32_t FLAG> int32_t HoldsPoseNative(uint32_t nUnit)
{
    const CUnit* pUnit = FightingUnit(nUnit);
    return pUnit && pUnit->HasFlag(FLAG) ? 1 : 0;
}

void PlayPoseNative(uint32_t nUnit, int32_t nType, int32_t nHold)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->PlayPoseAnimation(nType, nHold);
}

void EndPoseNative(uint32_t nUnit)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->EndPoseAnimation();
}

void FreezePoseNative(uint32_t nUnit, int32_t nTime)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->FreezePoseAnimation(nTime);
}

// Facing in a fight: turning (the aim while aiming, else the movement along) and locking the facing.
void TurnInCombatNative(uint32_t nUnit, int32_t nDirection, int32_t nVertical)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->OnTurnInCombat(static_cast<uint8_t>(nDirection), static_cast<int8_t>(nVertical));
}

void LockFacingNative(uint32_t nUnit, int32_t bOn, int32_t nDirection)
{
    if (CUnit* pUnit = FightingUnit(nUnit))
        pUnit->LockFacing(bOn != 0, static_cast<uint8_t>(nDirection));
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

// The named card with its three creation values into the slot (another number: the first with room).
void AddMagicCardWithValuesNative(uint32_t nUnit, const char* szCard, int32_t nSlot, int32_t nA, int32_t nB, int32_t nC)
{
    CUnit* pUnit = FightingUnit(nUnit);
    uint32_t nCard = 0;
    if (!pUnit || !szCard)
        return;
    if (!FindUpdateIdByName(szCard, nCard) || !IsClassIdOf(GetTemplateClassId(nCard), CLASS_ID_MAGIC_CARD)) {
        REPORT_ERROR("No magic card template is named %.80s", szCard);
        return;
    }
    pUnit->AddMagicCard(nCard, nSlot, nA, nB, nC);
}

void AddMagicCardNative(uint32_t nUnit, const char* szCard, int32_t nSlot)
{
    AddMagicCardWithValuesNative(nUnit, szCard, nSlot, 0, 0, 0);
}

// ---- object creation from an object text ----

// A unit goes only inside the level itself; its squares are 256 units wide.
bool IsInsideLevel(const CWorld& level, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && (x >> 8) < level.GetWidth() && (y >> 8) < level.GetHeight();
}

// Units look this far around the asked position for a free place.
constexpr int CREATE_FREE_PLACE_SEARCH = 320;
// The low bits of the terrain fit flags: the object follows the ground whatever height it was given.
constexpr uint32_t FIT_FLAGS_GROUND = 0xF;

// Makes the object an object-id text describes (name, numbers, sub-objects) at a point of the level's
// frame: a unit only inside the level itself, anything else in the level or the neighbour that holds
// the point. Null when the text names nothing or no level holds the point.
CStoreable* CreateObjectFromText(CWorld& level, const char* szText, int32_t x, int32_t y, int32_t z, int32_t nDir)
{
    SUnitCreateParams record;
    if (!ParseScriptObjectId(szText, record) || !record.m_nParamsId)
        return nullptr;
    CWorld* pTarget = &level;
    CSPoint3D position = {x, y, z};
    if (IsClassIdOf(GetTemplateClassId(record.m_nParamsId), CLASS_ID_UNIT_BASE)) {
        if (!IsInsideLevel(level, x, y))
            return nullptr;
    } else if (!level.FindLevelAt(position, {x, y, z}, pTarget, false)) {
        return nullptr;
    }
    CRef<CStoreable> object(CreateObjectFromObjectId(-1, 255, record, 0));
    if (!object)
        return nullptr;
    PlaceCreatedObject(*object, *pTarget, position, static_cast<uint8_t>(nDir));
    // The level holds what it placed or parked; an object it did not take goes with the reference.
    return object->GetRefCount() > 1 ? object.Get() : nullptr;
}

// One name of an object text: up to the first of the stop characters or a blank; at most
// OBJECT_ID_MAX_NAME characters (a longer one is no name).
bool ReadObjectTextName(const char*& szAt, const char* szStops, CSStringA& strOut)
{
    const char* szStart = szAt;
    while (*szAt && *szAt != ' ' && *szAt != '\t' && !std::strchr(szStops, *szAt))
        ++szAt;
    const size_t nLength = static_cast<size_t>(szAt - szStart);
    if (nLength == 0 || nLength > OBJECT_ID_MAX_NAME)
        return false;
    strOut = CSStringA(szStart, static_cast<int>(nLength));
    return true;
}

const char* SkipBlanks(const char* sz)
{
    while (*sz == ' ' || *sz == '\t')
        ++sz;
    return sz;
}

bool IsTemplateOf(const char* szName, uint32_t nClassId, uint32_t& nId)
{
    return FindUpdateIdByName(szName, nId) && nId && IsClassIdOf(GetTemplateClassId(nId), nClassId);
}

// The mount-and-rider form "Mount#Rider(...)": a rideable unit's bare name directly followed by '#',
// then a fighting unit's object text. False, with nothing made, when the text is not of this form.
bool ReadMountAndRider(const char* szText, CSStringA& strMount, const char*& szRider)
{
    const char* szAt = SkipBlanks(szText);
    CSStringA strRiderName;
    uint32_t nMount = 0, nRider = 0;
    if (!ReadObjectTextName(szAt, "(#", strMount) || *szAt != '#')
        return false;
    szRider = SkipBlanks(szAt + 1);
    szAt = szRider;
    const CUpdateInfo* pMount = IsTemplateOf(strMount, CLASS_ID_UNIT_BASE, nMount) ? GetUpdateInfo(nMount) : nullptr;
    return pMount && (pMount->GetWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) != 0 &&
           ReadObjectTextName(szAt, "(,#", strRiderName) && IsTemplateOf(strRiderName, CLASS_ID_UNIT, nRider);
}

// Creates the object an object text describes at the place in the world script object's level; a
// mount-and-rider object text makes both and seats the rider, which is the answer. Null without a level.
CStoreable* CreateObjectOrRider(uint32_t nLevelScript, const char* szText, int32_t nX, int32_t nY, int32_t nZ,
                                int32_t nDir)
{
    CWorld* pLevel = LevelOf(nLevelScript);
    if (!pLevel || !szText)
        return nullptr;
    CSStringA strMount;
    const char* szRider = nullptr;
    if (!ReadMountAndRider(szText, strMount, szRider))
        return CreateObjectFromText(*pLevel, szText, nX, nY, nZ, nDir);
    auto* pMount = static_cast<CUnitBase*>(CreateObjectFromText(*pLevel, strMount, nX, nY, nZ, nDir));
    auto* pRider = static_cast<CUnit*>(CreateObjectFromText(*pLevel, szRider, nX, nY, nZ, nDir));
    if (pRider && pMount && (pMount->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) != 0 &&
        pRider->CanMount(pMount, true))
        pRider->MountAtOnce(pMount);
    return pRider;
}

uint32_t CreateObjectAt(uint32_t nLevelScript, const char* szText, int32_t nX, int32_t nY, int32_t nZ, int32_t nDir)
{
    return Word(CreateObjectOrRider(nLevelScript, szText, nX, nY, nZ, nDir));
}

// A network game makes a player's hero from the character record the player brought (a player outside
// the configuration gets an empty record, which names no hero); any other game from the new-character
// state. The hero becomes the player's and is placed in the level of the world script object.
uint32_t CreateHeroAt(uint32_t nLevelScript, int32_t nPlayer, int32_t nX, int32_t nY, int32_t nZ, int32_t nDir)
{
    CWorld* pLevel = LevelOf(nLevelScript);
    if (!pLevel || !IsInsideLevel(*pLevel, nX, nY))
        return 0;
    CHero* pMade = nullptr;
    if (IsNetworkSession() || GetSession().m_bChannelGame) {
        static const SHeroCharacterRecord s_defaultRecord;
        const SHeroCharacterRecord* pRecord = GetScriptSession().GetPlayerCharacterRecord(nPlayer);
        pMade = CreateHeroFromRecord(pRecord ? *pRecord : s_defaultRecord, nPlayer);
    } else {
        pMade = CreateHeroFromTemplate(GetNewCharacterParams(), nPlayer);
    }
    CRef<CStoreable> hero;
    hero.Attach(pMade);
    if (!hero)
        return 0;
    hero->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    PlaceCreatedObject(*hero, *pLevel, {nX, nY, nZ}, static_cast<uint8_t>(nDir));
    return Word(hero.Get());
}

// The same; a made ambient sound object plays its sound nRepeats more periods.
uint32_t CreateObjectWithStateAt(uint32_t nLevelScript, const char* szText, int32_t nX, int32_t nY, int32_t nZ,
                                 int32_t nDir, int32_t nRepeats)
{
    CStoreable* pObject = CreateObjectOrRider(nLevelScript, szText, nX, nY, nZ, nDir);
    if (pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_PASSIVE))
        static_cast<CPassive*>(pObject)->SetAmbientRepeats(nRepeats);
    return Word(pObject);
}

// The unit gets onto a rideable mount at once.
void MountNative(uint32_t nUnit, uint32_t nMount)
{
    CUnit* pUnit = FightingUnit(nUnit);
    auto* pMount = static_cast<CUnitBase*>(GetScriptWorldObject(nMount, CLASS_ID_UNIT_BASE));
    if (pUnit && pMount && (pMount->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) != 0 &&
        pUnit->CanMount(pMount, true))
        pUnit->MountAtOnce(pMount);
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

// ---- values scripts keep in a unit: its script byte and 16-bit value (-1 for a word that is no unit), its map sign,
// the die counter, the idle choice; pose flags and the aimed shot read back ----

CUnitBase* ScriptUnitBase(uint32_t nWord)
{
    return static_cast<CUnitBase*>(GetScriptWorldObject(nWord, CLASS_ID_UNIT_BASE));
}

// A value the unit keeps for scripts: its getter's answer, -1 for a word that is no unit.
template <auto Getter> int32_t GetScriptValueNative(uint32_t nUnit)
{
    const CUnitBase* pUnit = ScriptUnitBase(nUnit);
    return pUnit ? (pUnit->*Getter)() : -1;
}

template <auto Setter> void SetScriptValueNative(uint32_t nUnit, int32_t nValue)
{
    if (CUnitBase* pUnit = ScriptUnitBase(nUnit))
        (pUnit->*Setter)(nValue);
}

int32_t GetDieCounterNative(uint32_t nUnit)
{
    const CUnitBase* pUnit = ScriptUnitBase(nUnit);
    return pUnit ? pUnit->GetCorpseTimer() : 0;
}

void SetDieCounterNative(uint32_t nUnit, int32_t nValue)
{
    if (CUnitBase* pUnit = ScriptUnitBase(nUnit))
        pUnit->SetCorpseTimer(static_cast<int16_t>(nValue < 0 ? 0 : nValue));
}

// The idle choice: 0 or 1, a negative value for none; 2 and above change nothing.
void SetIdleChoiceNative(uint32_t nUnit, int32_t nChoice)
{
    CUnit* pUnit = FightingUnit(nUnit);
    if (pUnit && nChoice < 2)
        pUnit->SetStateAnim(static_cast<int8_t>(nChoice < 0 ? -1 : nChoice));
}

// Full aim while the aimed shot is held.
int32_t GetAimedShotNative(uint32_t nUnit)
{
    const CUnit* pUnit = FightingUnit(nUnit);
    return pUnit && pUnit->GetActionState() == ACTION_STATE_AIMED_SHOT ? 100 : 0;
}

// A gesture request whose prop is named: an empty or unknown name asks for none.
void GestureByNameNative(uint32_t nUnit, int32_t nGesture, int32_t nLoops, const char* szProp)
{
    const uint32_t nProp = szProp && *szProp ? GetUpdateIdByName(szProp) : 0;
    GestureNative(nUnit, nGesture, nLoops, static_cast<int32_t>(nProp));
}

const SScriptRoutine UNIT_ROUTINES[] = {
    {"N1092", NativeCallback<&SetIdleChoiceNative>()},
    {"N1096", NativeCallback<&GestureByNameNative>()},
    {"N1267", NativeCallback<&GetDieCounterNative>()},
    {"N1268", NativeCallback<&SetDieCounterNative>()},
    {"N1423", NativeCallback<&GetScriptValueNative<&CUnitBase::GetScriptShort>>()},
    {"N1424", NativeCallback<&SetScriptValueNative<&CUnitBase::SetScriptShort>>()},
    {"N1512", NativeCallback<&GetScriptValueNative<&CUnitBase::GetScriptByte>>()},
    {"N1513", NativeCallback<&SetScriptValueNative<&CUnitBase::SetScriptByte>>()},
    {"N1403", NativeCallback<&SetScriptValueNative<&CUnitBase::SetMapSignSetting>>()},
    {"N2322", NativeCallback<&GetAimedShotNative>()},
    {"N916", NativeCallback<&CreateHeroAt>()},
    {"N917", NativeCallback<&CreateObjectWithStateAt>()},
    {"N918", NativeCallback<&CreateObjectAt>()},
    {"N929", NativeCallback<&GetObjectAtMarker>()},
    {"N940", NativeCallback<&GetMarkerPosition>()},
    {"N1093", NativeCallback<&CurrentGestureNative>()},
    {"N1097", NativeCallback<&GestureNative>()},
    {"N1113", NativeCallback<&CanMountNative>()},
    {"N1115", NativeCallback<&FreezePoseNative>()},
    {"N1116", NativeCallback<&EndPoseNative>()},
    {"N1117", NativeCallback<&PlayPoseNative>()},
    {"N1118", NativeCallback<&HoldsPoseNative<UNIT_FLAG_FREE_POSE>>()},
    {"N1119", NativeCallback<&LeavePoseNative<UNIT_FLAG_FREE_POSE>>()},
    {"N1120", NativeCallback<&EnterFreePoseNative>()},
    {"N1121", NativeCallback<&HoldsPoseNative<UNIT_FLAG_POSE>>()},
    {"N1122", NativeCallback<&LeavePoseNative<UNIT_FLAG_POSE>>()},
    {"N1123", NativeCallback<&EnterPoseNative>()},
    {"N1157", NativeCallback<&TurnInCombatNative>()},
    {"N1158", NativeCallback<&LockFacingNative>()},
    {"N1147", NativeCallback<&ReviveTargetNative>()},
    {"N1153", NativeCallback<&IsCastingNative>()},
    {"N1154", NativeCallback<&CastAtTargetNative>()},
    {"N1155", NativeCallback<&CastNative>()},
    {"N1474", NativeCallback<&MountNative>()},
    {"N1511", NativeCallback<&AddMagicCardNative>()},
    {"N1510", NativeCallback<&AddMagicCardWithValuesNative>()},
};

const SScriptRoutine* GetUnitRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(UNIT_ROUTINES));
    return UNIT_ROUTINES;
}

const CScriptRoutineSource s_unitRoutines(&GetUnitRoutines);

} // namespace

void PlaceCreatedObject(CStoreable& object, CWorld& level, CSPoint3D position, uint8_t nDirection)
{
    if (!level.IsFullyLoaded()) {
        level.ParkObject(&object, position, nDirection);
        return;
    }
    const bool bFit = position.z == 0;
    CSPoint3D free;
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) &&
        FindFreePlaceNearUnit(static_cast<CUnitBase&>(object), free, level, CREATE_FREE_PLACE_SEARCH, position, 0))
        position = free;
    const uint8_t anDir[3] = {nDirection, 0, 0};
    // A missile made as an object flies off on its own, along the direction, without shooter or target.
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_MISSILE)) {
        static_cast<CMissile&>(object).LaunchFromObject(nullptr, object.GetParamsId(), &level, nullptr, 0, nullptr,
                                                        position, position, anDir);
        return;
    }
    object.PlaceInLevel(&level, position, anDir, 0, 0, 1);
    if (bFit || (object.GetTerrainFitFlags() & FIT_FLAGS_GROUND) != 0)
        object.FitToGround(0);
}
