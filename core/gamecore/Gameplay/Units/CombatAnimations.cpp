#include "gamecore/Gameplay/Units/CombatAnimations.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"

namespace {

// Unit params: the first of the seven stride lengths.
constexpr int PARAMS_WORD_STRIDE_FIRST = 56;
constexpr int STRIDE_COUNT = 7;
constexpr int LUNGE_PERCENT = 96;
constexpr int LUNGE_STRIDE = 2;
// Values before an entry's events: the transition length, the first and the last frame.
constexpr int ENTRY_LEADING_VALUES = 3;
// A multi-swing animation needs at least this many events.
constexpr int COMBO_MIN_EVENTS = 3;

struct SAttackAnimations {
    int nFirst;
    int nVariants;
};

// The on-foot animation of each attack type (0 for none), from type 0 on.
constexpr SAttackAnimations ATTACK_ANIMATIONS[] = {
    {0, 0},   {118, 4}, {122, 1}, {123, 1}, {124, 1}, {125, 1}, {168, 1}, {171, 1}, {170, 1}, {0, 0},
    {166, 1}, {167, 1}, {162, 1}, {163, 1}, {164, 1}, {165, 1}, {169, 1}, {140, 4}, {144, 1}, {18, 1},
    {19, 1},  {16, 1},  {17, 1},  {128, 3}, {131, 1}, {132, 1}, {133, 1}, {0, 0},   {136, 1}, {137, 1},
    {138, 1}, {139, 1}, {147, 1}, {148, 1}, {147, 1}, {147, 1}, {147, 1}, {147, 1},
};
constexpr int ATTACK_TYPE_MOUNTED_ONLY_FOOT_DASH = 27;
constexpr int ATTACK_TYPE_AGAINST_RIDER = 11;
// Riding attacks: the side strike, the thrust to either side, the dodge, the dash and the shot.
constexpr int ATTACK_TYPE_RIDER_STRIKE = 1;
constexpr int ATTACK_TYPE_RIDER_THRUST = 18;
constexpr int ATTACK_TYPE_RIDER_DODGE = 23;
constexpr int ANIM_RIDER_THRUST_RIGHT = 145;
constexpr int ANIM_RIDER_THRUST_LEFT = 146;
constexpr int ANIM_RIDER_DODGE = 134;
constexpr int ANIM_RIDER_DASH = 135;
constexpr int ANIM_RIDER_SHOT = 151;

// A rider strikes to the side of the target (126 right, 127 left). Without one, a free attack strikes the
// one side where something stands in reach, else toward its aim; any other attack to the right. The side
// is that of the direction toward the target, as the reach test's side windows and the side search take
// it, so that the strike goes where the target stands (the direction from the target would strike away).
int RiderStrikeSide(const CUnit& unit, const CStoreable* pTarget, bool bAllowVariants)
{
    const auto sideOf = [&unit](uint8_t nDirection) {
        return static_cast<int8_t>(static_cast<uint8_t>(nDirection - unit.GetYaw())) < 1 ? ANIM_RIDER_STRIKE_LEFT
                                                                                         : ANIM_RIDER_STRIKE_RIGHT;
    };
    const CSPoint3D& at = unit.GetPosition();
    if (pTarget)
        return sideOf(GetAngleFromTo(pTarget->GetPosition().x, pTarget->GetPosition().y, at.x, at.y));
    if (!(unit.GetUnitFlags() & UNIT_FREE_ATTACK))
        return ANIM_RIDER_STRIKE_RIGHT;
    if (bAllowVariants) {
        const CWeapon* pWeapon = unit.GetHandWeapon();
        const bool bRight = unit.FindTargetInReach(pWeapon, 1) != nullptr;
        const bool bLeft = unit.FindTargetInReach(pWeapon, -1) != nullptr;
        if (bRight != bLeft)
            return bRight ? ANIM_RIDER_STRIKE_RIGHT : ANIM_RIDER_STRIKE_LEFT;
    }
    return sideOf(unit.GetAimDirection());
}

// The riding animation of attack type nType (0 for a type riders cannot make).
int MountedAttackAnimation(const CUnit& unit, const CStoreable* pTarget, int nType, bool bAllowVariants)
{
    switch (nType) {
    case ATTACK_TYPE_RIDER_STRIKE: return RiderStrikeSide(unit, pTarget, bAllowVariants);
    case ATTACK_TYPE_RIDER_THRUST: {
        const CSPoint3D& at = unit.GetPosition();
        const bool bRight = pTarget && static_cast<int8_t>(GetAngleFromTo(at.x, at.y, pTarget->GetPosition().x,
                                                                          pTarget->GetPosition().y)) > 0;
        return bRight ? ANIM_RIDER_THRUST_RIGHT : ANIM_RIDER_THRUST_LEFT;
    }
    case ATTACK_TYPE_RIDER_DODGE: return ANIM_RIDER_DODGE;
    case ATTACK_TYPE_MOUNTED_ONLY_FOOT_DASH: return ANIM_RIDER_DASH;
    case 32: case 34: case 35: case 36: case 37: return ANIM_RIDER_SHOT;
    default: return 0;
    }
}

struct SMovementRow {
    int16_t nAnim;
    int16_t nPercent;
    int8_t nStride;
    bool bLunge;
};

// How far each combat animation carries the unit; a lookup takes the first row of an animation.
constexpr SMovementRow MOVEMENT_ROWS[] = {
    {118, 96, 2, true},   {119, 96, 2, true},   {120, 96, 2, true},   {121, 96, 2, true},   {122, 96, 2, true},
    {123, 96, 2, true},   {124, 96, 2, true},   {125, 96, 2, true},   {125, 96, 2, true},   {171, 96, 2, true},
    {129, -96, 3, false}, {130, -96, 3, false}, {131, -96, 3, false}, {132, -96, 3, false}, {133, -96, 3, false},
    {136, -192, 3, false}, {139, -96, 3, false}, {141, -128, 4, false}, {142, -128, 4, false},
    {143, -128, 4, false}, {144, -96, 6, false}, {18, 128, 1, false},  {19, 128, 1, false},  {16, 128, 0, false},
    {17, 128, 0, false},  {162, 96, 6, true},   {163, 96, 6, true},   {164, 96, 6, true},   {165, 96, 6, true},
    {169, 96, 6, true},   {170, 96, 2, true},   {20, -96, 5, false},  {21, -96, 5, false},  {22, -96, 5, false},
    {23, -96, 5, false},  {24, -96, 5, false},  {25, -96, 5, false},  {28, -96, 5, false},  {29, -96, 5, false},
    {30, -96, 5, false},
};

// The events of an entry (after the leading values); empty for a missing entry.
std::vector<int32_t> EntryEvents(const CUnit& unit, int nAnim, int32_t& nFirst, int32_t& nLast)
{
    int nCount = 0;
    const int32_t* pEntry = CombatAnimationEntry(unit, nAnim, nCount);
    if (!pEntry || nCount < ENTRY_LEADING_VALUES) {
        nFirst = nLast = 0;
        return {};
    }
    nFirst = pEntry[1];
    nLast = pEntry[2];
    return std::vector<int32_t>(pEntry + ENTRY_LEADING_VALUES, pEntry + nCount);
}

void AddMarker(SCombatMarkers& markers, int32_t nEvent, int32_t nStart)
{
    markers.arrFrames.push_back(static_cast<int16_t>(std::abs(nEvent) - nStart));
    markers.arrKinds.push_back(nEvent < 0 ? -1 : 1);
}

// The key of the unit's animation set and model in the mesh parameter store's unit tables: the model
// its mesh key names (the body model of the look record of its variant), else its template's own model,
// as the model name resolves.
CCharacterAnimKey UnitAnimKey(const CUnit& unit)
{
    CCharacterAnimKey key;
    key.animParamsId = unit.GetAnimationSet();
    const char* szModel = unit.GetParamsModelName();
    if (const uint32_t nMeshKey = unit.GetMeshKey()) {
        const CParamsSimpleArray<CSStringA>* pModels =
            GetRecordNames(GetUpdateInfo(nMeshKey), LOOK_WORD_MODEL_LISTS + CHARACTER_MAIN_PART);
        szModel = pModels && pModels->GetCount() > 0 ? (*pModels)[0].GetText() : "";
    }
    int nVariant = unit.GetBodyVariant();
    SResolvedModelName resolved;
    if (szModel && ResolveEntityMeshName(szModel, nVariant, resolved))
        key.name = resolved.strMeshParamsName;
    return key;
}

} // namespace

