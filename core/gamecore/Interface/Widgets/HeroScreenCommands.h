#pragma once
// What the hero screen asks of the hero: every change goes out as a player command on the local player's
// order path (never by writing the hero), so that a network game stays in step and a captured input
// replays it; the rules script that runs a command decides what it may do. Parameter 0 of each command is
// the number the path stamps. Nothing is issued without an order path. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <utility>

class CHero;
class CSStringW;
class CStoreable;

// Command types of the hero screen.
constexpr int32_t HERO_COMMAND_USE = 68;            // use or equip an inventory entry; learn a formula
constexpr int32_t HERO_COMMAND_JOIN = 73;           // join two grid entries
constexpr int32_t HERO_COMMAND_GRID_MOVE = 74;      // move an entry within the grid
constexpr int32_t HERO_COMMAND_TAKE_OFF = 75;       // equipment into the inventory
constexpr int32_t HERO_COMMAND_EQUIPMENT_MOVE = 76; // move or join within the equipment
constexpr int32_t HERO_COMMAND_INTO_POT = 79;       // an entry into the alchemy pot
constexpr int32_t HERO_COMMAND_AUTO_ARRANGE = 90;
constexpr int32_t HERO_COMMAND_EQUIPMENT_DROP = 91;
constexpr int32_t HERO_COMMAND_DROP_GOLD = 92;
constexpr int32_t HERO_COMMAND_ENTRY_DROP = 93;
constexpr int32_t HERO_COMMAND_STORE = 103;         // store in or sell to the open container or shop
constexpr int32_t HERO_COMMAND_PARAMETER = 106;
constexpr int32_t HERO_COMMAND_SKILL = 107;
constexpr int32_t HERO_COMMAND_SCREEN_CLOSED = 175; // the second party is no longer shown

// The grid position that lets the hero choose any free place.
constexpr int32_t HERO_GRID_ANY_PLACE = -1;

// An inventory entry the screen acts on.
struct SHeroEntryRef {
    int32_t nEntryId = 0;
    int32_t nTemplateId = 0;
};

// Parameters and skills: raise (or lower) by one; nOpening is the value when the page was laid out, which
// the page offers as the floor of a lowering. The rules that run the command (the host's in a network
// game) decide the floor; the value only tells them what this screen showed.
void IssueParameterChange(int32_t nParameter, bool bRaise, int32_t nOpening);
void IssueSkillChange(int32_t nSkill, bool bRaise, int32_t nOpening);

// Money strip: arranging the inventory; dropping gold (nothing for an amount of 0 or less).
void IssueAutoArrange();
void IssueDropGold(int32_t nAmount);

// Equipment cells (0..14). Take-off: the grid column and row (HERO_GRID_ANY_PLACE both for any free place)
// and the entry id of the inventory item it is dropped on (-1 none).
void IssueTakeOff(int32_t nCell, int32_t nColumn, int32_t nRow, int32_t nOntoEntryId);
void IssueEquipmentMove(int32_t nFromCell, int32_t nToCell, bool bJoin);
void IssueEquipmentDrop(int32_t nCell);
void IssueEquipmentStore(CStoreable* pContainer, const SHeroEntryRef& entry, int32_t nCell);

// Inventory entries. nSlot -1: use without an equipment slot (the join flag then goes out as 0).
void IssueUse(const SHeroEntryRef& entry, int32_t nSlot, bool bJoin, bool bWholeStack);
void IssueJoin(int32_t nSourceEntryId, int32_t nTargetEntryId, bool bWholeStack);
void IssueGridMove(int32_t nEntryId, int32_t nColumn, int32_t nRow, bool bWholeStack);
void IssueIntoPot(const SHeroEntryRef& entry, int32_t nPotSlot, bool bWholeStack);
void IssueLearnFormula(const SHeroEntryRef& entry, bool bWholeStack);
void IssueEntryDrop(const SHeroEntryRef& entry, bool bWholeStack);
// An entry of the main inventory (a magic card too) into the open container, or sold to the open shop.
void IssueEntryStore(CStoreable* pContainer, const SHeroEntryRef& entry, bool bWholeStack);

// The hero screen closed while it showed a second party.
void IssueScreenClosed(CStoreable* pSecondParty);

// The command bar's command for a skill (0 when the skill has no bar command: skills 0..21 and from 40):
// skill + 26, with the bar's own rule for the item by template (skill 39 becomes the last command before
// it); with Alt held, skill 25 gives 66 and skill 28 gives 67.
int32_t SkillBarCommand(int32_t nSkill, bool bAlt);

// Parameter number and value pairs of a command.
using HeroCommandParams = std::initializer_list<std::pair<int, int32_t>>;
// Issues a command of the type with the parameters (and the target and text, when given) on the order
// path; false without an order path.
bool IssueHeroScreenCommand(int32_t nType, HeroCommandParams params, CStoreable* pTarget = nullptr,
                            const CSStringW* pText = nullptr);

// The local hero of this machine's player, whose data the screens show; null without one.
CHero* GetInterfaceLocalHero();
