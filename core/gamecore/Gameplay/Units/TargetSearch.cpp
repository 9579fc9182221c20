/*
 * Finds the units an attacker or searcher can reach and rates how far an attack falls short of a
 * target. A search copies the party list, empties the shared result list and visits the cells
 * around the attack's point; AcceptTarget filters each object, tests its distance or reach, and
 * adds it with a sort key. CheckTargetInReach is the common reach test and sends attacks that
 * involve a hero to a stricter one with a line of sight. Since the results sit in one static list,
 * a caller must be done with them before the next search starts, and no search may start inside
 * another.
 */
#include "gamecore/Gameplay/Units/TargetSearch.h"

#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int CELL_SIZE = 1 << OBJECT_CELL_SHIFT;
// Every attack reaches this far, and faces this many direction steps off.
constexpr int MIN_REACH = 64;
constexpr int MIN_ANGLE = 5;
// A target heard this many turns ago or less is in close reach of a hero's attack.
constexpr int HEARD_TURNS = 30;
// A talk partner stands within this world distance, looked for over this many cells around.
constexpr int TALK_DISTANCE = 1280;
constexpr int TALK_CELL_RADIUS = 2;
// Game rules words of the wider attack levels 1 and 2: close-range, range and facing percentages, each
// the level-1 word followed by the level-2 word.
constexpr int GAME_RULES_WORD_CLOSE_PERCENT = 1;
constexpr int GAME_RULES_WORD_RANGE_PERCENT = 3;
constexpr int GAME_RULES_WORD_ANGLE_PERCENT = 5;

// Each entry shares a reference to its object, which stays in the list until the next search
// clears it.
CArray<CFoundTarget> s_arrFound;

struct SHitModifiers {
    // Percentages the target applies to the attacker's range, angle and close range. 100 leaves
    // them unchanged, which is what a target that is no unit gets.
    int nRange = 100, nAngle = 100, nClose = 100;
};

SHitModifiers GetHitModifiers(const CStoreable& target)
{
    SHitModifiers modifiers;
    if (IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT_BASE))
        static_cast<const CUnitBase&>(target).GetSneakFactors(modifiers.nRange, modifiers.nAngle, modifiers.nClose);
    return modifiers;
}

// Approximates the distance without a square root: the longer axis plus half the shorter. Offsets
// of 300 and 400 give 400 + 150 = 550, where the exact distance is 500. Height plays no part.
int PlanarDistanceTo(int x, int y, const CStoreable& target)
{
    const int dx = std::abs(target.GetPosition().x - x), dy = std::abs(target.GetPosition().y - y);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// Direction steps between the attack's heading and the way to the target.
int AngleOff(const SAttackReach& attack, const CStoreable& target)
{
    const uint8_t nToTarget = GetAngleFromTo(target.GetPosition().x, target.GetPosition().y, attack.x, attack.y);
    // Directions wrap at 256, so the difference is cut to 8 bits and read as signed to get the
    // shorter way round. Heading 250 against direction 4 gives 246, read as -10, so 10 steps; the
    // result is at most 128.
    return std::abs(static_cast<int8_t>(static_cast<uint8_t>(attack.nHeading - nToTarget)));
}

bool IsWithinAngle(const SAttackReach& attack, const CStoreable& target, int nAnglePercent)
{
    // An attack angle of 20 at 10 percent would leave 2 steps, which the floor raises to 5. The
    // product is taken in 64 bits so that a large angle cannot overflow it.
    return AngleOff(attack, target) <= std::max(static_cast<int>(int64_t{nAnglePercent} * attack.nAngle / 100), MIN_ANGLE);
}

int HeightOf(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE)
               ? static_cast<const CUnitBase*>(pObject)->GetHeight()
               : 0;
}

// The segment from the attacker's eye at (x, y, z) (z 0: the surface there) to the target's is clear of
// ground and line-blocking objects.
bool IsSightClear(const CStoreable* pAttacker, int32_t x, int32_t y, int32_t z, const CStoreable& target)
{
    CWorld* pLevel = target.GetLevel();
    // A target that is in no level cannot be seen.
    if (!pLevel)
        return false;
    int bInWater = 0;
    if (z == 0)
        z = pLevel->GetSurfaceHeight(x, y, bInWater);
    const CSPoint3D from = {x, y, z + HeightOf(pAttacker)};
    const CSPoint3D to = {target.GetPosition().x, target.GetPosition().y, target.GetPosition().z + HeightOf(&target)};
    CSPoint3D out;
    return IsSegmentClearOfObjects(*pLevel, from, to, out, nullptr);
}

