// Launching a missile: binding, shooter, target and aim point, the rules script's fill of the rules
// data, then either the strike at once (launch modes 0 and 2) or the flying launch, which places the
// missile in its level and sets up a straight shot or an arc toward the (jittered) aim point.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MeshHelpers.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

// Command numbers passed as the first argument of CallRules. Each of the three launch entries
// below sends its own, with its own argument list, so number and argument order must match what
// the script expects.
constexpr int RULES_WEAPON_MISSILE = 11;
constexpr int RULES_SPELL_MISSILE = 12;
constexpr int RULES_OBJECT_MISSILE = 13;
// LaunchFromObject takes no range from its caller, so this stands in. A straight flight stretches
// it by half, to 4800.
constexpr int OBJECT_MISSILE_RANGE = 3200;
// Launch mode 5 starts this far back (83886080 / the tangent of direction step 78) and this high.
constexpr int64_t FROM_ABOVE_SHIFT = 83886080;
constexpr uint8_t FROM_ABOVE_TANGENT_STEP = 78;
constexpr int FROM_ABOVE_HEIGHT = 1280;
// The arc's radians factor: 2 pi x 256, rounded.
constexpr int64_t ARC_RADIANS = 1608;

// A divisor of zero or less counts as 1 and yields 0. Callers pass fractions such as h / 4, which
// are 0 for a small unit. The random number is drawn before the call, so even then the draw is
// used up.
int Modulo(int nValue, int nDivisor)
{
    return nValue % std::max(1, nDivisor);
}

// Keeps x and y inside the level, at 256 units per step of width or height: a width of 64 allows 0
// to 16383. The height z is left alone, and without a level the point stays as it is. The inner
// max keeps the upper bound from falling below 0, which std::clamp does not permit.
void ClampToLevel(CSPoint3D& point, const CWorld* pLevel)
{
    if (!pLevel)
        return;
    point.x = std::clamp(point.x, 0, std::max(0, pLevel->GetWidth() * 256 - 1));
    point.y = std::clamp(point.y, 0, std::max(0, pLevel->GetHeight() * 256 - 1));
}

// These modes go through StrikeAtOnce and are not placed in the level; other modes go through
// LaunchFlying.
bool IsInstantMode(int32_t nMode)
{
    return nMode == MISSILE_LAUNCH_INSTANT || nMode == MISSILE_LAUNCH_INSTANT_2;
}

// The lingering kinds that start on the target point rather than at the launcher.
bool SitsOnPoint(int32_t nMode)
{
    // The range test takes in every mode value from chain to animated, so a new mode numbered
    // between them would start on the target point too.
    return nMode == MISSILE_LAUNCH_AURA || (nMode >= MISSILE_LAUNCH_CHAIN && nMode <= MISSILE_LAUNCH_ANIMATED);
}

// A velocity of nSpeed world units per turn along d, in 1/256 units (64-bit products).
CSPoint3D VelocityAlong(const CSPoint3D& d, int32_t nSpeed)
{
    // A length of at least 1 avoids dividing by zero when both points coincide; the velocity is
    // then zero. For d = (300, 400, 0) and speed 20 the length is 500 and the result (3072, 4096,
    // 0), which is 12 and 16 units per turn.
    const int64_t nLength = std::max(1, GetLength3D(d.x, d.y, d.z));
    const int64_t nFine = static_cast<int64_t>(nSpeed) * 256;
    return {static_cast<int32_t>(nFine * d.x / nLength), static_cast<int32_t>(nFine * d.y / nLength),
            static_cast<int32_t>(nFine * d.z / nLength)};
}

} // namespace

// An id of 0 leaves the present binding alone, for a caller that has already bound the parameters.
// The fallback becomes the aim point only when there is no target object.
void CMissile::BindLaunch(uint32_t nParamsId, CStoreable* pShooter, CStoreable* pTarget, const CSPoint3D& fallback)
{
    if (nParamsId)
        BindParams(nParamsId);
    m_pShooter.Share(pShooter);
    m_pTarget.Share(pTarget);
    if (pTarget)
        pTarget->GetEffectPosition(m_targetPos);
    else
        m_targetPos = fallback;
}

