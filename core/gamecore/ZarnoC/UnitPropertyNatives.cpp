/*
 * Gives scripts their view of game objects (script state, place, directions, flags, class, level)
 * and lets them change a few unit values. Natives resolve the script's word first, through
 * GetScriptStoreable for any object or GetScriptUnitBase for units alone, and a word that fails
 * ends in a neutral result such as 0, null, the neutral text or LEVEL_DISTANCE_UNREACHABLE.
 * Directions toward another level or object pass through DirectionInLevel, and RelativeAngle then
 * sets them against a facing. Templates stamp out one native per flag, word or class, and the
 * table at the end ties each to its script name.
 */
#include "gamecore/ZarnoC/UnitPropertyNatives.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ScriptRuntime/ZarnoCVM.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Unit template words these natives read: the sight range and the close range (world units).
// Bits of the unit template's flag word: 0x1 walks, 0x2 flies (a flyer that can land has 0x2 without
// 0x1); 0x8 and 0x80 are kinds that stay on the ground; 0x1800 the mount kinds (0x1000 can be ridden);
// 0x7f000000 a 7-bit field that scripts read whole.
constexpr uint32_t UNIT_FLAG_WALKS = 0x1;
constexpr uint32_t UNIT_FLAG_FLIES = 0x2;
constexpr uint32_t UNIT_FLAG_GROUNDED = 0x8;
constexpr uint32_t UNIT_FLAG_NO_FLIGHT = 0x80;
constexpr uint32_t UNIT_FLAG_MOUNT_KINDS = 0x1800;
constexpr uint32_t UNIT_FLAG_KIND_4000 = 0x4000;
constexpr uint32_t UNIT_FLAG_KIND_200000 = 0x200000;
constexpr uint32_t UNIT_FLAG_FIELD = 0x7f000000;
// Object flags that scripts read or set and that mean nothing to the engine.
constexpr uint32_t OBJECT_FLAG_SCRIPT_100 = 0x100;
// Scripts can set and test 0x400 and 0x2000 through the table below, while 0x100 is only tested
// there.
constexpr uint32_t OBJECT_FLAG_SCRIPT_400 = 0x400;
constexpr uint32_t OBJECT_FLAG_SCRIPT_2000 = 0x2000;
// Unit script events these natives raise.
constexpr int UNIT_EVENT_EIGHT = 8;
// Template word 37 of a teleport: its kind.

// A difference of two directions as a signed byte (-128 to 127).
int32_t RelativeAngle(int nTo, int nFrom)
{
    // The unsigned cast wraps the difference into one full turn of 256 and the signed cast picks
    // the shorter way round. From 250 to 10 the difference -240 becomes 16; from 10 to 250 it is
    // 240 and becomes -16. Exactly half a turn is -128, never 128.
    return static_cast<int8_t>(static_cast<uint8_t>(nTo - nFrom));
}

uint32_t UnitFlags(const CUnitBase& unit)
{
    return unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS);
}

// ---- identity and script instance ----

int32_t GetScriptWait(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // 0 also stands for a bad object or a unit without a script, so a script can't tell these from
    // a wait of 0.
    return pUnit && pUnit->GetScript() ? pUnit->GetScript()->m_nWait : 0;
}

void SetScriptWait(uint32_t nUnit, int32_t nWait)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (pUnit && pUnit->GetScript())
        pUnit->GetScript()->m_nWait = nWait;
}

// Sets the state when the unit's script has it; false for a state it has not.
bool SetScriptStateIfKnown(CUnitBase* pUnit, int32_t nState)
{
    SScriptInstance* pScript = pUnit ? pUnit->GetScript() : nullptr;
    // The state number is the first 32-bit word of the script's data, so it is checked before
    // anything is written there. With five states, 0 to 4 pass and 5 or -1 is refused. m_pUnit
    // belongs to the script instance and supplies the state count; it is not the game unit.
    if (!pScript || !pScript->m_pUnit || nState < 0 || nState >= pScript->m_pUnit->GetStateCount())
        return false;
    *reinterpret_cast<int32_t*>(pScript->GetData()) = nState;
    return true;
}

void SetScriptState(uint32_t nUnit, int32_t nState)
{
    // The result is dropped: a state the script doesn't have leaves the old one in force without
    // any sign to the caller.
    SetScriptStateIfKnown(GetScriptUnitBase(nUnit), nState);
}

