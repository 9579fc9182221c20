// A unit's script instance: choosing and replacing it, the events the unit raises in it, the periodic
// script event and the timed entity effect.
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

// Commands every unit script may have besides the orders: started for a unit, and about to be replaced.
constexpr int SCRIPT_COMMAND_UNIT_START = 3;
constexpr int SCRIPT_COMMAND_UNIT_REPLACED = 4;
constexpr int UNIT_EVENT_ONE = 1;
constexpr int UNIT_EVENT_DAMAGED = 2;
constexpr int UNIT_EVENT_FOUR = 4;
constexpr int UNIT_EVENT_FIVE = 5;
constexpr int UNIT_EVENT_LEVEL_LOADED = 6;
constexpr int UNIT_EVENT_LEVEL_REMOVED = 7;
constexpr int UNIT_EVENT_PERIODIC = 0;
// The game kind in which units run no scripts.
constexpr int GAME_KIND_WITHOUT_UNIT_SCRIPTS = 2;

uint32_t ScriptObjectWord(const CStoreable* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

// A command exists only if the count is greater than its number: the start command, 3, needs at
// least four commands. No script, or a script without its unit part, counts as 0.
int CommandCount(const SScriptInstance* pScript)
{
    return pScript && pScript->m_pUnit ? pScript->m_pUnit->GetCommands().GetSize() : 0;
}

} // namespace

// Goes from the narrowest class to the widest, so a hero is settled before the more general tests.
// The kind is 1 for a hero and 0 for everything else, and SetScript compares it with the script
// file's entry.
const char* GetUnitClassScript(uint32_t nParamsId, int& nKindOut)
{
    nKindOut = 0;
    const uint32_t nClass = nParamsId ? GetTemplateClassId(nParamsId) : 0;
    if (IsClassIdOf(nClass, CLASS_ID_HERO)) {
        nKindOut = 1;
        return "Scripts\\Units\\Hero.zco";
    }
    if (IsClassIdOf(nClass, CLASS_ID_UNIT))
        return "Scripts\\Units\\Unit.zco";
    if (IsClassIdOf(nClass, CLASS_ID_UNIT_BASE))
        return "Scripts\\Units\\UnitBase.zco";
    return nullptr;
}

// The old script hears of its replacement while it is still attached. The member is then cleared
// before the instance is destroyed, so code that runs during the destruction finds no script on
// the unit.
void CUnitBase::DropScript()
{
    if (!m_pScript)
        return;
    if (CommandCount(m_pScript) > SCRIPT_COMMAND_UNIT_REPLACED)
        CallScriptCommand(SCRIPT_COMMAND_UNIT_REPLACED, m_pScript);
    SScriptInstance* pOld = m_pScript;
    m_pScript = nullptr;
    ScriptInstance::Destroy(pOld);
    ScriptInstance::Free(pOld);
}

void CUnitBase::SetScript(const char* szName, int bCheckKind)
{
    if (GetRunningGameKind() == GAME_KIND_WITHOUT_UNIT_SCRIPTS)
        return;
    // A checked name must exist and its entry must carry the kind of the unit's class. A refusal
    // returns before DropScript, so the present script stays.
    if (bCheckKind) {
        int nKind = 0;
        GetUnitClassScript(GetParamsId(), nKind);
        CFileManager::CWDEntry entry;
        if (!szName || CFileManager::GetFileTime(szName) == 0 || !CFileManager::GetEntry(szName, entry) ||
            entry.m_nId != nKind)
            return;
    }
    DropScript();
    // The period belonged to the old script. It is cleared before the start command runs, so a
    // period set by the new script's start is kept.
    m_nScriptEventPeriod = 0;
    m_nScriptEventCountdown = 0;
    m_pScript = CreateScriptInstanceByName(szName, this);
    if (CommandCount(m_pScript) > SCRIPT_COMMAND_UNIT_START)
        CallScriptCommand(SCRIPT_COMMAND_UNIT_START, m_pScript);
    InvalidateStats();
}

// The countdown starts afresh, so the first event comes after nTurns turns. Zero or less turns the
// event off.
void CUnitBase::SetScriptEventPeriod(int16_t nTurns)
{
    m_nScriptEventPeriod = nTurns;
    m_nScriptEventCountdown = nTurns;
}