void CMissile::LaunchFromWeapon(uint32_t nParamsId, CUnitBase* pShooter, CGeneric* pWeapon, int nRange,
                                CStoreable* pTarget, const CSPoint3D& start, const uint8_t (&anDir)[3], bool bStraight,
                                bool bJitter, uint8_t nLaunchTag)
{
    BindLaunch(nParamsId, pShooter, pTarget, pShooter ? pShooter->GetPosition() : start);
    m_nLaunchTag = nLaunchTag;
    const uint32_t nBlock = GetMissileParamsAddress();
    // The script gets the addresses of the rules data and the parameter block, so the launch mode
    // is read after it returns. If one of these conditions fails, the rules data stays as it was.
    if (nBlock && pWeapon && pWeapon->GetParams() && pShooter && GetRulesInstance()) {
        const auto* pEquipment = dynamic_cast<const CEquipment*>(pWeapon);
        const uint32_t nEquipmentBlock = pEquipment ? RulesWord(pEquipment->GetBlock().m_abBytes.data()) : 0;
        CallRules(RULES_WEAPON_MISSILE, {RulesWord(pShooter), RulesWord(&m_rulesData), nBlock, nEquipmentBlock,
                                         pWeapon->GetParams()->GetSlotsAddress(), RulesWord(pTarget)});
    }
    CountLaunch();
    if (!IsInstantMode(GetMissileParams().m_nLaunchMode)) {
        LaunchFlying(anDir, pShooter ? pShooter->GetLevel() : nullptr, start, m_targetPos, nRange, bStraight, bJitter);
        return;
    }
    // A body felled by this strike is pushed with the item of the weapon's body slot (none: 255).
    const auto* pEquipment = dynamic_cast<const CEquipment*>(pWeapon);
    // The guard marks the instant strike until this function returns, then restores the earlier
    // slot, so strikes can nest. It has to be a named variable, as a temporary would end before
    // the strike. A slot of 255 turns into -1 here, the same as a weapon that is not equipment.
    const CInstantWeaponStrike strike(pEquipment ? static_cast<int8_t>(pEquipment->GetSlot()) : -1);
    // The blast is centred on the start point, while a bound target still takes the direct hit.
    // LaunchStraightOrStrike centres it on the target point instead.
    StrikeAtOnce(pShooter ? pShooter->GetLevel() : nullptr, start, anDir);
}

void CMissile::LaunchFromObject(const int32_t* pOverride, uint32_t nParamsId, CWorld* pLevel, CStoreable* pShooter,
                                int32_t nRulesValue, CStoreable* pTarget, const CSPoint3D& targetPoint,
                                const CSPoint3D& start, const uint8_t (&anDir)[3])
{
    if (pOverride) {
        // The missile owns its copy of the override and frees the previous one first, so pOverride
        // must not point at that block. It must hold MISSILE_BLOCK_WORDS words. A null pOverride
        // keeps any earlier copy.
        delete[] m_pParamsOverride;
        m_pParamsOverride = new int32_t[MISSILE_BLOCK_WORDS];
        std::memcpy(m_pParamsOverride, pOverride, MISSILE_BLOCK_WORDS * sizeof(int32_t));
    }
    BindParams(nParamsId);
    // The parameters were bound just above, so 0 is passed to skip a second binding.
    BindLaunch(0, pShooter, pTarget, targetPoint);
    const uint32_t nBlock = GetMissileParamsAddress();
    if (GetRulesInstance() && HasRulesCommand(RULES_OBJECT_MISSILE))
        CallRules(RULES_OBJECT_MISSILE,
                  {RulesWord(pShooter), static_cast<uint32_t>(nRulesValue), RulesWord(&m_rulesData), nBlock});
    LaunchStraightOrStrike(pLevel, OBJECT_MISSILE_RANGE, targetPoint, start, anDir);
}