void SetScriptStateAndWait(uint32_t nUnit, int32_t nState, int32_t nWait)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // The wait changes only once the state was accepted, which also proves that the unit and its
    // script exist. A negative wait, such as -1, changes the state alone and keeps the running
    // wait; 0 is stored like any other value.
    if (SetScriptStateIfKnown(pUnit, nState) && nWait >= 0)
        pUnit->GetScript()->m_nWait = nWait;
}

void SetScriptEventPeriod(uint32_t nUnit, int32_t nTurns)
{
    // Only the low 16 bits of the turn count are passed on, so callers must stay within 32767.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetScriptEventPeriod(static_cast<int16_t>(nTurns));
}

void FinishCurrentOrder(uint32_t nUnit, int32_t bKeep)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->FinishCurrentOrder(bKeep);
}

void InvalidateUnitStats(uint32_t nUnit)
{
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->InvalidateStats();
}

int32_t RaiseScriptEvent4(uint32_t nUnit, uint32_t nOther)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    CUnitBase* pOther = GetScriptUnitBase(nOther);
    // The unit that gets the event must carry the linked flag; the other need only be a valid
    // unit. A refusal returns 0, which the script sees in place of the event's own result.
    if (!pUnit || !pOther || !pUnit->HasFlag(OBJECT_FLAG_LINKED))
        return 0;
    return pUnit->RaiseEvent4(pOther);
}

void RaiseScriptEvent8(uint32_t nUnit, uint32_t nOther)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // The other object goes to the event as the raw word, with no check here, so the event's
    // script has to test it. Unlike event 4, this one asks for no linked flag.
    if (pUnit && pUnit->GetScript())
        CallScriptEvent(UNIT_EVENT_EIGHT, pUnit->GetScript(), {nOther});
}

// The glow the unit shows for a while: effect, strength in per cent, turns (0: none).
void SetUnitGlow(uint32_t nUnit, int32_t nEffect, int32_t nStrength, int32_t nTurns)
{
    // Effect and strength keep only their low byte, but the turns are clamped: 100000 becomes
    // 32767, where a bare cast would turn it into -31072.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetTimedEntityEffect(static_cast<uint8_t>(nEffect), static_cast<uint8_t>(nStrength),
                                    static_cast<int16_t>(std::clamp(nTurns, -32768, 32767)));
}

// A follower keeps its distance, direction and height from its host from now on.
void SetFollowerHost(uint32_t nDynamic, uint32_t nHost, int32_t bFollowYaw, int32_t bKeepHeight)
{
    // The lookup is limited to CLASS_ID_DYNAMIC, and the static_cast relies on that. A host word
    // of 0 skips the host lookup and hands SetHost a null host.
    auto* pDynamic = static_cast<CDynamic*>(GetScriptWorldObject(nDynamic, CLASS_ID_DYNAMIC));
    if (pDynamic)
        pDynamic->SetHost(nHost ? GetScriptStoreable(nHost) : nullptr, bFollowYaw != 0, bKeepHeight != 0, false);
}

// ---- position and geometry ----

int32_t GetX(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetPosition().x : 0;
}

int32_t GetY(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetPosition().y : 0;
}

void GetXY(uint32_t nObject, int32_t* pX, int32_t* pY)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // With a bad object the outputs stay as they were, so a script should give its variables a
    // value beforehand. Either pointer may be null when only one coordinate is wanted.
    if (!pObject)
        return;
    if (pX)
        *pX = pObject->GetPosition().x;
    if (pY)
        *pY = pObject->GetPosition().y;
}

void GetXYZ(uint32_t nObject, int32_t* pX, int32_t* pY, int32_t* pZ)
{
    GetXY(nObject, pX, pY);
    // GetXY reports nothing back, so the object is looked up again before z is read.
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (pObject && pZ)
        *pZ = pObject->GetPosition().z;
}

int32_t GetDirection(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetYaw() : 0;
}

int32_t GetHeightAt(uint32_t nObject, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (!pObject || !pObject->GetLevel())
        return 0;
    CSPoint3D point = {x, y, 0};
    // A point outside the level is moved to its border first, so the answer is then the surface
    // height at the border.
    ClampPointToLevel(point, *pObject->GetLevel());
    // GetSurfaceHeight needs this output; the natives here don't pass it on to scripts.
    int bInWater = 0;
    return pObject->GetLevel()->GetSurfaceHeight(point.x, point.y, bInWater);
}

