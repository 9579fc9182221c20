/*
 * Turns the wish for one tick into one controller move. Move and MoveBy copy the wish into
 * m_displacement, and each later step scales, adds to or replaces it, so the order of the calls
 * decides the result. ProbeGround has to run first, since the slope, slide and fall steps read the
 * normal and contact count it leaves. MoveController then hands the displacement over, and the
 * collision flags that come back end a jump or a fall. Every landing passes through MeasureFall,
 * which compares m_start with m_current and sets damage, slowdown or death.
 */
#include "physiclib/Wraper/PhysicsCharacterHero.h"

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "platform/physics/PhysicsCharacterController.h"
#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>

namespace {

// Both clocks advance by this much per move, whatever time has really passed, so the curves depend
// on the number of moves.
constexpr float TICK = 1.0f / 15.0f;
// JumpRise subtracts this, which gives an upward 12 at take-off, while FallDrop adds it as a
// downward 12.
constexpr float MOVE_GRAVITY_Z = -12.0f;
constexpr float GROUND_STICK = -4.8f;
constexpr float CONTROLLER_MIN_DISTANCE = 0.001f;
constexpr int RUN_UP_GROWTH_LIMIT = 11;
constexpr int RUN_UP_MAX = 12;
constexpr int SLOPE_SAMPLE_MOVES = 5;
constexpr int SLIDE_TICKS_MAX = 100;
constexpr int MOVE_COUNTER_WRAP = 1000000;
constexpr int FALL_START_TICKS = 6;
constexpr int SLIDE_DAMAGE = 10;
constexpr int LAVA_DAMAGE = 5;
// A fall's height (tenths of physics units) up to which nothing happens, and above which it kills.
constexpr float FALL_HARMLESS = 8.0f;
constexpr float FALL_FATAL = 25.0f;
// A start this far from the landing along one axis was left behind in the level the hero came from.
constexpr float LEVEL_CROSSING_JUMP = 2000.0f;
// How far from a level's edge (physics units) the water current still drifts a swimmer.
constexpr float DRIFT_EDGE = 40.0f;
constexpr float DRIFT_FACTOR = 0.0075f;
// Ground probe: a sphere under the capsule and rays straight down around it.
constexpr float PROBE_SPHERE_DROP = 7.0f;
constexpr float PROBE_SPHERE_RADIUS = 4.9f;
constexpr float PROBE_RAY_RISE = 8.0f;
constexpr float PROBE_RAY_LENGTH = 20.5f;

// Indexed by ground kind. A factor of 0 turns sliding off for that kind. The table is shared by
// the whole process, and the hero's Reset leaves changed values in place.
float s_afSlideFactors[GROUND_KIND_COUNT] = {1.0f, 0.5f, 0.3f, 1.0f, 0.8f, 1.5f, 0.1f, 0.8f, 0.5f, 1.0f, 0.2f};

float Length2(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

float Length3(const c_VECTOR& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void Scale(c_VECTOR& v, float k)
{
    v.x *= k;
    v.y *= k;
    v.z *= k;
}

// Level width in physics units: whole terrain squares of the level, 40 units each.
float LevelWidth()
{
    // The division is done in integers, so partial squares are dropped: 32768 / 256 * 40 gives
    // 5120.
    return static_cast<float>(GetPhysicsLevelSize() / 256 * 40);
}

// Moves the start by a level width toward the point on each axis where they lie a level apart.
void CorrectForLevelCrossing(c_VECTOR& start, const c_VECTOR& point)
{
    // The pairs hold pointers, so the caller's start itself changes. With a width of 5120, a start
    // at x 5100 and a point at x 20 lie 5080 apart; the start becomes -20 and the distance 40.
    const float fWidth = LevelWidth();
    for (auto [pStart, fPoint] : {std::pair{&start.x, point.x}, std::pair{&start.y, point.y}}) {
        if (std::fabs(*pStart - fPoint) > LEVEL_CROSSING_JUMP)
            *pStart += *pStart < fPoint ? fWidth : -fWidth;
    }
}

} // namespace

float GetGroundSlideFactor(int nKind)
{
    return nKind >= 0 && nKind < GROUND_KIND_COUNT ? s_afSlideFactors[nKind] : 0.0f;
}

int SetGroundSlideFactor(int nKind, float fValue)
{
    if (nKind < 0 || nKind >= GROUND_KIND_COUNT || fValue < 0)
        return 0;
    s_afSlideFactors[nKind] = fValue;
    return 1;
}

CPhysicsCharacterHero::CPhysicsCharacterHero(int nOwnerId) : CPhysicsCharacter(PHYSICAL_KIND_HERO, nOwnerId) {}

CPhysicsCharacterHero::~CPhysicsCharacterHero() = default;

bool CPhysicsCharacterHero::SetController(std::unique_ptr<CPhysicsCharacterController> pController)
{
    // On refusal the controller passed in is destroyed together with the parameter.
    if (GetOwnerId() != 0)
        return false;
    CPhysicsLockScope lock;
    m_pController = std::move(pController);
    return true;
}

// ---- run-up ----

float CPhysicsCharacterHero::GetRunUpFactor()
{
    // Each call counts as one tick of running, so asking twice in a tick speeds up the growth. A
    // swimmer without the pace keeps the count but gains nothing.
    if (m_nRunUp < RUN_UP_GROWTH_LIMIT && (!m_bSwimming || m_bPace))
        ++m_nRunUp;
    m_nRunUp = std::min(m_nRunUp, RUN_UP_MAX);
    // The inner max keeps log10 away from zero and negative values. On foot, counts up to 3 give
    // 0, 4 gives log10(2) = 0.30 and 11 gives log10(9) = 0.95; swimming halves the ratio, so 11
    // gives log10(4.5) = 0.65.
    const float fRatio = static_cast<float>(m_nRunUp - 2) / (10.0f * static_cast<float>(m_bSwimming + 1)) * 10.0f;
    return std::max(0.0f, std::log10(std::max(1.0f, fRatio)));
}

void CPhysicsCharacterHero::ReduceRunUp(int n)
{
    if (n < 0)
        return;
    // A swimmer loses half, rounded down, but a loss of 1 stays 1: 5 becomes 2.
    if (m_bSwimming && n > 1)
        n /= 2;
    m_nRunUp = std::max(0, m_nRunUp - n);
}

int CPhysicsCharacterHero::DecayRunUp()
{
    if (m_nSlowdownTicks > 0) {
        m_nRunUp >>= 1;
        --m_nSlowdownTicks;
    }
    return m_nSlowdownTicks;
}

void CPhysicsCharacterHero::Reset()
{
    // Clears the motion state but keeps the controller, the statistics and the last fall height.
    // The hit points become 0 too and must be set again before the next landing is judged. With
    // the move counter at 0 the next Move samples the slope at once.
    SetLandingTicks(0);
    m_fJumpTime = m_fFallTime = 0;
    m_bFatalFall = m_nRunUp = m_bBurden = m_nSlowdownTicks = m_nGroundContacts = m_nSwimLevel = 0;
    m_nSlideTicks = m_bJumping = m_bLandingKick = m_nKickCount = 0;
    m_bSwimming = m_bDeepWater = m_bInWater = m_bWalk = m_bFalling = 0;
    m_nFallLandingCount = m_nFallTicks = m_bHardLanding = m_bSliding = m_bPreviousSliding = 0;
    m_nMoveCounter = m_bActionLock = m_nHitPoints = m_nDamage = 0;
    m_nHeading = 0;
    m_nCollisionFlags = 0;
    m_fLastNormalZ = 1.0f;
}

void CPhysicsCharacterHero::ResetStatistics()
{
    m_fFallHeight = 0;
    m_statistics = {};
}

// ---- the ground ----

int CPhysicsCharacterHero::ProbeGround()
{
    // Cleared first, so a missing controller or scene reads as no ground.
    m_nGroundContacts = 0;
    m_groundNormal = {};
    const CPhysicsScene* pScene = GetMainPhysicsScene();
    if (!m_pController || !pScene)
        return 0;
    CPhysicsLockScope lock;
    const double* p = m_pController->GetPosition();
    const float afSphere[3] = {float(p[0]), float(p[1]), float(p[2] - PROBE_SPHERE_DROP)};
    const bool bTouching = pScene->OverlapsStaticSphere(afSphere, PROBE_SPHERE_RADIUS);
    // 256 heading steps make a full turn, so 64 becomes pi / 2.
    const float a = static_cast<float>(m_nHeading * M_PI / 128);
    struct SRing {
        float fRadius;
        std::vector<float> arrAngles;
    };
    // Four rays at 25 and 135 degrees to either side; five more nearer in when fewer than two hit.
    const SRing aRings[2] = {{4.5f, {0.4363323f, -0.4363323f, 2.3561945f, -2.3561945f}},
                             {4.2f, {0.0f, 1.0471976f, -1.0471976f, 2.7052603f, -2.7052603f}}};
    const float afDown[3] = {0, 0, -1};
    int nHits = 0;
    c_VECTOR sum = {};
    for (const SRing& ring : aRings) {
        if (&ring != aRings && nHits >= 2)
            break;
        for (float fAngle : ring.arrAngles) {
            const float b = a + fAngle;
            // The rays start 8 above the controller's position and are 20.5 long, so they find
            // ground down to 12.5 below it. The sphere reaches 7 + 4.9 = 11.9 below.
            const float afFrom[3] = {float(p[0] + ring.fRadius * std::sin(b)), float(p[1] + ring.fRadius * std::cos(b)),
                                     float(p[2] + PROBE_RAY_RISE)};
            float afHit[3], afNormal[3];
            if (!pScene->RayCastStatic(afFrom, afDown, PROBE_RAY_LENGTH, afHit, afNormal))
                continue;
            ++nHits;
            sum.x += afNormal[0];
            sum.y += afNormal[1];
            sum.z += afNormal[2];
        }
    }
    // Normalizing the sum averages the directions of the hits. Without a hit the normal stays
    // zero, which UpdateSlopeState excludes from sliding by its lower bound on z.
    const float fLength = Length3(sum);
    if (fLength > 0) {
        Scale(sum, 1.0f / fLength);
        m_groundNormal = sum;
    }
    // Ray hits count only while the sphere touches as well. Above a ledge the normal may therefore
    // be set while the contact count is 0.
    m_nGroundContacts = bTouching ? nHits : 0;
    return m_nGroundContacts;
}

void CPhysicsCharacterHero::UpdateSlopeState()
{
    // The slope is judged on every fifth move, so the sliding flag and m_fLastNormalZ hold between
    // samples and a brief bump doesn't toggle them.
    if (m_nMoveCounter % SLOPE_SAMPLE_MOVES == 0) {
        m_bPreviousSliding = m_bSliding;
        // A normal z below 0.8 means ground steeper than about 37 degrees.
        m_bSliding = !m_bActionLock && GetGroundSlideFactor(m_nGroundKind) != 0 && m_groundNormal.z > 0.001f &&
                     m_groundNormal.z < 0.8f;
        // Hurts a hero who slid for more than 30 moves on very steep ground and now has almost
        // none under him. It must read m_fLastNormalZ and m_nSlideTicks before the lines below
        // renew them.
        if (m_bPreviousSliding && m_fLastNormalZ < 0.55f && m_nGroundContacts < 2 && m_nSlideTicks > 30)
            SetDamage(SLIDE_DAMAGE);
        m_fLastNormalZ = m_groundNormal.z;
    }
    m_nSlideTicks = m_bSliding ? std::min(m_nSlideTicks + 1, SLIDE_TICKS_MAX) : 0;
    if (++m_nMoveCounter > MOVE_COUNTER_WRAP)
        m_nMoveCounter = 0;
}

void CPhysicsCharacterHero::ApplySliding()
{
    if (!m_bSliding)
        return;
    // Moves a tenth of the way to the current normal each time, so the slide strength changes
    // gradually. Strength f is 0.2 at a smoothed z of 0.64 or more and 0.5 at 0.4.
    m_fSmoothedNormalZ += (m_groundNormal.z - m_fSmoothedNormalZ) * 0.1f;
    const float f = std::max(0.2f, (0.8f - m_fSmoothedNormalZ) * 1.25f);
    const float n = static_cast<float>(std::min(m_nSlideTicks, 60));
    // The horizontal part grows with the slide's duration, up to double at 60 moves, which turns
    // the direction from steep to flat. Normal (0.8, 0, 0.6) at 30 moves gives (0.8, 0, -0.4),
    // normalized to (0.89, 0, -0.45).
    c_VECTOR down = {m_groundNormal.x * n / 30, m_groundNormal.y * n / 30, std::fabs(m_groundNormal.z) - 1, 0};
    if (const float fLength = Length3(down); fLength > 0)
        Scale(down, 1.0f / fLength);
    // From here m_groundNormal holds the slide direction, with the smoothed z put in at the end.
    // Steps that need the real normal, such as ApplySlopeResistance, must come earlier, and
    // ProbeGround must renew it before the next move.
    m_groundNormal = down;
    if (m_nGroundContacts) {
        const float k = f * GetGroundSlideFactor(m_nGroundKind) * 1.5f;
        m_displacement.x += down.x * k;
        m_displacement.y += down.y * k;
        m_displacement.z += down.z * k;
    }
    m_groundNormal.z = m_fSmoothedNormalZ;
}

void CPhysicsCharacterHero::ComputeSlopeFactor()
{
    // Level ground (z 1) gives factor 1, z 0.775 gives 0.5, and z 0.55 or less gives 0.
    const float f = (1 - m_groundNormal.z) * 2.2222223f;
    m_bSlopeSlowed = f > 0;
    m_fSlopeFactor = f > 0 ? 1 - std::min(f, 1.0f) : 1.0f;
}

void CPhysicsCharacterHero::ApplySlopeResistance(const c_VECTOR& input)
{
    const float fInput = Length2(input.x, input.y);
    const float fNormal = Length2(m_groundNormal.x, m_groundNormal.y);
    // Besides skipping the cases without resistance, this keeps the division below from a zero
    // length.
    if (m_bJumping || fInput <= 0.0001f || !m_nGroundContacts || m_nGroundKind == GROUND_KIND_WATER || fNormal == 0)
        return;
    // Walking into the slope (c near 1) slows most; along it or down it hardly.
    const float c = -(input.x * m_groundNormal.x + input.y * m_groundNormal.y) / (fInput * fNormal);
    // With a slope factor of 0.5, straight uphill (c = 1) gives 1 - 0.575 = 0.425. Straight
    // downhill (c = -1) gives 1.575, as only the lower end is limited, so a descent lengthens the
    // step.
    const float k = std::max(0.0f, 1 - (c + 0.28f * std::sin(c * static_cast<float>(M_PI))) * (1 - m_fSlopeFactor) * 1.15f);
    Scale(m_displacement, k);
}

// ---- speed ----

void CPhysicsCharacterHero::ScaleByWalkSpeed()
{
    // The reductions multiply: a base of 10 leaves the wish unchanged, and a burdened walker in
    // water gets 6.5 * 0.5 * 0.3 = 0.975, a factor of 0.0975.
    float fBase = m_bWalk ? 6.5f : 10.0f;
    if (m_bInWater)
        fBase *= 0.5f;
    if (m_bSwimming && m_nSwimLevel == 0)
        fBase *= 0.5f;
    if (m_nGroundKind == 3)
        fBase *= 1.2f;
    if (m_bSlowed)
        fBase *= 0.8f;
    if (m_bBurden)
        fBase *= 0.3f;
    Scale(m_displacement, fBase * 10 * 0.01f);
}

void CPhysicsCharacterHero::ScaleBySteering(int bSlow, float x, float y)
{
    if (bSlow || x == -100 || y == -100) {
        const float k = bSlow ? 0.1f : 0.2f;
        m_displacement.x *= k;
        m_displacement.y *= k;
    } else {
        // A centred stick gives 0.2 and a deflection of (1, 1) about 0.4.
        Scale(m_displacement, (Length2(x, y) * 0.7070636f + 1) * 0.2f);
    }
    m_displacement.z = -1;
}

// ---- jumping ----

int CPhysicsCharacterHero::RequestJump()
{
    // Uses the normal of the last slope sample, not the newest probe. Taking the request only
    // raises the flag; StartJump launches within the next Move.
    if (m_fLastNormalZ <= 0.7f || m_bFalling || m_bSwimming)
        return 0;
    ++m_statistics.nJumps;
    m_bJumping = 1;
    return 1;
}

void CPhysicsCharacterHero::StartJump(float fSpeed)
{
    // The clock test lets a jump launch once: later moves of the same jump have time on the clock
    // and keep their direction.
    if (!m_bJumping || m_bFalling || m_bHardLanding || m_fJumpTime > 0)
        return;
    m_fJumpSpeed = fSpeed;
    // A hero who is nearly still leaps 1.2 per move along his heading; a moving one keeps the
    // displacement already scaled for speed.
    if (Length2(m_displacement.x, m_displacement.y) <= 0.1f) {
        const float a = static_cast<float>(m_nHeading * M_PI / 128);
        m_jumpDirection = {1.2f * std::cos(a), -1.2f * std::sin(a), 0, 0};
    } else {
        m_jumpDirection = {m_displacement.x, m_displacement.y, 0, 0};
    }
    m_start = m_current;
}

void CPhysicsCharacterHero::ApplyJump()
{
    if (!m_bJumping)
        return;
    // The stored direction replaces the wish on each move, so the hero can't steer in the air.
    if (!m_bFalling)
        m_displacement = m_jumpDirection;
    m_displacement.z += JumpRise(TICK);
}

float CPhysicsCharacterHero::JumpRise(float dt)
{
    if (!m_bJumping)
        return 0;
    m_fJumpTime += dt;
    const float t = m_fJumpTime;
    // A speed times dt, with 12 + 15t - 24t^2 for the usual jump speed. The first move rises (12 +
    // 1 - 0.107) / 15 = 0.86, and the sign turns after about 1.09 on the clock. The clock advances
    // here, so call this once per move.
    return (-24 * t * t + m_fJumpSpeed * t - MOVE_GRAVITY_Z) * dt;
}

float CPhysicsCharacterHero::GetJumpRise() const
{
    // Computed from the clock alone, not the sum of JumpRise's steps: at jump speed 15 it peaks at
    // 2.34 for t = 0.3125 and is negative after 0.625.
    return m_bJumping ? m_fJumpTime * (m_fJumpSpeed - 24 * m_fJumpTime) : 0.0f;
}

void CPhysicsCharacterHero::CheckJumpLanding()
{
    // The first quarter second is ignored, or the ground touched at take-off would end the jump at
    // once. The fourth move is the earliest that can land.
    if (!m_bJumping || m_fJumpTime <= 0.25f || !(m_nCollisionFlags & CHARACTER_COLLIDED_DOWN))
        return;
    if (m_fJumpTime > 2.0f && m_nKickCount == 0)
        m_bHardLanding = 1;
    if (++m_nKickCount == 1)
        EndJump();
}

void CPhysicsCharacterHero::EndJump()
{
    if (!m_bJumping)
        return;
    m_fJumpTime = 0;
    m_bJumping = 0;
    m_bLandingKick = 1;
    // Set before MeasureFall, since EvaluateFall may put a slowdown of its own in place of this
    // single tick.
    m_nSlowdownTicks = 1;
    m_nKickCount = 0;
    MeasureFall();
}

void CPhysicsCharacterHero::ApplyLandingKick()
{
    if (!m_bLandingKick)
        return;
    // Counts 0, 1 and 2 each push the hero 0.5 along the jump direction, so the kick lasts three
    // moves and then clears itself.
    if (m_nKickCount <= 2) {
        const float fLength = Length2(m_jumpDirection.x, m_jumpDirection.y);
        if (fLength > 0) {
            m_displacement.x += m_jumpDirection.x / fLength * 0.5f;
            m_displacement.y += m_jumpDirection.y / fLength * 0.5f;
        }
        ++m_nKickCount;
    }
    if (m_nKickCount > 2)
        m_bLandingKick = m_nKickCount = 0;
}

// ---- falling ----

void CPhysicsCharacterHero::CheckStartFall()
{
    // Ground under the hero breaks a run of moves without it: only consecutive ones start a fall.
    if (m_nGroundContacts && !m_bFalling)
        m_nFallTicks = 0;
    // The flags are those of the previous controller move, so touching anything, even a wall, also
    // holds the count back.
    if ((m_fFallTime > 0 && m_bFalling) || m_nGroundContacts || m_nCollisionFlags || m_bJumping)
        return;
    ++m_nFallTicks;
    if (m_nFallTicks == 1)
        m_start = m_current;
    // The sixth move without ground starts the fall. The start is taken again here, so the drop of
    // the moves before it isn't measured.
    if (m_nFallTicks == FALL_START_TICKS) {
        m_bFalling = 1;
        m_fallDrift = {m_displacement.x * 0.75f, m_displacement.y * 0.75f, GROUND_STICK, 0};
        m_start = m_current;
    }
}

void CPhysicsCharacterHero::ApplyFall()
{
    if (!m_bFalling)
        return;
    if (!m_bJumping)
        m_displacement = m_fallDrift;
    m_displacement.z += FallDrop(TICK);
}

float CPhysicsCharacterHero::FallDrop(float dt)
{
    if (!m_bFalling)
        return 0;
    m_fFallTime += dt;
    const float t = m_fFallTime;
    // With a jump speed of 0 the first move drops (12 + 0.107) / 15 = 0.81, on top of the -4.8 in
    // the drift.
    return (-24 * t * t + m_fJumpSpeed * t + MOVE_GRAVITY_Z) * dt;
}

float CPhysicsCharacterHero::GetFallDrop() const
{
    return m_bFalling ? -24 * m_fFallTime * m_fFallTime : 0.0f;
}

int CPhysicsCharacterHero::CheckFallLanding()
{
    if (!m_bFalling || !(m_nCollisionFlags & CHARACTER_COLLIDED_DOWN))
        return 0;
    if (m_nKickCount == 0 && m_fFallTime > 1.0f)
        m_bHardLanding = 1;
    if (++m_nFallLandingCount == 1)
        EndFall();
    return 1;
}

void CPhysicsCharacterHero::EndFall()
{
    if (!m_bFalling) {
        m_nFallTicks = 0;
        return;
    }
    // FallDrop adds the jump speed, so it is cleared along with the clock.
    m_fFallTime = m_fJumpSpeed = 0;
    m_bFalling = 0;
    m_nSlowdownTicks = 1;
    m_nFallLandingCount = m_nFallTicks = 0;
    MeasureFall();
}

void CPhysicsCharacterHero::MeasureFall()
{
    // m_current is still the position stored after the previous move, as the manager updates it
    // only in FinishHeroMove.
    CorrectForLevelCrossing(m_start, m_current);
    const c_VECTOR d = {m_current.x - m_start.x, m_current.y - m_start.y, m_current.z - m_start.z, 0};
    // The whole distance counts, not just the vertical part: 30 along and 40 down measure as 50.
    m_fFallHeight = Length3(d);
    m_statistics.fHighestFall = std::max(m_statistics.fHighestFall, m_fFallHeight);
    EvaluateFall();
}

void CPhysicsCharacterHero::EvaluateFall()
{
    const float h = m_fFallHeight * 0.1f;
    if (h <= FALL_HARMLESS)
        return;
    // A height of 165 gives q = 0.5, hence damage 50 and 15 slowdown ticks. With 200 maximum hit
    // points it kills a hero who has 100 or fewer left. Hit points of 0 make every fall above the
    // harmless height fatal.
    const float q = (h - FALL_HARMLESS) / (FALL_FATAL - FALL_HARMLESS);
    if (h > FALL_FATAL || static_cast<float>(m_nMaxHitPoints) * q >= static_cast<float>(m_nHitPoints)) {
        SetFatalFall(1);
        return;
    }
    SetDamage(static_cast<int>(q * 100));
    m_bHardLanding = 1;
    m_nSlowdownTicks = static_cast<int>(q * 30);
}

void CPhysicsCharacterHero::ApplyGroundStick()
{
    // Replaces z rather than adding to it, so on the ground the vertical parts left by steering
    // and sliding are dropped.
    if (!m_bJumping && !m_bFalling)
        m_displacement.z = GROUND_STICK;
}

// ---- others and water ----

void CPhysicsCharacterHero::ApplyCharacterPushes()
{
    if (!m_pController)
        return;
    const double* p = m_pController->GetPosition();
    const double adHero[3] = {p[0], p[1], 0};
    const CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    c_VECTOR sum = {};
    for (int i = 0; i < manager.GetCharacterCount(); ++i) {
        const CPhysicsCharacter* pOther = manager.GetCharacter(i);
        if (pOther->GetKind() == PHYSICAL_KIND_HERO)
            continue;
        // Each push is computed from the same displacement and added only after the loop, so the
        // order of the characters doesn't matter.
        const c_VECTOR push = pOther->ComputePush(adHero, m_displacement);
        sum.x += push.x;
        sum.y += push.y;
        sum.z += push.z;
    }
    m_displacement.x += sum.x;
    m_displacement.y += sum.y;
    m_displacement.z += sum.z;
}

c_VECTOR CPhysicsCharacterHero::GetWaterAdjust()
{
    return ComputeWaterAdjust();
}

c_VECTOR CPhysicsCharacterHero::ComputeWaterAdjust()
{
    if (!m_bWaterSeen) {
        m_bWaterSeen = 1;
        m_bRememberedSwimming = m_bSwimming;
    }
    c_VECTOR out = {};
    if (!m_pController || !m_pWaterPools)
        return out;
    // True for a hero who can't swim: no swim level while not walking, or burdened. He sinks
    // instead of floating.
    const bool bLow = (m_nSwimLevel <= 0 && !m_bWalk) || m_bBurden;
    const double* p = m_pController->GetFilteredPosition();
    for (const PhysWaterPool& pool : *m_pWaterPools) {
        const float fTop = pool.centre.z + pool.halfSize.z;
        const bool bInBox = std::fabs(p[0] - pool.centre.x) <= pool.halfSize.x &&
                            std::fabs(p[1] - pool.centre.y) <= pool.halfSize.y;
        m_bInWater = bInBox && p[2] <= fTop + 17.1f;
        if (m_bInWater) {
            m_bFalling = m_bSliding = 0;
            // Stores the damage rather than adding it, so the repeated water checks within one
            // tick don't pile up.
            if (pool.bLava)
                SetDamage(LAVA_DAMAGE);
        }
        // The remembered swimming raises the limit by 0.65, so the state doesn't flicker at the
        // surface. With a top at 100 a swimmer starts at 106 and stops above 106.65, while one who
        // can't swim goes under at 100.9.
        const float fSwimHeight = static_cast<float>(m_bWalk) * 0.18f + static_cast<float>(m_bRememberedSwimming) * 0.65f -
                                  (bLow ? 5.1f : 0.0f) + fTop + 6.0f;
        if (bInBox && p[2] <= fSwimHeight) {
            m_bSwimming = !bLow && !m_bWalk;
            m_bFalling = m_bSliding = 0;
            EndJump();
            m_bDeepWater = !m_bSwimming;
            // The lift is proportional to the distance from a resting height 4.5 above the top,
            // and turns downward above it. With buoyancy 500, being 2.5 too low gives about 0.14.
            out.z = m_bSwimming ? (fTop + 6.0f - 1.5f - static_cast<float>(p[2])) * (pool.fBuoyancy * 0.0011111111f) * 0.1f
                                : -2.0f;
        } else {
            m_bSwimming = m_bDeepWater = 0;
        }
        m_bRememberedSwimming = m_bSwimming;
        // Stops at the pool he swims in, or the next pool in the list would clear the flags again.
        if (m_bSwimming && m_bInWater)
            break;
    }
    return out;
}

// ---- moves ----

int CPhysicsCharacterHero::MoveController()
{
    if (m_pController) {
        CPhysicsLockScope lock;
        // The main world may have been made again since the last move.
        m_pController->SetScene(GetMainPhysicsScene());
        const float afMove[3] = {m_displacement.x, m_displacement.y, m_displacement.z};
        m_nCollisionFlags = m_pController->Move(afMove, CONTROLLER_MIN_DISTANCE);
    }
    // Cleared before the landing checks, so a hard landing found below stays visible to the game
    // and to the next Move, where it blocks a jump.
    if (m_bHardLanding)
        m_bHardLanding = 0;
    CheckJumpLanding();
    return CheckFallLanding();
}

int CPhysicsCharacterHero::Move(const c_VECTOR& displacement, int bTarget, int bSlow, float x, float y)
{
    m_displacement = {displacement.x, displacement.y, displacement.z, 0};
    const c_VECTOR input = {displacement.x, displacement.y, 0, 0};
    UpdateSlopeState();
    ComputeSlopeFactor();
    // Only the water flags matter here and the lift is dropped. They must be set before the speed
    // is scaled and a fall is considered.
    GetWaterAdjust();
    if (bTarget)
        ScaleBySteering(bSlow, x, y);
    else
        ScaleByWalkSpeed();
    CheckStartFall();
    StartJump(JUMP_SPEED);
    ApplySlopeResistance(input);
    ApplySliding();
    ApplyFall();
    ApplyJump();
    ApplyGroundStick();
    ApplyLandingKick();
    ApplyCharacterPushes();
    // Counts ordinary steps only; slow, airborne and landing moves stay out.
    if (!m_bJumping && !m_bLandingKick && !bSlow && !m_bHardLanding && !m_bFalling)
        m_statistics.fWalked += Length2(m_displacement.x, m_displacement.y);
    return MoveController();
}

int CPhysicsCharacterHero::MoveBy(const c_VECTOR& displacement)
{
    const c_VECTOR lift = ComputeWaterAdjust();
    // The wished z is ignored: only the water lifts or sinks a swimmer.
    m_displacement = {displacement.x + lift.x, displacement.y + lift.y, lift.z, 0};
    Scale(m_displacement, 0.099999994f);
    // Without the pace the strokes tire the hero: every third one takes off run-up, more after twelve.
    if (m_bPreviousPace && !m_bPace)
        m_nStrokes = 0;
    m_bPreviousPace = m_bPace;
    if (!m_bPace && ++m_nStrokes % 3 == 0)
        ReduceRunUp(m_nStrokes <= 12 ? 2 : 3);
    // Level 1 multiplies by 2.85 and level 10 by 6.
    if (m_nSwimLevel > 0)
        Scale(m_displacement, static_cast<float>(m_nSwimLevel) * 0.1f * 3.5f + 2.5f);
    // With a width of 5120 the drift works strictly between 40 and 5079 on both axes.
    const float fEdge = LevelWidth() - DRIFT_EDGE - 1;
    if (m_current.x > DRIFT_EDGE && m_current.x < fEdge && m_current.y > DRIFT_EDGE && m_current.y < fEdge) {
        m_displacement.x += DRIFT_FACTOR * m_fDriftStrength * std::cos(m_fDriftAngle);
        m_displacement.y += DRIFT_FACTOR * m_fDriftStrength * std::sin(m_fDriftAngle);
    }
    m_statistics.fSwum += Length2(m_displacement.x, m_displacement.y);
    return MoveController();
}