void CMissile::LaunchSpell(uint32_t nParamsId, CUnitBase* pCaster, int nSlot, uint32_t nSlotCard, int nRange,
                           CStoreable* pTarget, const CSPoint3D& targetPoint, const CSPoint3D& start,
                           const uint8_t (&anDir)[3])
{
    BindLaunch(nParamsId, pCaster, pTarget, targetPoint);
    const uint32_t nBlock = GetMissileParamsAddress();
    if (nBlock && GetRulesInstance())
        CallRules(RULES_SPELL_MISSILE,
                  {RulesWord(pCaster), static_cast<uint32_t>(nSlot), RulesWord(&m_rulesData), nBlock});
    // Read after the script call, since the link is part of the rules data handed to it.
    // NotifyMagicSlotHit later compares slot and card with the caster's current ones. Without a
    // card the slot is 255, negative as a signed byte, and no hit is reported.
    if (m_rulesData.m_nMagicSlotLink) {
        m_nMagicSlot = nSlotCard ? static_cast<uint8_t>(nSlot) : 255;
        m_nMagicParamsId = static_cast<int32_t>(nSlotCard);
    }
    LaunchStraightOrStrike(pCaster ? pCaster->GetLevel() : nullptr, nRange, targetPoint, start, anDir);
}

// Common end of the object and spell launches, which ask for a straight flight without jitter.
void CMissile::LaunchStraightOrStrike(CWorld* pLevel, int nRange, const CSPoint3D& targetPoint, const CSPoint3D& start,
                                      const uint8_t (&anDir)[3])
{
    CountLaunch();
    if (!IsInstantMode(GetMissileParams().m_nLaunchMode)) {
        LaunchFlying(anDir, pLevel, start, targetPoint, nRange, true, false);
        return;
    }
    // Striking at once at a target away from the start, the missile turns to the target's own yaw.
    uint8_t anStrike[3] = {anDir[0], anDir[1], anDir[2]};
    // The yaw matters beyond looks: HitInArea points a cone-shaped area along it. When start and
    // target point coincide, the launch direction is kept.
    if (m_pTarget && !(targetPoint.x == start.x && targetPoint.y == start.y && targetPoint.z == start.z))
        anStrike[0] = m_pTarget->GetYaw();
    StrikeAtOnce(pLevel, targetPoint, anStrike);
}

void CMissile::StrikeAtOnce(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    // The missile is not placed: it strikes from where it is and goes back to the pool with its last
    // reference. Setting its position links it into its cell, so it leaves the cell again at once; a
    // missile left there would fly on from the strike's place.
    SetLevel(pLevel);
    // The hit may kill or remove the target, and the effects below still need it, so a reference
    // is held across both calls.
    CRef<CStoreable> hold;
    hold.Share(m_pTarget.Get());
    SetPosition(position, anDir);
    // This has to come before the hit as well: HitInArea queues delayed hits only for a linked
    // missile, so here every area hit lands at once, whatever the blast speed.
    if (m_nFlags & OBJECT_FLAG_LINKED)
        UnlinkFromCells();
    // ApplyHit is bypassed, since its fading, lingering sounds and removal from the level concern
    // a missile that was placed.
    HitTargetAndArea(hold.Get(), position, false);
    SpawnImpactEffects(hold.Get(), position);
}

void CMissile::StartTrail()
{
    const CParamsSimpleArray<int32_t>* pTrails = GetParamsList(MISSILE_WORD_TRAILS);
    const int nIndex = m_rulesData.m_nTrailIndex;
    // The rules data picks the entry. An index outside the list or an entry of 0 means no trail.
    // The level is needed too, so this runs after PlaceInLevel.
    if (!pTrails || !GetLevel() || nIndex < 0 || nIndex >= pTrails->GetCount() || (*pTrails)[nIndex] == 0)
        return;
    CRef<CDynamic> trail(new CDynamic);
    if (!trail)
        return;
    // The old trail is let go only once the new object exists.
    DropTrail();
    trail->BindParams(static_cast<uint32_t>((*pTrails)[nIndex]));
    if (GetShownCountdown())
        trail->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    trail->PlaceInLevel(GetLevel(), GetPosition(), GetDirection(), 0, 0, 0);
    // It keeps to the missile's place as the missile flies, and outlives it when dropped.
    trail->SetHost(this, true, false, true);
    m_pTrail.Share(trail.Get());
}