int32_t GetDistanceToPoint(uint32_t nObject, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // The point is taken to lie in the object's own level. A bad object counts as unreachable
    // because 0 would read as standing on the point.
    return pObject ? PlanarDistance(pObject->GetPosition(), {x, y, 0}) : LEVEL_DISTANCE_UNREACHABLE;
}

int32_t GetDistanceToLevelPoint(uint32_t nObject, uint32_t nLevelScript, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (!pObject || !pLevel)
        return LEVEL_DISTANCE_UNREACHABLE;
    // The two levels stand at the ends of the call with the two positions between them; each
    // position must be in the coordinates of the level on its own side.
    return CWorld::GetDistance(pObject->GetLevel(), pObject->GetPosition(), {x, y, 0}, pLevel);
}

int32_t GetDistanceToObject(uint32_t nObject, uint32_t nOther)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CStoreable* pOther = GetScriptStoreable(nOther);
    return pObject && pOther ? GetObjectLevelDistance(pObject, pOther) : LEVEL_DISTANCE_UNREACHABLE;
}

int32_t GetDirectionToPoint(uint32_t nObject, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? DirectionTo(*pObject, {x, y, 0}) : 0;
}

// The direction from the object, its position taken into the level, to (x, y); false when the level is
// neither the object's nor a neighbour.
bool DirectionInLevel(const CStoreable& object, const CWorld* pLevel, int32_t x, int32_t y, int32_t& nOut)
{
    // Levels have coordinates of their own, so the object's position must be converted before it
    // can be compared with (x, y). When that fails, nOut keeps the caller's value.
    CSPoint3D converted{};
    if (!pLevel || !CWorld::ConvertPosition(converted, object.GetPosition(), pLevel, object.GetLevel()))
        return false;
    // The goal is the first pair and the object's converted place the second; swapping them would
    // turn the result by half a turn.
    nOut = GetAngleFromTo(x, y, converted.x, converted.y);
    return true;
}

int32_t GetDirectionToLevelPoint(uint32_t nObject, uint32_t nLevelScript, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    int32_t nDirection = 0;
    // 0 is both a real direction and the answer for a bad object or a level out of reach.
    return pObject && DirectionInLevel(*pObject, GetScriptLevel(nLevelScript), x, y, nDirection) ? nDirection : 0;
}

// Takes null for either object, so callers can pass lookups in unchecked. The other object's level
// sets the coordinates, since its position is used as it stands.
bool DirectionToOther(const CStoreable* pObject, const CStoreable* pOther, int32_t& nOut)
{
    return pObject && pOther &&
           DirectionInLevel(*pObject, pOther->GetLevel(), pOther->GetPosition().x, pOther->GetPosition().y, nOut);
}

int32_t GetDirectionToObject(uint32_t nObject, uint32_t nOther)
{
    int32_t nDirection = 0;
    return DirectionToOther(GetScriptStoreable(nObject), GetScriptStoreable(nOther), nDirection) ? nDirection : 0;
}

int32_t GetAngleToPoint(uint32_t nObject, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // 0 means the point lies straight ahead. With the point in direction 64 and the object facing
    // 32 the result is 32; facing 96 it is -32.
    return pObject ? RelativeAngle(DirectionTo(*pObject, {x, y, 0}), pObject->GetYaw()) : 0;
}

int32_t GetAngleToLevelPoint(uint32_t nObject, uint32_t nLevelScript, int32_t x, int32_t y)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    int32_t nDirection = 0;
    if (!pObject || !DirectionInLevel(*pObject, GetScriptLevel(nLevelScript), x, y, nDirection))
        return 0;
    return RelativeAngle(nDirection, pObject->GetYaw());
}

int32_t GetAngleToObject(uint32_t nObject, uint32_t nOther)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    int32_t nDirection = 0;
    // A true result proves that pObject is not null, which makes reading its yaw in the first
    // branch valid.
    return DirectionToOther(pObject, GetScriptStoreable(nOther), nDirection)
               ? RelativeAngle(nDirection, pObject->GetYaw())
               : 0;
}

