/*
 * Keeps one script instance in a function-local state and sends it numbered commands. Loading
 * makes the new instance first, swaps it in through UnloadRulesScript and then runs the start
 * command if the unit has it. The command wrappers go through CallRules, and those that need a
 * second result pass the script the address of a heap word and read it after the call. The routine
 * table lets scripts load another rules script themselves.
 */
#include "gamecore/Gameplay/Hero/RulesScript.h"

#include <cstdint>
#include <memory>

#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

namespace {

constexpr int RULES_COMMAND_START = 3;
constexpr int32_t NO_LIMIT = 0x7FFFFFFF;

struct SRulesState {
    SScriptInstance* m_pInstance = nullptr;
    bool m_bTemporary = false;
};

SRulesState& Rules()
{
    static SRulesState s_state;
    return s_state;
}

void LoadRulesScriptNative(uint32_t /*nCampaign*/, const char* szPath)
{
    LoadRulesScript(szPath);
}

const SScriptRoutine RULES_ROUTINES[] = {
    {"LoadRulesScript", NativeCallback<&LoadRulesScriptNative>()},
};

const SScriptRoutine* GetRulesRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(RULES_ROUTINES));
    return RULES_ROUTINES;
}

const CScriptRoutineSource s_rulesRoutines(&GetRulesRoutines);

} // namespace

uint32_t RulesWord(const void* pObject)
{
    // Keeps the low 32 bits of the pointer only, so the script can reach the object only where
    // those bits identify it in the arena.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

void LoadRulesScript(const char* szPath)
{
    if (!szPath || CFileManager::GetFileTime(szPath) == 0)
        return;
    // Made before the old one goes: a file that is no loadable script unit leaves the old in place.
    SScriptInstance* pInstance = CreateScriptInstanceByName(szPath, nullptr);
    if (!pInstance)
        return;
    UnloadRulesScript();
    // Stored before the start command runs, because HasRulesCommand and whatever that command
    // calls back look the instance up here.
    Rules().m_pInstance = pInstance;
    if (HasRulesCommand(RULES_COMMAND_START))
        CallScriptCommand(RULES_COMMAND_START, Rules().m_pInstance);
}

void UnloadRulesScript()
{
    if (SScriptInstance* pInstance = Rules().m_pInstance) {
        // Cleared before the destruction, so that code running during it finds no instance instead
        // of a half-destroyed one.
        Rules().m_pInstance = nullptr;
        ScriptInstance::Destroy(pInstance);
        ScriptInstance::Free(pInstance);
    }
    // LoadRulesScript passes through here too, so a caller that wants its load to count as
    // temporary must set the flag after loading.
    Rules().m_bTemporary = false;
}

SScriptInstance* GetRulesInstance()
{
    return Rules().m_pInstance;
}

void SetRulesInstance(SScriptInstance* pInstance)
{
    // The held instance is destroyed first, so pInstance must not be that same one. No start
    // command follows, unlike in LoadRulesScript.
    UnloadRulesScript();
    Rules().m_pInstance = pInstance;
}

bool IsRulesLoadTemporary()
{
    return Rules().m_bTemporary;
}

void SetRulesLoadTemporary(bool bTemporary)
{
    Rules().m_bTemporary = bTemporary;
}

bool HasRulesCommand(int nCommand)
{
    const SScriptInstance* pInstance = Rules().m_pInstance;
    return pInstance && GetScriptCallback(nCommand, pInstance->m_pUnit) != 0;
}

int CallRules(int nCommand, std::initializer_list<uint32_t> values)
{
    return Rules().m_pInstance ? CallScriptCommand(nCommand, Rules().m_pInstance, values) : 0;
}

int32_t RulesLevelThreshold(int32_t nLevel)
{
    if (!Rules().m_pInstance)
        return nLevel;
    return CallRules(RULES_LEVEL_THRESHOLD, {static_cast<uint32_t>(nLevel)});
}

namespace {
int32_t RulesLimit(int nCommand, const void* pUnit)
{
    if (!pUnit || !Rules().m_pInstance)
        return 0;
    // CallRules would answer 0 for a lacking command, which as a limit would allow nothing; hence
    // the check first.
    return HasRulesCommand(nCommand) ? CallRules(nCommand, {RulesWord(pUnit)}) : NO_LIMIT;
}
} // namespace

int32_t RulesCommand84(const void* pUnit)
{
    return RulesLimit(RULES_HIT_POINT_LIMIT, pUnit);
}

int32_t RulesCommand85(const void* pUnit)
{
    return RulesLimit(RULES_MAGIC_POINT_LIMIT, pUnit);
}

bool RulesCommand44(const void* pHero, int32_t nAttribute)
{
    return pHero && CallRules(RULES_CAN_RAISE_ATTRIBUTE, {RulesWord(pHero), RulesWord(nAttribute)}) != 0;
}

bool RulesCommand46(const void* pHero, int32_t nSkill, bool& bAlternative)
{
    bAlternative = false;
    if (!pHero)
        return false;
    // Starts at 0, so bAlternative stays false when the script writes nothing.
    const auto pOut = std::make_unique<int32_t>(0);
    const int nAnswer = CallRules(RULES_CAN_RAISE_SKILL, {RulesWord(pHero), RulesWord(nSkill), RulesWord(pOut.get())});
    bAlternative = *pOut != 0;
    return nAnswer != 0;
}

bool RulesCommand68(const CStoreable& unit, const CStoreable& object, bool& bLocked)
{
    // The script writes through the address: it must lie in the arena.
    const auto pOut = std::make_unique<int32_t>(0);
    const int nAllowed = CallRules(RULES_MAY_USE_OBJECT, {RulesWord(&unit), RulesWord(&object), RulesWord(pOut.get())});
    bLocked = *pOut != 0;
    return nAllowed != 0;
}
