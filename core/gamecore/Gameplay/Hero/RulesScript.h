#pragma once
// The rules-script bridge: the game's role-playing numbers (statistics, thresholds, costs, item values,
// outcomes) are the numbered commands of one compiled script unit, the rules script. The program keeps
// at most one running instance of it and calls its commands with fixed argument lists; every call answers
// 0 (or leaves its outputs alone) when no instance is loaded or the unit lacks the command, unless a
// wrapper names a native default. The instance data always go first; the listed values follow, objects
// and blocks as their arena addresses. Main thread only.
#include <cstdint>
#include <initializer_list>

class CStoreable;
struct SScriptInstance;

// Where a game's rules script is looked for when nothing else loads one.
constexpr const char* DEFAULT_RULES_SCRIPT = "Scripts\\RPGCompute\\RPGCompute.zco";

// Replaces the rules instance by one of the named unit (command 3 then starts it). Nothing happens for a
// null or unknown name or a file that is no loadable script unit: the previous instance stays.
void LoadRulesScript(const char* szPath);
// Destroys the rules instance, if any, and clears the temporary-load flag.
void UnloadRulesScript();
SScriptInstance* GetRulesInstance();
// The rules instance that a saved game state brings back (null for none); the one before is unloaded.
void SetRulesInstance(SScriptInstance* pInstance);
// Set while a caller that must unload again (character building, the exchange screen) loaded the script.
bool IsRulesLoadTemporary();
void SetRulesLoadTemporary(bool bTemporary);

// Whether the loaded rules script has command nCommand.
bool HasRulesCommand(int nCommand);
// Calls command nCommand with the values; 0 without an instance or command.
int CallRules(int nCommand, std::initializer_list<uint32_t> values);

// Commands of the rules script that the units call.
enum ERulesCommand {
    RULES_UNIT_STATS = 10,
    RULES_SLOT_COST = 16,
    RULES_POTION = 28,
    RULES_REGENERATION = 29,
    RULES_LEVEL_THRESHOLD = 42,
    RULES_LEVEL_GAINED = 43,
    RULES_CAN_RAISE_ATTRIBUTE = 44,
    RULES_CAN_RAISE_SKILL = 46,
    RULES_MAY_USE_OBJECT = 68,
    RULES_HIT_POINT_LIMIT = 84,
    RULES_MAGIC_POINT_LIMIT = 85,
};

// The experience needed for level k: command 42; k itself without an instance, 0 when the script lacks
// the command.
int32_t RulesLevelThreshold(int32_t nLevel);
// Commands 84 and 85 with a unit: 0 without an instance or unit, no limit (0x7FFFFFFF) when the script
// lacks the command.
int32_t RulesCommand84(const void* pUnit);
int32_t RulesCommand85(const void* pUnit);
// Command 68: whether the unit may use the object (a container, a gate); bLocked tells that the object is
// locked to it. False without an instance or command.
bool RulesCommand68(const CStoreable& unit, const CStoreable& object, bool& bLocked);

// Command 44 (hero, attribute): whether the hero screen offers the attribute's raise. False without an
// instance or command.
bool RulesCommand44(const void* pHero, int32_t nAttribute);
// Command 46 (hero, skill, out alternative): whether the skill's raise is offered; bAlternative tells the
// screen to show the skill's alternative icon. Both false without an instance or command.
bool RulesCommand46(const void* pHero, int32_t nSkill, bool& bAlternative);

// The arena address of an engine object or block, as the rules script receives it.
uint32_t RulesWord(const void* pObject);
// A plain value as a rules-call word.
inline uint32_t RulesWord(int nValue)
{
    return static_cast<uint32_t>(nValue);
}