int32_t GetAngleFromDirection(uint32_t nObject, int32_t nDirection)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // The subtraction runs the other way from the natives above: facing minus the given direction.
    // An object facing 32 asked about direction 64 gets -32, where GetAngleToPoint would give 32
    // for a point in that direction.
    return pObject ? RelativeAngle(pObject->GetYaw(), nDirection) : 0;
}

// 0 when the other object faces straight away from this one, 128 when it faces it.
int32_t GetFacingAngleOf(uint32_t nObject, uint32_t nOther)
{
    const CStoreable* pOther = GetScriptStoreable(nOther);
    int32_t nDirection = 0;
    if (!DirectionToOther(GetScriptStoreable(nObject), pOther, nDirection))
        return 0;
    // Compares the line from this object to the other with the other's facing. If that line runs
    // in direction 64, a facing of 64 gives 0 and a facing of 192 gives -128, made 128 by abs.
    // Left and right count alike, so a facing of 32 or 96 gives 32.
    return std::abs(RelativeAngle(nDirection, pOther->GetYaw()));
}

// The point at distance nDistance from the other object on the line toward the unit.
void GetPointTowardUnit(uint32_t nUnit, uint32_t nOther, int32_t nDistance, int32_t* pX, int32_t* pY)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // Both outputs are required here, unlike in GetXY; without either one nothing is written.
    if (!pUnit || !pX || !pY)
        return;
    const CStoreable* pOther = GetScriptStoreable(nOther);
    CSPoint3D from = pUnit->GetPosition();
    // The work is done in the unit's level, so the other object's position is converted into it.
    // If that can't be done, or there is no other object, the start is the unit's own position and
    // the result is that position too.
    if (pOther && !CWorld::ConvertPosition(from, pOther->GetPosition(), pUnit->GetLevel(), pOther->GetLevel()))
        from = pUnit->GetPosition();
    const CSPoint3D& to = pUnit->GetPosition();
    // The differences are 64-bit so that multiplying them by nDistance below can't overflow 32
    // bits.
    const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    // A length of 0 must not be divided by, so the start point is returned then. From (1000, 1000)
    // to a unit at (1300, 1400), length 500, a distance of 100 gives (1060, 1080). The distance
    // isn't limited to the length: 1000 gives (1600, 1800), beyond the unit.
    const int64_t nLength = GetLength2D(static_cast<int>(dx), static_cast<int>(dy));
    *pX = nLength ? static_cast<int32_t>(from.x + dx * nDistance / nLength) : from.x;
    *pY = nLength ? static_cast<int32_t>(from.y + dy * nDistance / nLength) : from.y;
}

// ---- kind, flags and values ----

template <uint32_t Flag> int32_t HasObjectFlag(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return AsScriptBool(pObject && pObject->HasFlag(Flag));
}

// The same test as HasObjectFlag but for units alone: any other object answers false even if it
// carries the bit.
template <uint32_t Flag> int32_t HasUnitObjectFlag(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && pUnit->HasFlag(Flag));
}

template <uint32_t Flag> void SetUnitObjectFlag(uint32_t nUnit, int32_t bOn)
{
    // The whole flag word is written back with one bit changed, so the other flags survive.
    // Setting 0x400 on 0x2101 gives 0x2501, and clearing it gives 0x2101 again.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetFlags(bOn ? pUnit->GetFlags() | Flag : pUnit->GetFlags() & ~Flag);
}

uint32_t GetTemplateName(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? GetTemplateNameText(pObject->GetParamsId()) : GetNeutralScriptText();
}

// The object-id text that makes the object again: a unit's with its equipment, a passive's with its
// sub-objects, any other object's template alone. One shared text that the next call overwrites; the
// shared empty text for null.
uint32_t GetObjectIdText(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (!pObject)
        return GetNeutralScriptText();
    SUnitCreateParams record;
    // The record must be initialised first: the last branch below fills in the template id alone
    // and leaves the rest at these starting values.
    InitUnitCreateParams(record);
    // Only a CUnit is written with its equipment; a unit base that is no CUnit falls through to
    // the later branches.
    if (const auto* pUnit = dynamic_cast<const CUnit*>(pObject))
        pUnit->FillCreateParams(record);
    else if (const auto* pPassive = dynamic_cast<const CPassive*>(pObject))
        pPassive->FillObjectIdRecord(record);
    else
        record.m_nParamsId = pObject->GetParamsId();
    // Static because the script receives the address of this text and reads it after the call has
    // returned.
    static CSStringA s_strText;
    FormatObjectId(record, s_strText);
    return s_strText.IsEmpty() ? GetNeutralScriptText() : GuestWord(s_strText.GetText());
}

