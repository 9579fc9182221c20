#pragma once
// The command that a command bar slot (or an interface command of a type with two values) stands for,
// built from the type's row of the command type table. A type that the bar completes by pointing is
// aimed by the caller; the others take the slot's values into the parameters their kind names: the
// magic slot of a cast, the entry and template of an item to use. Main thread only.
#include <cstdint>

class CCommand;

// Fills the parameters of an untargeted type from the two values: kind 1 value -1, kind 2 the value,
// kind 3 the second value (the template slot), kind 4 both, kind 13 an inventory entry (the value as the
// entry, the second value as its template, no second array index); a use of an item (68) is marked
// as used from the bar; other kinds go without values. False, leaving the command alone, for a type
// outside the table or one completed by pointing.
bool FillUntargetedInterfaceCommand(CCommand& command, int32_t nValue, int32_t nValue2);