void CMissile::LaunchFlying(const uint8_t (&anDir)[3], CWorld* pLevel, const CSPoint3D& start,
                            const CSPoint3D& targetPoint, int nRange, bool bStraight, bool bJitter)
{
    // One copy of the parameters serves the whole launch, so the mode and flags tested below agree
    // with each other.
    const SMissileParams params = GetMissileParams();
    const int32_t nMode = params.m_nLaunchMode;
    CSPoint3D from = start;
    if (nMode == MISSILE_LAUNCH_FROM_ABOVE && pLevel) {
        const int nShift = static_cast<int>(FROM_ABOVE_SHIFT / TanTable256(FROM_ABOVE_TANGENT_STEP));
        // GetAngleFromTo gives the direction from its second point to its first, so this one leads
        // from the target to the start, and the shift moves the missile further away from the
        // target.
        AddVectorInDirection(from, GetAngleFromTo(start.x, start.y, targetPoint.x, targetPoint.y), nShift);
        ClampToLevel(from, pLevel);
        // The missile starts FROM_ABOVE_HEIGHT over the ground at the shifted place, but not below
        // the surface under the original start, which may be a hill.
        from.z = std::max(GetMissileSurfaceHeight(*pLevel, from.x, from.y) + FROM_ABOVE_HEIGHT,
                          GetMissileSurfaceHeight(*pLevel, start.x, start.y));
        bStraight = true;
    } else if (SitsOnPoint(nMode)) {
        from = targetPoint;
        // The point's own height counts only if it is not 0 and the keep-height flag is set;
        // otherwise the missile is set on the surface.
        if (pLevel && !(targetPoint.z != 0 && (params.m_nMissileFlags & MISSILE_FLAG_KEEP_HEIGHT)))
            from.z = GetMissileSurfaceHeight(*pLevel, from.x, from.y);
    }
    if (nMode == MISSILE_LAUNCH_PUSH_WAVE)
        m_nFlightKind = MISSILE_FLIGHT_PUSH_WAVE;
    // The launch sounds once; the flight loop plays on until the missile strikes.
    RequestSound(MISSILE_SOUND_LAUNCH);
    RequestSound(MISSILE_SOUND_FLIGHT, true);
    uint8_t anPlaced[3] = {anDir[0], anDir[1], anDir[2]};
    if (params.m_nMissileFlags & MISSILE_FLAG_ON_SHOOTER)
        anPlaced[0] = anPlaced[1] = anPlaced[2] = 0;
    // Placement comes first because the steps after it use the result: StartTrail needs the level,
    // and the flight set-ups start from GetPosition.
    PlaceInLevel(pLevel, from, anPlaced, 0, 0, 0);
    AttachToShooterModel();
    StartTrail();
    switch (nMode) {
    case MISSILE_LAUNCH_CHAIN: InitChain(); break;
    case MISSILE_LAUNCH_PULSE: InitPulse(); break;
    case MISSILE_LAUNCH_ATTACHED: InitAttached(); break;
    case MISSILE_LAUNCH_AURA: InitAura(); break;
    case MISSILE_LAUNCH_PUSH_WAVE: InitPushWave(); break;
    case MISSILE_LAUNCH_RING: InitRing(); break;
    case MISSILE_LAUNCH_BURST: InitBurst(); break;
    case MISSILE_LAUNCH_ANIMATED: InitAnimated(); break;
    case MISSILE_LAUNCH_SWEEP: InitSweep(nRange); break;
    default:
        // Without a target there is nothing to arc toward. InitArcFlight may also fall back to a
        // straight flight by itself.
        if (bStraight || !m_pTarget)
            InitStraightFlight(nRange, bJitter);
        else
            InitArcFlight(nRange, bJitter);
    }
}

// Turns the missile in place toward the aim point, keeping the third angle, and returns the vector
// to that point. Call it after any change to m_targetPos, or facing and velocity point at the old
// place.
CSPoint3D CMissile::FaceTargetPos()
{
    const CSPoint3D& position = GetPosition();
    const CSPoint3D d = {m_targetPos.x - position.x, m_targetPos.y - position.y, m_targetPos.z - position.z};
    const uint8_t anDir[3] = {GetAngleFromTo(m_targetPos.x, m_targetPos.y, position.x, position.y),
                              static_cast<uint8_t>(GetAngleOfVector(GetLength2D(d.x, d.y), d.z)), GetDirection()[2]};
    MoveTo(position, anDir);
    return d;
}

void CMissile::SetVelocityToward(const CSPoint3D& d)
{
    m_velocity = VelocityAlong(d, GetSpeed());
}