// A hero's attack on a unit, or any attack on a hero: heard targets close by are in reach, and the
// line of sight must be clear.
bool CheckHeroReach(const SAttackReach& attack, CStoreable& target, const SHitModifiers& m)
{
    const int d = PlanarDistanceTo(attack.x, attack.y, target);
    const auto* pUnit = IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT_BASE) ? static_cast<CUnitBase*>(&target) : nullptr;
    // The heard rule skips both the facing and the sight test, so all its conditions must hold:
    // within the scaled close range, a unit whose last sound is at most 30 turns old, and the same
    // linked object as the attacker. Without an attacker it does not apply.
    if (!attack.bNoHeardRule && int64_t{m.nClose} * attack.nCloseRange / 100 >= d && pUnit &&
        GetSession().m_nGameTurn - pUnit->GetUnitSoundTurn() <= HEARD_TURNS && attack.pAttacker &&
        target.GetLinkedObject() == attack.pAttacker->GetLinkedObject())
        return true;
    // The floor keeps a short or strongly reduced range usable: 100 at 50 percent gives 50, and 64
    // is used.
    if (std::max<int64_t>(int64_t{m.nRange} * attack.nRange / 100, MIN_REACH) < d)
        return false;
    if (!IsWithinAngle(attack, target, m.nAngle))
        return false;
    // Tested last, so the segment is traced just for targets that already pass range and facing.
    return IsSightClear(attack.pAttacker, attack.x, attack.y, attack.z, target);
}

// What FindTargetsInRange hands to AcceptTarget through the untyped context pointer. It holds
// plain pointers to the caller's data and is valid for that one visit.
struct STargetQuery {
    CStoreable* pSearcher;
    const CPartyNumsArray* pParties;
    uint32_t nFlags;
    int nSortKind;
    bool bDescending;
    int nMaximum;
    const SAttackReach* pAttack;
    bool bPlainDistance;
};

// Turns the chosen value into a key that is sorted ascending in both directions. Descending keys
// are mirrored: hit points 100 and 40 become 2147483547 and 2147483607, so 100 comes first. An
// unknown sort kind gives 0, which leaves the order to the distance.
int32_t SortKey(const STargetQuery& query, const CStoreable& target, int nDistance)
{
    int32_t nValue = 0;
    switch (query.nSortKind) {
    case TARGET_SORT_DISTANCE:
        nValue = nDistance;
        break;
    case TARGET_SORT_HIT_POINTS:
        nValue = target.GetHitPoints();
        break;
    case TARGET_SORT_HEALTH_PERCENT:
        // 45 of 60 hit points give 75. The multiplication is done in 64 bits, and a maximum of 0
        // gives 0 instead of a division by zero.
        nValue = target.GetMaxHitPoints() > 0
                     ? static_cast<int32_t>(int64_t{target.GetHitPoints()} * 100 / target.GetMaxHitPoints())
                     : 0;
        break;
    default:
        return 0;
    }
    return query.bDescending ? INT32_MAX - nValue : nValue;
}

bool AcceptTarget(CStoreable* pObject, void* pContext)
{
    const auto& query = *static_cast<STargetQuery*>(pContext);
    // Returning true means go on with the next object, so a rejected candidate does not end the
    // visit.
    if (pObject == query.pSearcher || !CheckTargetFilter(pObject, query.pSearcher, *query.pParties, query.nFlags, 0))
        return true;
    const SAttackReach& attack = *query.pAttack;
    const int nDistance = PlanarDistanceTo(attack.x, attack.y, *pObject);
    // With plain distance, facing, close range, hearing and sight are all ignored.
    if (query.bPlainDistance ? nDistance > attack.nRange : !CheckTargetInReach(attack, *pObject))
        return true;
    CFoundTarget found;
    found.m_pObject.Share(pObject);
    found.m_nKey = SortKey(query, *pObject, nDistance);
    found.m_nDistance = nDistance;
    s_arrFound.Add(found);
    // False ends the visit once the maximum is reached; a maximum of 0 or less sets no limit.
    return query.nMaximum <= 0 || s_arrFound.GetSize() < query.nMaximum;
}

struct STalkQuery {
    CUnitBase* pUnit;
    CStoreable* pFound;
};

bool AcceptTalkPartner(CStoreable* pObject, void* pContext)
{
    auto& query = *static_cast<STalkQuery*>(pContext);
    const CUnitBase& unit = *query.pUnit;
    if (pObject == query.pUnit || !pObject->HasFlag(OBJECT_FLAG_ALIVE) ||
        !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT) || pObject->GetLinkedObject() != unit.GetLinkedObject() ||
        CWorld::GetDistance(unit.GetLevel(), unit.GetPosition(), pObject->GetPosition(), pObject->GetLevel()) >
            TALK_DISTANCE)
        return true;
    auto& other = static_cast<CUnitBase&>(*pObject);
    if (!CPartyNumsArray::Intersects(other.GetPartyNums(), query.pUnit->GetPartyNums()))
        return true;
    // The first match ends the visit, so the order of visiting decides who is chosen, not an exact
    // comparison of distances.
    query.pFound = pObject;
    return false;
}