int32_t GetHitPoints(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetHitPoints() : 0;
}

int32_t GetMaxHitPoints(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject ? pObject->GetMaxHitPoints() : 0;
}

int32_t IsDestructibleAndAlive(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return AsScriptBool(pObject && pObject->IsHittable());
}

// Objects that are no units always stand on the ground.
int32_t IsOnGround(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (!pObject)
        return 0;
    // The second lookup separates units from other objects: null here means a valid object that is
    // no unit. A bad object was already answered with 0, so it counts as neither on the ground nor
    // airborne.
    const CUnitBase* pUnit = GetScriptUnitBase(nObject);
    return AsScriptBool(!pUnit || pUnit->IsOnGround());
}

int32_t IsAirborne(uint32_t nObject)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nObject);
    return AsScriptBool(pUnit && pUnit->IsInAir());
}

int32_t GetRecentDamage(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? pUnit->GetDamageTotal() : 0;
}

template <uint8_t Mode> int32_t HasMoveMode(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && pUnit->GetMoveMode() == Mode);
}

template <uint32_t Mask> int32_t GetUnitFlagBits(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // The bits come back in place, neither shifted nor reduced to 0 or 1. With the mask 0x7f000000
    // a field value of 3 reads as 0x03000000, so scripts must compare against the shifted value or
    // test for non-zero.
    return pUnit ? static_cast<int32_t>(UnitFlags(*pUnit) & Mask) : 0;
}

int32_t CanFly(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    // Tests the template flag and not the present movement, so a flyer that has landed still
    // answers true.
    return AsScriptBool(pUnit && (UnitFlags(*pUnit) & UNIT_FLAG_FLIES));
}

bool IsLandedFlyer(const CUnitBase& unit)
{
    const uint32_t nFlags = UnitFlags(unit);
    // Flags 0x2 in move mode 0 pass. Flags 0x3 fail in every mode because such a unit also walks,
    // and 0x2 fails in any other mode.
    return (nFlags & UNIT_FLAG_FLIES) && !(nFlags & UNIT_FLAG_WALKS) && unit.GetMoveMode() == 0;
}

int32_t IsLandedFlyerNative(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return AsScriptBool(pUnit && IsLandedFlyer(*pUnit));
}

int32_t StaysOnGround(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    if (!pUnit)
        return 0;
    // 0x80 is enough by itself, while 0x8 counts only for a landed flyer. Flags 0xA are true in
    // move mode 0 and false in mode 1; 0x8 without 0x2 is false.
    return AsScriptBool((UnitFlags(*pUnit) & UNIT_FLAG_NO_FLIGHT) ||
                        (IsLandedFlyer(*pUnit) && (UnitFlags(*pUnit) & UNIT_FLAG_GROUNDED)));
}

// The word number is fixed in the table, so scripts reach only the template words registered
// there.
template <int Word> int32_t GetUnitParamsWord(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? static_cast<int32_t>(pUnit->GetParamsWord(Word)) : 0;
}

int32_t GetViewAngle(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? GetUnitViewAngle(*pUnit) : 0;
}

// The unit notices the object with its own sight from where it stands (bAllRound: whichever way it
// faces).
constexpr int32_t VIEW_ANGLE_ALL_ROUND = 256;
int32_t Notices(uint32_t nUnit, uint32_t nObject, int32_t bAllRound)
{
    CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    CStoreable* pObject = nObject ? GetScriptStoreable(nObject) : nullptr;
    if (!pUnit || !pObject)
        return 0;
    // This is a local copy, so the changes below last for this one test and leave the unit's sight
    // as it is.
    SAttackReach sight = GetUnitSight(*pUnit);
    sight.pAttacker = pUnit;
    // Only the angle is replaced by a full turn of 256; the other limits of the unit's sight still
    // apply.
    if (bAllRound)
        sight.nAngle = VIEW_ANGLE_ALL_ROUND;
    return AsScriptBool(CheckTargetInReach(sight, *pObject));
}