// Splits the speed by pitch into a vertical and a horizontal part, then turns the latter by yaw.
// Speed 20 at pitch 0 gives z = 0 and 5120 along the ground, in 1/256 units.
void CMissile::SetVelocityAlong(uint8_t nYaw, uint8_t nPitch)
{
    const int32_t nFine = GetSpeed() * 256;
    m_velocity.z = FixedMul(nFine, SinTable256(nPitch));
    DirectionToVector(nYaw, FixedMul(nFine, CosTable256(nPitch)), m_velocity.x, m_velocity.y);
}

void CMissile::InitStraightFlight(int nRange, bool bJitter)
{
    const CSPoint3D& position = GetPosition();
    m_finePos = {position.x * 256, position.y * 256, position.z * 256};
    if (m_pTarget) {
        // The jitter moves m_targetPos, so it must come before the missile turns and takes its
        // velocity from that point.
        ApplyAimJitter(bJitter);
        SetVelocityToward(FaceTargetPos());
    } else {
        // Two separate statements fix the order of the draws, which C++ leaves open between
        // function arguments; every peer must draw alike. Each draw shifts its angle by -1, 0 or 1
        // step.
        const int r1 = DrawGameRandom();
        const int r2 = DrawGameRandom();
        SetVelocityAlong(static_cast<uint8_t>(GetYaw() + r1 % 3 - 1), static_cast<uint8_t>(GetDirection()[1] + r2 % 3 - 1));
    }
    m_nTravelled = 0;
    m_nRange = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(nRange) * 3 / 2, INT32_MAX));
    m_nFlightKind = MISSILE_FLIGHT_STRAIGHT;
}

void CMissile::InitArcFlight(int nRange, bool bJitter)
{
    const CSPoint3D& position = GetPosition();
    const int c = GetLength2D(m_targetPos.x - position.x, m_targetPos.y - position.y);
    const int8_t d = GetAngleOfVector(c, m_targetPos.z - position.z);
    const auto p0 = static_cast<int8_t>(GetDirection()[1]);
    // An arc needs a launch pitch more than 3 steps above the line to the target. With a launch
    // pitch of 20, a target at 5 gets an arc, while targets at 18 or 25 get a straight flight. The
    // test precedes the jitter because InitStraightFlight applies its own; a second one would
    // shift the aim twice and use extra draws.
    if (std::abs(static_cast<int8_t>(d - p0)) <= 3 || d > p0) {
        InitStraightFlight(nRange, bJitter);
        return;
    }
    ApplyAimJitter(bJitter);
    m_finePos = {position.x * 256, position.y * 256, position.z * 256};
    const CSPoint3D delta = {m_targetPos.x - position.x, m_targetPos.y - position.y, m_targetPos.z - position.z};
    // The yaw turns to the target but the launch pitch stays, since the arc begins with it.
    const uint8_t anDir[3] = {GetAngleFromTo(m_targetPos.x, m_targetPos.y, position.x, position.y), GetDirection()[1],
                              GetDirection()[2]};
    MoveTo(position, anDir);
    const uint8_t s = GetAngleOfSlope(c, delta.z);
    const auto u = static_cast<int8_t>(s - static_cast<uint8_t>(p0));
    // The arc length t x theta / sin theta of the chord t, 64-bit throughout and clamped to 32 bits.
    const int64_t t = GetLength3D(delta.x, delta.y, delta.z);
    // u counts 256 steps to a full turn, so u x 1608 is the angle in radians times 65536. For u =
    // -32 and t = 1000 the sine is about -46341, the signs cancel, and the arc comes to 1110
    // units.
    int64_t nArc = static_cast<int64_t>(u) * t * ARC_RADIANS;
    const int32_t w = SinTable256(static_cast<uint8_t>(u));
    // The sine is 0 for no turn or a half turn. No turn gives an arc of 0, which the clamp below
    // raises to 1, so the pitch rate has a divisor.
    if (w == 0)
        nArc = nArc ? INT32_MAX : 0;
    else
        nArc = nArc * 65536 / w;
    nArc = std::clamp<int64_t>(nArc / 65536, 1, INT32_MAX);
    const int64_t nSpeed = GetSpeed();
    // Pitch in 1/65536 steps, taken as an unsigned byte: 20 becomes 1310720, and -10 is stored as
    // 246 x 65536.
    m_nPitch = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(p0)) << 16);
    // Over the whole arc the pitch turns by 2 x u, hence 131072 rather than 65536. With speed 20,
    // u = -32 and an arc of 1110 the rate is -75573, about -1.15 steps per turn; over some 55
    // turns that makes -64.
    m_nPitchRate = static_cast<int32_t>(std::clamp<int64_t>(nSpeed * u * 131072 / nArc, INT32_MIN, INT32_MAX));
    const int64_t nChord = std::max(c, 1);
    // For an arc, x and y hold a horizontal direction scaled by 65536, not the 1/256 units per
    // turn of a straight flight. An offset of (300, 400) at distance 500 gives (39321, 52428).
    m_velocity.x = static_cast<int32_t>(static_cast<int64_t>(delta.x) * 65536 / nChord);
    m_velocity.y = static_cast<int32_t>(static_cast<int64_t>(delta.y) * 65536 / nChord);
    m_velocity.z = 0;
    m_nTravelled = 0;
    m_nRange = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(nRange) * 2, INT32_MAX));
    m_nFlightKind = MISSILE_FLIGHT_ARC;
}