// Rounds up to whole cells: a distance of 1 or of CELL_SIZE gives 1, and CELL_SIZE + 1 gives 2.
// Zero and negative distances give 0.
int CellsToReach(int32_t nDistance)
{
    return nDistance > 0 ? static_cast<int>((int64_t{nDistance} + CELL_SIZE - 1) / CELL_SIZE) : 0;
}

} // namespace

void CFoundTarget::Load(CSArchive& archive)
{
    // Drops the former object before the stored reference is read. The order of the reads must
    // match Store.
    m_pObject.Release();
    LoadElement(archive, m_pObject);
    archive.ReadI32(m_nKey);
    archive.ReadI32(m_nDistance);
}

void CFoundTarget::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_pObject.Get());
    archive.WriteI32(m_nKey);
    archive.WriteI32(m_nDistance);
}

// Leaves pAttacker null. CheckTargetInReach then takes the hero path for a hero target alone, the
// heard rule is off, and the sight line starts without an eye height.
SAttackReach GetUnitSight(const CStoreable& unit)
{
    SAttackReach sight;
    const CSPoint3D& at = unit.GetPosition();
    sight.x = at.x;
    sight.y = at.y;
    sight.z = at.z;
    sight.nHeading = unit.GetYaw();
    sight.nRange = static_cast<int32_t>(unit.GetParamsWord(UNIT_WORD_SIGHT_RANGE));
    sight.nAngle = GetUnitViewAngle(unit);
    sight.nCloseRange = static_cast<int32_t>(unit.GetParamsWord(UNIT_WORD_CLOSE_RANGE));
    return sight;
}

bool CheckTargetInReach(const SAttackReach& attack, CStoreable& target)
{
    const SHitModifiers m = GetHitModifiers(target);
    // Here the attacker must be of exactly the hero class, while any kind of unit will do as its
    // target.
    const bool bHeroAttacksUnit = attack.pAttacker && attack.pAttacker->GetClassId() == CLASS_ID_HERO &&
                                  IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT_BASE);
    if (bHeroAttacksUnit || target.GetClassId() == CLASS_ID_HERO)
        return CheckHeroReach(attack, target, m);
    const int d = ApproxDistanceToObjectXY(attack.y, attack.x, target);
    // Between other objects the close range counts all around, with no test of facing or sight. A
    // close range of 200 against a 50 percent modifier reaches 100.
    if (int64_t{m.nClose} * attack.nCloseRange / 100 >= d)
        return true;
    if (std::max<int64_t>(int64_t{m.nRange} * attack.nRange / 100, MIN_REACH) < d)
        return false;
    return IsWithinAngle(attack, target, m.nAngle);
}

namespace {

// The attack a unit makes from where it stands with its own range, facing tolerance and close range.
SAttackReach OwnAttackOf(CStoreable& attacker)
{
    SAttackReach attack;
    attack.pAttacker = &attacker;
    attack.x = attacker.GetPosition().x;
    attack.y = attacker.GetPosition().y;
    attack.z = attacker.GetPosition().z;
    attack.nHeading = attacker.GetYaw();
    attack.nRange = static_cast<int32_t>(attacker.GetParamsWord(UNIT_WORD_SIGHT_RANGE));
    attack.nAngle = GetUnitViewAngle(attacker);
    attack.nCloseRange = static_cast<int32_t>(attacker.GetParamsWord(UNIT_WORD_CLOSE_RANGE));
    return attack;
}

} // namespace

