#pragma once
// Which units a search accepts: party membership and the kind, life, ground and weapon tests of the
// search flags. Main thread only.
#include <cstdint>

class CPartyNumsArray;
class CStoreable;

// Search flags.
constexpr uint32_t TARGET_FILTER_OTHER_UNITS = 0x1;
constexpr uint32_t TARGET_FILTER_FULL_UNITS = 0x2;
constexpr uint32_t TARGET_FILTER_ON_GROUND = 0x10;
constexpr uint32_t TARGET_FILTER_IN_AIR = 0x20;
constexpr uint32_t TARGET_FILTER_VISIBLE = 0x100;
constexpr uint32_t TARGET_FILTER_WEAPON_DRAWN = 0x200;
constexpr uint32_t TARGET_FILTER_WEAPON_SHEATHED = 0x400;
constexpr uint32_t TARGET_FILTER_ALIVE = 0x1000;
constexpr uint32_t TARGET_FILTER_DEAD = 0x2000;
constexpr uint32_t TARGET_FILTER_OWNED_BY_LINKED = 0x4000;
// What the script natives pass when the script gives no flags.
constexpr uint32_t TARGET_FILTER_DEFAULT = 0x1032;

// True when the list holds every party or shares a number with the unit's list.
bool MatchesPartyList(CStoreable* pUnit, const CPartyNumsArray& arrParties);
// Whether the candidate passes the filter for the searcher (may be null) with the party list, flags and
// params id (0: any; a given id replaces the kind, ground and visibility tests).
bool CheckTargetFilter(CStoreable* pCandidate, CStoreable* pSearcher, const CPartyNumsArray& arrParties,
                       uint32_t nFlags, uint32_t nParamsId);
