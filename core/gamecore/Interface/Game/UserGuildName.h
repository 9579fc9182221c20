#pragma once
// The name under which a player's hero is shown to the others: in a network game the name of its
// player's entry, followed by the player's guild ("translateZNUserGuildBracket" makes the bracket, and
// "translateZNUserGuildFormat" its surrounding unless the raw bracket is asked for). Outside network
// games, and for a hero without a player entry, there is no such name. Main thread only.
#include "enginecore/StdLib/StringW.h"

class CStoreable;

// The hero's user name, with its guild when bGuild is set and the player has one; false without one.
bool FormatUserGuildName(const CStoreable* pHero, CSStringW& strName, bool bGuild, bool bRawBracket);