void CUnitBase::TickScriptEvent()
{
    // The count goes down only with a positive period and a script. Period 3 passes 2 and 1 and
    // raises the event on the third turn.
    if (m_nScriptEventPeriod <= 0 || !m_pScript || --m_nScriptEventCountdown > 0)
        return;
    // Reloaded before the call, so that a new period set by the event's own script is not
    // overwritten.
    m_nScriptEventCountdown = m_nScriptEventPeriod;
    CallScriptEvent(UNIT_EVENT_PERIODIC, m_pScript);
}

int CUnitBase::RaiseEvent1(int32_t nValue)
{
    return m_pScript ? CallScriptEvent(UNIT_EVENT_ONE, m_pScript, {static_cast<uint32_t>(nValue)}) : 0;
}

// Raised only while the unit is in a level and the cause, if there is one, is in the same level.
// RaiseEvent4 and RaiseEvent5 keep the same rule.
int CUnitBase::RaiseDamagedEvent(CStoreable* pCause)
{
    if (!m_pScript || !GetLevel() || (pCause && pCause->GetLevel() != GetLevel()))
        return 0;
    return CallScriptEvent(UNIT_EVENT_DAMAGED, m_pScript, {ScriptObjectWord(pCause)});
}

int CUnitBase::RaiseEvent4(CStoreable* pOther)
{
    if (!m_pScript || !GetLevel() || (pOther && pOther->GetLevel() != GetLevel()))
        return 0;
    return CallScriptEvent(UNIT_EVENT_FOUR, m_pScript, {ScriptObjectWord(pOther)});
}

int CUnitBase::RaiseEvent5(CStoreable* pOther)
{
    if (!m_pScript || !GetLevel() || (pOther && pOther->GetLevel() != GetLevel()))
        return 0;
    return CallScriptEvent(UNIT_EVENT_FIVE, m_pScript, {ScriptObjectWord(pOther)});
}

namespace {

// The word a unit's level events carry: the level's first world script object, 0 for none.
uint32_t LevelNotifyWord(const CWorld* pLevel)
{
    const CWorldScriptObject* pObject = pLevel ? GetScriptSession().GetLevelScriptObject(pLevel->GetLevelNumber()) : nullptr;
    return pObject ? pObject->ToWord() : 0;
}

} // namespace

// A level without a world script object gives the word 0, and then no event is raised.
int CUnitBase::RaiseLevelNotifyEvent(const CWorld* pLevel)
{
    const uint32_t nWord = LevelNotifyWord(pLevel);
    return m_pScript && nWord ? CallScriptEvent(UNIT_EVENT_LEVEL_LOADED, m_pScript, {nWord}) : 0;
}

int CUnitBase::RaiseLevelRemovedEvent(const CWorld* pLevel)
{
    const uint32_t nWord = LevelNotifyWord(pLevel);
    return m_pScript && nWord ? CallScriptEvent(UNIT_EVENT_LEVEL_REMOVED, m_pScript, {nWord}) : 0;
}

// Effect 0 means none. UpdateTurn counts the timer down and clears all three values.
void CUnitBase::SetTimedEntityEffect(uint8_t nEffect, uint8_t nStrength, int16_t nTurns)
{
    m_nTimedEffect = nEffect;
    m_nTimedEffectParam = nStrength;
    m_nTimedEffectTimer = nTurns;
}

int CUnitBase::UpdateTurn()
{
    // Held: a teleport, an order, the script or a death may take the unit out of its level.
    CRef<CStoreable> hold;
    hold.Share(this);
    // A teleport carried out here uses up the whole turn.
    if (RunPendingTeleport(false))
        return 1;
    // Stands before the alive test, so the effect also runs out on a dead unit. A timer of 5 ends
    // on the fifth turn.
    if (m_nTimedEffect != 0 && --m_nTimedEffectTimer < 1)
        SetTimedEntityEffect(0, 0, 0);
    if (!HasFlag(OBJECT_FLAG_ALIVE))
        return UpdateDeadTurn();
    if (!RunDamageReport() || !RunCorpseCountdown())
        return 0;
    CStoreable::UpdateTurn();
    // The due order starts before the script and the action step, so a movement it begins is
    // already stepped this turn.
    StartListedOrder();
    if (m_pScript)
        ScriptInstance::Tick(m_pScript);
    TickScriptEvent();
    UpdateAction();
    UpdateMountTilt();
    return 1;
}