// Moves m_targetPos itself, so a launch must call it just once. The number and order of draws in
// each branch are part of the shared random sequence; changing them puts peers out of step.
void CMissile::ApplyAimJitter(bool bJitter)
{
    CStoreable* pTarget = m_pTarget.Get();
    if (!pTarget)
        return;
    const CSPoint3D& position = GetPosition();
    if (IsClassIdOf(pTarget->GetClassId(), CLASS_ID_UNIT_BASE)) {
        const int e = static_cast<CUnitBase*>(pTarget)->GetRadius();
        const int h = pTarget->GetMeshHeight();
        const uint8_t d = GetAngleFromTo(m_targetPos.x, m_targetPos.y, position.x, position.y);
        // Aims beyond the unit along the line of flight, down at the surface: a radius of 64 puts
        // the point 96 units further on. OnNearMissImpact acts only on such shots, and its limit
        // of radius plus 128 leaves room for this. Nothing is drawn here.
        if (m_rulesData.m_nAimPast) {
            m_targetPos.x += FixedMul(e + 32, SinTable256(d));
            m_targetPos.y += FixedMul(e + 32, CosTable256(d));
            ClampToLevel(m_targetPos, GetLevel());
            if (GetLevel())
                m_targetPos.z = GetMissileSurfaceHeight(*GetLevel(), m_targetPos.x, m_targetPos.y);
            return;
        }
        if (m_rulesData.m_nForceNearMiss || bJitter) {
            // A miss to the side, at right angles to the flight. A radius of 64 gives 80 to 87
            // units, beyond the body, and the next draw picks the side.
            int nSide = e / 4 + e + Modulo(DrawGameRandom(), std::max(1, e / 8));
            if (DrawGameRandom() & 1)
                nSide = -nSide;
            m_targetPos.x += FixedMul(nSide, CosTable256(d));
            m_targetPos.y -= FixedMul(nSide, SinTable256(d));
            ClampToLevel(m_targetPos, GetLevel());
            // For a mesh height of 120 this shifts the aim by -30 to 29.
            m_targetPos.z += Modulo(DrawGameRandom(), h / 2) - h / 4;
            return;
        }
        // An ordinary shot at a unit is spread as well, even without bJitter. For a radius of 64,
        // x and y each grow by 16 to 47; for a height of 120, z changes by -15 to 14.
        m_targetPos.x += Modulo(DrawGameRandom(), e / 2) + e / 4;
        m_targetPos.y += Modulo(DrawGameRandom(), e / 2) + e / 4;
        ClampToLevel(m_targetPos, GetLevel());
        m_targetPos.z += Modulo(DrawGameRandom(), h / 4) - h / 8;
        return;
    }
    if (!bJitter)
        return;
    // Targets that are not units have no radius to scale by, so the spread is fixed: 8 to 23 on x
    // and y, -4 to 3 on z.
    m_targetPos.x += DrawGameRandom() % 16 + 8;
    m_targetPos.y += DrawGameRandom() % 16 + 8;
    ClampToLevel(m_targetPos, GetLevel());
    m_targetPos.z += DrawGameRandom() % 8 - 4;
}