int GetAttackLevelToReach(CStoreable* pAttacker, CStoreable* pTarget)
{
    const CUpdateInfo& rules = GetGameRulesParams();
    // The highest word read below is 6, the level-2 angle, so the record needs at least 7 words.
    if (!pAttacker || !pTarget || rules.GetParamCount() <= GAME_RULES_WORD_ANGLE_PERCENT + 1)
        return ATTACK_LEVEL_OUT_OF_REACH;
    const SAttackReach attack = OwnAttackOf(*pAttacker);
    if (CheckTargetInReach(attack, *pTarget))
        return 0;
    if (!IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE))
        return ATTACK_LEVEL_OUT_OF_REACH;
    const SHitModifiers m = GetHitModifiers(*pTarget);
    const int d = ApproxDistanceToObjectXY(attack.y, attack.x, *pTarget);
    int nLevel = ATTACK_LEVEL_OUT_OF_REACH;
    // Both levels are tried, from 2 down to 1, and a later success overwrites an earlier one, so
    // the smallest sufficient level is returned. Level c reads word base + c - 1: for the range,
    // word 3 at level 1 and word 4 at level 2.
    for (int c = 2; c >= 1; --c) {
        const int64_t nClose = int64_t{attack.nCloseRange} * rules.GetInt(GAME_RULES_WORD_CLOSE_PERCENT + c - 1) / 100;
        // The rules' percentage is applied before the target's: 200 at 150 percent is 300, and at
        // 50 percent of that 150. Facing and sight do not matter here.
        const bool bClose = nClose * m.nClose / 100 >= d && pTarget->GetLinkedObject() == pAttacker->GetLinkedObject();
        const int64_t nRange = int64_t{attack.nRange} * rules.GetInt(GAME_RULES_WORD_RANGE_PERCENT + c - 1) / 100;
        // Capped at 256 steps, a full turn, before the target's own percentage reduces it.
        const int64_t nAngle =
            std::min<int64_t>(int64_t{attack.nAngle} * rules.GetInt(GAME_RULES_WORD_ANGLE_PERCENT + c - 1) / 100, 256);
        const bool bRange = std::max<int64_t>(nRange * m.nRange / 100, MIN_REACH) >= d &&
                            AngleOff(attack, *pTarget) <= std::max<int64_t>(nAngle * m.nAngle / 100, MIN_ANGLE) &&
                            IsSightClear(pAttacker, attack.x, attack.y, attack.z, *pTarget);
        if (bClose || bRange)
            nLevel = c;
    }
    return nLevel;
}

int FindTargetsInRange(CStoreable* pSearcher, const CPartyNumsArray& arrParties, uint32_t nFlags, int nSortKind,
                       bool bDescending, int nMaximum, const SAttackReach& attack, bool bPlainDistance)
{
    // A copy: the list passed may be the searcher's own, which a script may change while it runs.
    static CPartyNumsArray s_arrParties;
    s_arrParties = arrParties;
    // Cleared ahead of the early returns, so a search that cannot run leaves an empty list and not
    // the results of the one before.
    s_arrFound.RemoveAll();
    CWorld* pLevel = pSearcher ? pSearcher->GetLevel() : nullptr;
    // The visit must cover the larger of the two ranges, since a target may qualify by either. The
    // radius is 0 when both are zero or negative, and then there is nothing to search.
    const int nRadius = std::min(std::max(CellsToReach(attack.nRange), CellsToReach(attack.nCloseRange)), MAX_CELL_RING_RADIUS);
    if (!pLevel || nRadius == 0)
        return 0;
    STargetQuery query = {pSearcher, &s_arrParties, nFlags, nSortKind, bDescending, nMaximum, &attack, bPlainDistance};
    VisitObjectsInCellRing(*pLevel, attack.x >> OBJECT_CELL_SHIFT, attack.y >> OBJECT_CELL_SHIFT, nRadius, true, &AcceptTarget, &query);
    // A list that reached the maximum stays in visiting order. One that ended below the maximum
    // still goes on to the sort.
    if (nMaximum > 0 && s_arrFound.GetSize() >= nMaximum)
        return s_arrFound.GetSize();
    if (nSortKind != TARGET_SORT_NONE && s_arrFound.GetSize() > 1) {
        QuickSortElements(s_arrFound.GetData(), 0, s_arrFound.GetSize() - 1, [](const CFoundTarget& a, const CFoundTarget& b) {
            return a.m_nKey != b.m_nKey ? a.m_nKey < b.m_nKey : a.m_nDistance < b.m_nDistance;
        });
    }
    return s_arrFound.GetSize();
}

CStoreable* FindTalkPartner(CStoreable& unit)
{
    // The class check has to come before the cast to CUnitBase below.
    CWorld* pLevel = unit.GetLevel();
    if (!pLevel || !IsClassIdOf(unit.GetClassId(), CLASS_ID_UNIT_BASE))
        return nullptr;
    STalkQuery query = {&static_cast<CUnitBase&>(unit), nullptr};
    const CSPoint3D& at = unit.GetPosition();
    VisitObjectsInCellRing(*pLevel, at.x >> OBJECT_CELL_SHIFT, at.y >> OBJECT_CELL_SHIFT, TALK_CELL_RADIUS, true, &AcceptTalkPartner,
                           &query);
    return query.pFound;
}

CArray<CFoundTarget>& GetFoundTargets()
{
    return s_arrFound;
}

int32_t GetUnitViewAngle(const CStoreable& unit)
{
    // The params word holds the id of another record, not the angle itself. Even with the result
    // 0, IsWithinAngle still allows MIN_ANGLE steps.
    const uint32_t nRecord = unit.GetParamsWord(UNIT_WORD_VIEW_ANGLE);
    const CUpdateInfo* pRecord = nRecord ? GetUpdateInfo(nRecord) : nullptr;
    return pRecord ? pRecord->GetInt(0) : 0;
}
