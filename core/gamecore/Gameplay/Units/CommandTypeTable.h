#pragma once
// The command type table: for each command type 0..260, whether the command bar completes it by pointing,
// the parameter kind of its script call, whether it runs at once as an immediate order, and whether it is
// an active order (one that makes the unit act). Read from CommandTypes.txt, compiled into the program,
// on first use; only read afterwards. Types have no names: orders, script commands and natives use the
// numbers, and unit script command N implements type N.
#include <cstdint>

#include "gamecore/Gameplay/Command.h"

struct CCommandTypeRecord {
    int32_t m_nType = 0;
    int32_t m_bPointerPick = 0;
    int32_t m_nParamKind = 0;
    int32_t m_bImmediate = 0;
    int32_t m_bActiveOrder = 0;
};

// Command types with a fixed handling in the order machine.
constexpr int32_t COMMAND_FIRST_ORDER = 5;
constexpr int32_t COMMAND_LAST_ORDER = 163;
constexpr int32_t COMMAND_MOVE_TO = 6;
constexpr int32_t COMMAND_MOVE_TO_B = 8;
constexpr int32_t COMMAND_HERO_REPLAY = 9;
constexpr int32_t COMMAND_TRADE_FIRST = 108;
constexpr int32_t COMMAND_TRADE_LAST = 112;
constexpr int32_t COMMAND_SHOT_A = 113;
constexpr int32_t COMMAND_SHOT_B = 114;
constexpr int32_t COMMAND_MOUNT_REPLAY = 118;
constexpr int32_t COMMAND_PLACE_ORDER_B = 32;
// Casting a magic slot's spell: untargeted, and at a target.
constexpr int32_t COMMAND_CAST_SLOT = 46;
constexpr int32_t COMMAND_CAST_SLOT_AT_TARGET = 47;
// Raising a magic slot's spell to hold it ready for a cast at a target.
constexpr int32_t COMMAND_CAST_RAISE = 116;
constexpr int32_t COMMAND_LIST_RECORD = 164;
constexpr int32_t COMMAND_LIST_STOP = 165;
constexpr int32_t COMMAND_LIST_RUN = 166;
constexpr int32_t COMMAND_LIST_QUEUE = 167;
constexpr int32_t COMMAND_LIST_STOP_B = 168;
constexpr int32_t COMMAND_LIST_CONSUME = 169;

// The record of a type; type 0's record for a type outside 0..260 (callers check the range first).
const CCommandTypeRecord& GetCommandTypeRecord(int32_t nType);
// Parses a table text into the 261 records; false (reported, naming the line) when a line is malformed,
// a run does not start where the previous ended, a value is out of range, or types are left out.
bool ParseCommandTypeTable(const char* szText, CCommandTypeRecord (&aRecords)[COMMAND_TYPE_COUNT]);

// Whether a unit in the restricted state may take the type.
bool PassesRestrictedTest(int32_t nType);
// Whether a unit whose movement controller reports riding may take the type.
bool PassesRidingTest(int32_t nType);