const int32_t* CombatAnimationEntry(const CUnit& unit, int nAnim, int& nCount)
{
    const CParamsSimpleArray<int32_t>* pList = unit.GetAnimationList(nAnim);
    nCount = pList ? pList->GetCount() : 0;
    return pList ? pList->GetData() : nullptr;
}

bool IsReadinessOverlay(int nAnim)
{
    switch (nAnim) {
    case ANIM_READY_WALKING:
    case ANIM_READY_RUNNING:
    case ANIM_DRAW_MOUNTED:
    case ANIM_AWAY_WALKING:
    case ANIM_AWAY_RUNNING:
    case ANIM_SHEATHE_MOUNTED: return true;
    default: return false;
    }
}

bool HasCombatAnimation(const CUnit& unit, int nAnim)
{
    return unit.HasAnimation(nAnim);
}

bool BuildAnimationMarkers(const CUnit& unit, int nAnim, SCombatMarkers& markers)
{
    markers = SCombatMarkers();
    int32_t nFirst = 0, nLast = 0;
    const std::vector<int32_t> arrEvents = EntryEvents(unit, nAnim, nFirst, nLast);
    if (!HasCombatAnimation(unit, nAnim))
        return false;
    markers.nFirst = nFirst;
    markers.nLast = nLast;
    for (int32_t nEvent : arrEvents)
        AddMarker(markers, nEvent, nFirst);
    return true;
}

