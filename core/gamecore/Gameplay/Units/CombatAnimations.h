#pragma once
// The animations of combat: which animation an attack type plays (and its variants), how far a
// combat animation carries the unit, and the marker frames (blows, weapon switches) of an animation or
// of one swing of a multi-swing animation.
//
// The animations come from the unit's animation table (its params name it): value lists in the table's
// range form, a transition length, first and last frame, then the event frames (negative: a strike, or
// the second hand's blow). A unit whose table lacks an animation does without it.
#include <cstdint>
#include <vector>

class CUnit;
class CStoreable;
template <class TRecord>
struct CUnitPositionParams;
struct CWeaponHitSlotPos;
struct CAnimSlotPos;
struct CAttackMovePos;
using CUnitWeaponHitSlotPosParams = CUnitPositionParams<CWeaponHitSlotPos>;
using CUnitAnimSlotPosParams = CUnitPositionParams<CAnimSlotPos>;
using CUnitAttackMovePosParams = CUnitPositionParams<CAttackMovePos>;

// Animations the combat code names.
constexpr int ANIM_STEP_FORWARD = 16;
constexpr int ANIM_STEP_BACK = 17;
constexpr int ANIM_STEP_LEFT = 18;
constexpr int ANIM_STEP_RIGHT = 19;
constexpr int ANIM_DRAW = 73;
constexpr int ANIM_SHEATHE = 76;
constexpr int ANIM_DRAW_MOUNTED = 96;
constexpr int ANIM_SHEATHE_MOUNTED = 97;
// Overlays of a weapon change on the move: weapons ready while walking or running, away while walking
// or running (riders play the mounted draw and sheathe).
constexpr int ANIM_READY_WALKING = 74;
constexpr int ANIM_READY_RUNNING = 75;
constexpr int ANIM_AWAY_WALKING = 77;
constexpr int ANIM_AWAY_RUNNING = 78;
// The animation is one of those overlays, or a rider's draw or sheathe.
bool IsReadinessOverlay(int nAnim);
constexpr int ANIM_SWING_FIRST = 118;

// Markers of an animation or swing: frame offsets from the start, with their kinds (-1 for a negative
// entry, else 1), and the frame range played.
struct SCombatMarkers {
    std::vector<int16_t> arrFrames;
    std::vector<int8_t> arrKinds;
    int nFirst = 0;
    int nLast = 0;
};

// The value list of animation nAnim for the unit (null when it has none), with its length.
const int32_t* CombatAnimationEntry(const CUnit& unit, int nAnim, int& nCount);
// The animation exists: its list holds more than one value.
bool HasCombatAnimation(const CUnit& unit, int nAnim);
// The frame range and markers of the whole animation; false when it does not exist.
bool BuildAnimationMarkers(const CUnit& unit, int nAnim, SCombatMarkers& markers);
// The number of swings of a multi-swing animation (0 for a single swing).
int CountAnimationSegments(const CUnit& unit, int nAnim);
// Swing nSwing of a multi-swing animation: its range and its strike markers.
bool BuildComboMarkers(const CUnit& unit, int nAnim, int nSwing, SCombatMarkers& markers);

// The animation of attack type nType for the unit against pTarget; variants are picked by the shared
// generator (the rules script chooses those of the first swing animation). False when the type has no
// animation for the unit.
bool SelectAttackAnimation(CUnit& unit, const CStoreable* pTarget, int nType, bool bCheckFreeEnd,
                           bool bAllowVariants, int& nAnimOut);
// Distance and lunge of a combat animation's movement (world units; negative moves backwards); false
// when the animation does not move the unit.
bool GetAnimationMovement(const CUnit& unit, int nAnim, int32_t& nDistance, bool& bLunge);
// Stride length n of the unit (params words 56 to 62, n clamped to 0..6).
int32_t GetStrideLength(const CUnit& unit, int nStride);
// The distance of a lunge: stride 2 x 96 / 100.
int32_t GetLungeDistance(const CUnit& unit);
// The position shift of an animation (where it leaves the unit, and its direction byte): from the
// unit's animation set's position table for its model; false (offset 0, direction 0) without one.
bool FindAnimationShift(const CUnit& unit, int nAnim, int32_t (&anOffset)[3], uint8_t& nTurn);
// The table that places a hero's held weapons for each animation frame; null for other units (their
// meshes carry none) and when the store has no table.
const CUnitWeaponHitSlotPosParams* FindUnitWeaponHitTable(const CUnit& unit);
// The slot points of the unit's animations (by selector, animation and frame) for its animation set and
// model; null without a table.
const CUnitAnimSlotPosParams* FindUnitAnimSlotTable(const CUnit& unit);
// The attack move positions of the unit's mesh for its animation set; null when the store has none.
const CUnitAttackMovePosParams* FindUnitAttackMoveTable(const CUnit& unit);

// The point of the unit's mesh (its offset from the feet, unturned) at the first event frame of animation
// nAnim, hand variant 0, from its mesh's slot positions; false without events or without such a point.
bool FindAnimationEventPoint(const CUnit& unit, int nAnim, int32_t (&anOffset)[3]);
