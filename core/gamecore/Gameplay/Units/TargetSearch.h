#pragma once
// The target search of units and scripts: which units around a point a searcher may attack, filtered by
// party and kind, within reach (range, facing and line of sight) or a plain distance, walked nearest
// cells first and sorted by distance or health. The results live in one shared list until the next
// search. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"

class CPartyNumsArray;
class CStoreable;

// One unit found: its sort key and its planar distance from the search point. Stored as the object's
// reference, the key and the distance.
struct CFoundTarget : public CSObject {
    CRef<CStoreable> m_pObject;
    int32_t m_nKey = 0;
    int32_t m_nDistance = 0;

    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
};

// Sort kinds of a search.
enum ETargetSortKind : int {
    TARGET_SORT_NONE = 0,
    TARGET_SORT_DISTANCE = 1,
    TARGET_SORT_HIT_POINTS = 2,
    TARGET_SORT_HEALTH_PERCENT = 3,
};

// An attack as the reach test sees it: who attacks from where (z 0: the surface there), facing which
// way, how far it reaches (range), how far off its facing (angle, direction steps) and how near it
// reaches all around (close range); bNoHeardRule turns off the rule that a target heard nearby is in
// reach.
struct SAttackReach {
    CStoreable* pAttacker = nullptr;
    int32_t x = 0, y = 0, z = 0;
    uint8_t nHeading = 0;
    int32_t nRange = 0, nAngle = 0, nCloseRange = 0;
    bool bNoHeardRule = false;
};

// Params words of a unit's own sight: its sight range, the record whose first word is its view angle
// (direction steps either side of its facing), and its close range.
constexpr int UNIT_WORD_SIGHT_RANGE = 19;
constexpr int UNIT_WORD_VIEW_ANGLE = 20;
constexpr int UNIT_WORD_CLOSE_RANGE = 21;
// The unit's view angle from its params (0 without the record).
int32_t GetUnitViewAngle(const CStoreable& unit);

// The unit's own sight as a reach: from its place along its facing, over its sight range, view angle
// and close range.
SAttackReach GetUnitSight(const CStoreable& unit);
// The target is within the attack's reach (see the hit modifiers of the target).
bool CheckTargetInReach(const SAttackReach& attack, CStoreable& target);

// How much wider than its own reach a unit's attack must be to reach the target: 0 within its reach, 1
// or 2 within the game rules' wider levels (range, facing and close range by their percentages; the
// range needs a clear line of sight, the close range the same roof), 3 beyond them, for a target that
// is no unit, or without game rules.
constexpr int ATTACK_LEVEL_OUT_OF_REACH = 3;
int GetAttackLevelToReach(CStoreable* pAttacker, CStoreable* pTarget);

// Collects the units that pass the filter (parties, flags) for the searcher and lie within reach of the
// attack from (x, y, z) (with bPlainDistance: within the range's planar distance only) into the shared
// list, the searcher itself never. With nMaximum > 0 the search stops at that many, unsorted; otherwise
// the list is sorted by the kind's key (2147483647 - value when bDescending), equal keys by distance.
// The count found.
int FindTargetsInRange(CStoreable* pSearcher, const CPartyNumsArray& arrParties, uint32_t nFlags, int nSortKind,
                       bool bDescending, int nMaximum, const SAttackReach& attack, bool bPlainDistance);
// The first living unit (a full unit) within 1280 of the unit, under the same roof and of a party it
// shares, found nearest cells first over two cells around; null when none. Never the unit itself.
CStoreable* FindTalkPartner(CStoreable& unit);
// The list of the last search.
CArray<CFoundTarget>& GetFoundTargets();