int CountAnimationSegments(const CUnit& unit, int nAnim)
{
    int32_t nFirst = 0, nLast = 0;
    const std::vector<int32_t> arrEvents = EntryEvents(unit, nAnim, nFirst, nLast);
    if (static_cast<int>(arrEvents.size()) < COMBO_MIN_EVENTS)
        return 0;
    return static_cast<int>(std::count_if(arrEvents.begin(), arrEvents.end(), [](int32_t n) { return n < 0; }));
}

bool BuildComboMarkers(const CUnit& unit, int nAnim, int nSwing, SCombatMarkers& markers)
{
    markers = SCombatMarkers();
    int32_t nFirst = 0, nLast = 0;
    const std::vector<int32_t> arrEvents = EntryEvents(unit, nAnim, nFirst, nLast);
    int nStrike = -1;
    for (size_t i = 0; i < arrEvents.size(); ++i) {
        if (arrEvents[i] >= 0 || ++nStrike != nSwing)
            continue;
        // The swing runs from the pause before its strike (the start for the first) to the pause after it.
        markers.nFirst = nSwing == 0 || i == 0 ? nFirst : arrEvents[i - 1];
        markers.nLast = i + 1 < arrEvents.size() ? std::abs(arrEvents[i + 1]) : nLast;
        AddMarker(markers, arrEvents[i], markers.nFirst);
        return true;
    }
    return false;
}

bool SelectAttackAnimation(CUnit& unit, const CStoreable* pTarget, int nType, bool bCheckFreeEnd,
                           bool bAllowVariants, int& nAnimOut)
{
    if (nType <= 0 || nType >= static_cast<int>(std::size(ATTACK_ANIMATIONS)))
        return false;
    if (unit.GetMount()) {
        const int nAnim = MountedAttackAnimation(unit, IsUnitObject(pTarget) ? pTarget : nullptr, nType, bAllowVariants);
        if (nAnim == 0 || !HasCombatAnimation(unit, nAnim) || (bCheckFreeEnd && !unit.IsAnimPosShiftFree(nAnim, pTarget)))
            return false;
        nAnimOut = nAnim;
        return true;
    }
    const bool bTargetRides =
        pTarget && IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT) && static_cast<const CUnit*>(pTarget)->GetMount();
    if (nType == ATTACK_TYPE_MOUNTED_ONLY_FOOT_DASH || (nType == ATTACK_TYPE_AGAINST_RIDER && !bTargetRides))
        return false;
    const SAttackAnimations& row = ATTACK_ANIMATIONS[nType];
    std::vector<int> arrCandidates;
    for (int i = 0; i < row.nVariants; ++i) {
        if (HasCombatAnimation(unit, row.nFirst + i))
            arrCandidates.push_back(row.nFirst + i);
    }
    if (arrCandidates.empty())
        return false;
    const int nCount = static_cast<int>(arrCandidates.size());
    int nPick = 0;
    if (bAllowVariants && nCount > 1) {
        if (row.nFirst == ANIM_SWING_FIRST) {
            const int nAnswer = GetCombatRules().ChooseSwingVariant(nCount, unit, pTarget);
            nPick = nAnswer < 0 ? 0 : std::min(nAnswer, nCount - 1);
        } else {
            nPick = DrawGameRandom() % nCount;
        }
    }
    nAnimOut = arrCandidates[static_cast<size_t>(nPick)];
    if (!bCheckFreeEnd || unit.IsAnimPosShiftFree(nAnimOut, pTarget))
        return true;
    // The pick would end where something stands: the first other variant that ends free.
    for (int nAnim : arrCandidates) {
        if (nAnim != nAnimOut && unit.IsAnimPosShiftFree(nAnim, pTarget)) {
            nAnimOut = nAnim;
            return true;
        }
    }
    return false;
}