CUnitBase* GetRider(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? pUnit->GetRider() : nullptr;
}

CUnitBase* GetMount(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? pUnit->GetMount() : nullptr;
}

// Anything but a fighting unit clears the link.
void SetLinkedUnit(uint32_t nUnit, uint32_t nOther)
{
    // The unit that holds the link may be any unit base, but the one linked to is looked up as
    // CLASS_ID_UNIT, which the static_cast needs.
    if (CUnitBase* pUnit = GetScriptUnitBase(nUnit))
        pUnit->SetLinkedUnit(static_cast<CUnitBase*>(GetScriptWorldObject(nOther, CLASS_ID_UNIT)));
}

CUnitBase* GetLinkedUnit(uint32_t nUnit)
{
    const CUnitBase* pUnit = GetScriptUnitBase(nUnit);
    return pUnit ? pUnit->GetLinkedUnit() : nullptr;
}

// ---- class tests ----

template <uint32_t ClassId> int32_t IsOfClassNative(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return AsScriptBool(pObject && IsOfClass(pObject->GetClassId(), ClassId));
}

template <int32_t Kind> int32_t IsTeleportOfKind(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // The class is tested first because this template word is a teleport's kind only in a
    // teleport's template.
    return AsScriptBool(pObject && IsOfClass(pObject->GetClassId(), CLASS_ID_TELEPORT) &&
                        static_cast<int32_t>(pObject->GetParamsWord(TELEPORT_WORD_KIND)) == Kind);
}

// ---- level and turn ----

int32_t GetGameTurn(uint32_t /*nObject*/)
{
    // The turn belongs to the session, so the object is ignored and even a bad one gets the right
    // answer.
    return GetSession().m_nGameTurn;
}

// The first world script object of the object's level; null when the level has none.
uint32_t GetLevelScriptOf(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CWorld* pLevel = pObject ? pObject->GetLevel() : nullptr;
    const CWorldScriptObject* pScript =
        pLevel ? GetScriptSession().GetWorldScriptObject(pLevel->GetLevelNumber(), 0) : nullptr;
    return pScript ? pScript->ToWord() : 0;
}

// The word scripts keep with the object's level; 0 without a level.
int32_t GetLevelScriptWord(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject && pObject->GetLevel() ? pObject->GetLevel()->GetScriptWord() : 0;
}

int32_t GetLevelWidth(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // Scales the width to the units of positions: a width of 64 gives 16384, so x runs from 0 to
    // 16383 inside the level.
    return pObject && pObject->GetLevel() ? pObject->GetLevel()->GetWidth() * 256 : 0;
}

int32_t GetLevelHeight(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    return pObject && pObject->GetLevel() ? pObject->GetLevel()->GetHeight() * 256 : 0;
}

int32_t IsInSameLevel(uint32_t nObject, uint32_t nOther)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CStoreable* pOther = GetScriptStoreable(nOther);
    // Two valid objects that both have no level compare equal and answer true; IsInLevel, by
    // contrast, demands a level.
    return AsScriptBool(pObject && pOther && pObject->GetLevel() == pOther->GetLevel());
}

int32_t IsInLevel(uint32_t nObject, uint32_t nLevelScript)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    const CWorld* pLevel = GetScriptLevel(nLevelScript);
    return AsScriptBool(pObject && pLevel && pObject->GetLevel() == pLevel);
}

int32_t IsObjectNearBorder(uint32_t nObject, int32_t nMargin)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    if (!pObject || !pObject->GetLevel())
        return 0;
    return AsScriptBool(
        IsPointNearLevelBorder(*pObject->GetLevel(), pObject->GetPosition().x, pObject->GetPosition().y, nMargin));
}

int32_t IsPointNearBorder(uint32_t nObject, int32_t x, int32_t y, int32_t nMargin)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
    // The object only supplies the level; its own position plays no part.
    return AsScriptBool(pObject && pObject->GetLevel() && IsPointNearLevelBorder(*pObject->GetLevel(), x, y, nMargin));
}