int32_t GetStrideLength(const CUnit& unit, int nStride)
{
    return static_cast<int32_t>(unit.GetParamsWord(PARAMS_WORD_STRIDE_FIRST + std::clamp(nStride, 0, STRIDE_COUNT - 1)));
}

int32_t GetLungeDistance(const CUnit& unit)
{
    return GetStrideLength(unit, LUNGE_STRIDE) * LUNGE_PERCENT / 100;
}

bool GetAnimationMovement(const CUnit& unit, int nAnim, int32_t& nDistance, bool& bLunge)
{
    nDistance = 0;
    bLunge = false;
    if (unit.GetMount())
        return false;
    const auto* pRow = std::find_if(std::begin(MOVEMENT_ROWS), std::end(MOVEMENT_ROWS),
                                    [nAnim](const SMovementRow& row) { return row.nAnim == nAnim; });
    if (pRow == std::end(MOVEMENT_ROWS))
        return false;
    nDistance = GetStrideLength(unit, pRow->nStride) * pRow->nPercent / 100;
    bLunge = pRow->bLunge;
    return true;
}

bool FindAnimationShift(const CUnit& unit, int nAnim, int32_t (&anOffset)[3], uint8_t& nTurn)
{
    anOffset[0] = anOffset[1] = anOffset[2] = 0;
    nTurn = 0;
    if (nAnim < 0 || nAnim > 255)
        return false;
    const CUnitAnimPosShiftParams* pTable = GetMeshParamsStore().GetUnitAnimPosShiftParams(UnitAnimKey(unit));
    if (pTable && FindAnimPosShift(*pTable, anOffset, static_cast<uint8_t>(nAnim), nTurn))
        return true;
    anOffset[0] = anOffset[1] = anOffset[2] = 0;
    nTurn = 0;
    return false;
}

const CUnitAnimSlotPosParams* FindUnitAnimSlotTable(const CUnit& unit)
{
    return GetMeshParamsStore().GetUnitAnimSlotPosParams(UnitAnimKey(unit));
}

const CUnitAttackMovePosParams* FindUnitAttackMoveTable(const CUnit& unit)
{
    return GetMeshParamsStore().GetUnitAttackMovePosParams(UnitAnimKey(unit));
}

const CUnitWeaponHitSlotPosParams* FindUnitWeaponHitTable(const CUnit& unit)
{
    if (!IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO))
        return nullptr;
    return GetMeshParamsStore().GetUnitWeaponHitSlotPosParams(UnitAnimKey(unit));
}

bool FindAnimationEventPoint(const CUnit& unit, int nAnim, int32_t (&anOffset)[3])
{
    int32_t nFirst = 0, nLast = 0;
    const std::vector<int32_t> arrEvents = EntryEvents(unit, nAnim, nFirst, nLast);
    const CUnitAnimSlotPosParams* pTable = GetMeshParamsStore().GetUnitAnimSlotPosParams(UnitAnimKey(unit));
    if (arrEvents.empty() || !pTable || nAnim < 0 || nAnim > 255)
        return false;
    return FindAnimSlotPos(*pTable, anOffset, 0, static_cast<uint8_t>(nAnim), static_cast<int16_t>(std::abs(arrEvents[0])));
}