// The names are what scripts bind to, so an entry's name and its function's parameters must stay
// as existing scripts expect. N1339 and N1353 give the same house test under two names.
const SScriptRoutine UNIT_PROPERTY_ROUTINES[] = {
    {"N1398", NativeCallback<&SetScriptWait>()},
    {"N1397", NativeCallback<&GetScriptWait>()},
    {"N1396", NativeCallback<&SetScriptState>()},
    {"N1395", NativeCallback<&SetScriptStateAndWait>()},
    {"N1394", NativeCallback<&SetScriptEventPeriod>()},
    {"N1393", NativeCallback<&FinishCurrentOrder>()},
    {"N1392", NativeCallback<&InvalidateUnitStats>()},
    {"N1287", NativeCallback<&RaiseScriptEvent4>()},
    {"N1257", NativeCallback<&RaiseScriptEvent8>()},
    {"N1256", NativeCallback<&SetUnitGlow>()},
    {"N1405", NativeCallback<&SetFollowerHost>()},

    {"N1390", NativeCallback<&GetX>()},
    {"N1389", NativeCallback<&GetY>()},
    {"N1387", NativeCallback<&GetXY>()},
    {"N1386", NativeCallback<&GetXYZ>()},
    {"N1385", NativeCallback<&GetDirection>()},
    {"N1391", NativeCallback<&GetHeightAt>()},
    {"N1384", NativeCallback<&GetDistanceToPoint>()},
    {"N1383", NativeCallback<&GetDistanceToLevelPoint>()},
    {"N1382", NativeCallback<&GetDistanceToObject>()},
    {"N1381", NativeCallback<&GetDirectionToPoint>()},
    {"N1380", NativeCallback<&GetDirectionToLevelPoint>()},
    {"N1379", NativeCallback<&GetDirectionToObject>()},
    {"N1378", NativeCallback<&GetAngleToPoint>()},
    {"N1377", NativeCallback<&GetAngleToLevelPoint>()},
    {"N1376", NativeCallback<&GetAngleToObject>()},
    {"N1375", NativeCallback<&GetAngleFromDirection>()},
    {"N1374", NativeCallback<&GetFacingAngleOf>()},
    {"N2292", NativeCallback<&GetPointTowardUnit>()},

    {"N1373", NativeCallback<&HasObjectFlag<OBJECT_FLAG_ALIVE>>()},
    {"N1372", NativeCallback<&HasObjectFlag<OBJECT_FLAG_LINKED>>()},
    {"N1371", NativeCallback<&GetTemplateName>()},
    {"N1460", NativeCallback<&GetObjectIdText>()},
    {"N1370", NativeCallback<&GetHitPoints>()},
    {"N1369", NativeCallback<&GetMaxHitPoints>()},
    {"N1367", NativeCallback<&IsDestructibleAndAlive>()},
    {"N1358", NativeCallback<&IsOnGround>()},
    {"N1359", NativeCallback<&IsAirborne>()},
    {"N1368", NativeCallback<&GetRecentDamage>()},
    {"N1266", NativeCallback<&HasUnitObjectFlag<OBJECT_FLAG_SCRIPT_100>>()},
    {"N1265", NativeCallback<&SetUnitObjectFlag<OBJECT_FLAG_SCRIPT_400>>()},
    {"N1264", NativeCallback<&HasUnitObjectFlag<OBJECT_FLAG_SCRIPT_400>>()},
    {"N1259", NativeCallback<&SetUnitObjectFlag<OBJECT_FLAG_SCRIPT_2000>>()},
    {"N1258", NativeCallback<&HasUnitObjectFlag<OBJECT_FLAG_SCRIPT_2000>>()},
    {"N1362", NativeCallback<&HasMoveMode<0>>()},
    {"N1361", NativeCallback<&HasMoveMode<1>>()},
    {"N1360", NativeCallback<&GetUnitFlagBits<UNIT_FLAG_NO_FLIGHT>>()},
    {"N1357", NativeCallback<&CanFly>()},
    {"N1356", NativeCallback<&IsLandedFlyerNative>()},
    {"N2317", NativeCallback<&GetUnitFlagBits<UNIT_FLAG_KIND_200000>>()},
    {"N1355", NativeCallback<&StaysOnGround>()},
    {"N1354", NativeCallback<&GetUnitFlagBits<UNIT_FLAG_KIND_4000>>()},
    {"N1352", NativeCallback<&GetUnitFlagBits<UNIT_FLAG_MOUNT_KINDS>>()},
    {"N1351", NativeCallback<&GetUnitFlagBits<UNIT_PARAMS_MOUNT>>()},
    {"N1331", NativeCallback<&GetUnitFlagBits<UNIT_FLAG_FIELD>>()},
    {"N1262", NativeCallback<&GetUnitParamsWord<UNIT_WORD_SIGHT_RANGE>>()},
    {"N1260", NativeCallback<&GetUnitParamsWord<UNIT_WORD_CLOSE_RANGE>>()},
    {"N1261", NativeCallback<&GetViewAngle>()},
    {"N1263", NativeCallback<&Notices>()},
    {"N1333", NativeCallback<&GetRider>()},
    {"N1332", NativeCallback<&GetMount>()},
    {"N2294", NativeCallback<&SetLinkedUnit>()},
    {"N2293", NativeCallback<&GetLinkedUnit>()},

    {"N1366", NativeCallback<&IsOfClassNative<CLASS_ID_UNIT_BASE>>()},
    {"N1365", NativeCallback<&IsOfClassNative<CLASS_ID_UNIT>>()},
    {"N1364", NativeCallback<&IsOfClassNative<CLASS_ID_HERO>>()},
    {"N1363", NativeCallback<&IsOfClassNative<CLASS_ID_SHOP_UNIT>>()},
    {"N1350", NativeCallback<&IsOfClassNative<CLASS_ID_SIMPLE_PASSIVE>>()},
    {"N1349", NativeCallback<&IsOfClassNative<CLASS_ID_PASSIVE>>()},
    {"N1348", NativeCallback<&IsOfClassNative<CLASS_ID_ROLLING_STONE>>()},
    {"N1347", NativeCallback<&IsOfClassNative<CLASS_ID_ARTEFACT>>()},
    {"N1346", NativeCallback<&IsOfClassNative<CLASS_ID_EQUIPMENT_ARTEFACT>>()},
    {"N1345", NativeCallback<&IsOfClassNative<CLASS_ID_POTION_ARTEFACT>>()},
    {"N1344", NativeCallback<&IsOfClassNative<CLASS_ID_SPECIAL_ARTEFACT>>()},
    {"N1343", NativeCallback<&IsOfClassNative<CLASS_ID_CUSTOM_ARTEFACT>>()},
    {"N1342", NativeCallback<&IsOfClassNative<CLASS_ID_ALCHEMY_FORMULA_ARTEFACT>>()},
    {"N1341", NativeCallback<&IsOfClassNative<CLASS_ID_TRAP>>()},
    {"N1340", NativeCallback<&IsOfClassNative<CLASS_ID_GATE>>()},
    {"N1339", NativeCallback<&IsOfClassNative<CLASS_ID_HOUSE>>()},
    {"N1353", NativeCallback<&IsOfClassNative<CLASS_ID_HOUSE>>()},
    {"N1338", NativeCallback<&IsOfClassNative<CLASS_ID_TELEPORT>>()},
    {"N1337", NativeCallback<&IsTeleportOfKind<0>>()},
    {"N1336", NativeCallback<&IsTeleportOfKind<1>>()},
    {"N1335", NativeCallback<&IsTeleportOfKind<2>>()},
    {"N1334", NativeCallback<&IsOfClassNative<CLASS_ID_CONTAINER>>()},

    {"N1330", NativeCallback<&GetGameTurn>()},
    {"N1329", NativeCallback<&GetLevelScriptWord>()},
    {"N1328", NativeCallback<&GetLevelWidth>()},
    {"N1326", NativeCallback<&GetLevelScriptOf>()},
    {"N1327", NativeCallback<&GetLevelHeight>()},
    {"N1325", NativeCallback<&IsInSameLevel>()},
    {"N1324", NativeCallback<&IsInLevel>()},
    {"N1323", NativeCallback<&IsObjectNearBorder>()},
    {"N1322", NativeCallback<&IsPointNearBorder>()},
};
}  // namespace

const SScriptRoutine* GetUnitPropertyRoutines(int& nCount)
{
    // The count is taken from the table itself, so a new entry needs no other change here.
    nCount = static_cast<int>(std::size(UNIT_PROPERTY_ROUTINES));
    return UNIT_PROPERTY_ROUTINES;
}
