/*
 * Rolls a round passive object over the terrain under gravity, friction and pushes, and kills
 * living objects it touches. A launch or collision sets STONE_ROLLING and a starting velocity;
 * UpdateTurn then calls Roll, which steps the velocity by the slope and moves and turns the mesh,
 * and after it HitObjects. Velocities are 1/100 units per second and fine positions 1/100 units,
 * so one turn moves velocity / 30. Angles are bytes, 256 to the circle. Rolling ends in Stop, at
 * the level border or after several slow turns. SetOnGround, PlaceAt and StartRolling take y
 * before x.
 */
#include "gamecore/Gameplay/RollingStone.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshHelpers.h"
#include "gamecore/Session/Session.h"

namespace {

// Gravity in 1/100 units per second squared (9.81 m/s² at 64 units a metre), turns per second.
constexpr int32_t GRAVITY = 62784;
constexpr int TURNS_PER_SECOND = 30;
// Units to each side at which the ground is sampled for the slope that drives the stone;
// CentreOnSlope samples wider, at 16.
constexpr int SLOPE_SPAN = 6;
// In velocity units, so 1 unit a second; Roll counts turns below it on both axes.
constexpr int SLOW_SPEED = 100;
// The count must exceed this, so the fourth slow turn in a row stops the stone.
constexpr int SLOW_TURNS_TO_STOP = 3;
// 6 units a second. It caps a launch down the slope only; pushes by direction are not cut.
constexpr int LAUNCH_SPEED_LIMIT = 600;
// Width in units of the outer strip of the level that a stone may not enter. In a level 1024 units
// wide, x stays within 256 to 767.
constexpr int BORDER = 256;
constexpr int MIN_SIZE = 16;
// The stone's squares lie within its size less this margin of its centre.
constexpr int SQUARE_MARGIN = 16;
// A stored square: column, row and 0, 4 bytes each.
constexpr int SQUARE_STORED_BYTES = 12;
// One unit a turn. A resting stone hit by another starts only if the other's velocity on x or y
// was above this.
constexpr int COLLIDE_START_SPEED = 3000;
// Params word of the dust effect that follows a rolling stone.
constexpr int STONE_WORD_EFFECT = 18;
// Speeds in units a turn (velocity / 3000) from which rolling sounds 1 to 4 loop.
constexpr int ROLL_SOUND_SPEEDS[] = {4, 12, 20, 32};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// The signed angle of a rise dh over a run d, as a signed byte.
int SlopeAngle(int dh, int d)
{
    // The cast turns the upper half of the circle into negative angles: a rise equal to the run
    // gives 32, the same fall gives -32.
    return static_cast<int8_t>(GetAngleOfSlope(d, dh));
}

// The velocity component after one turn on a slope byte s: gravity, the steep-climb brake, rolling
// friction.
int32_t StepVelocity(int32_t v, int s)
{
    const auto nSlope = static_cast<uint8_t>(s);
    // Positive s means the ground falls towards the positive axis, so gravity adds to v. At s = 32
    // (45 degrees) a is about 44394, or 1479 a turn.
    const int32_t a = FixedMul(GRAVITY, SinTable256(nSlope));
    v += a / TURNS_PER_SECOND;
    // Only a climb steeper than 45 degrees is braked. The sign test uses v after gravity, so a
    // stone that gravity has already turned downhill is left alone. At |s| = 48 the tangent is 1
    // and k is 1000, which adds ten times the turn's gravity.
    if (std::abs(s) > 32 && Sign(s) != Sign(v) && v != 0) {
        const int32_t k = static_cast<int32_t>(1000LL * TanTable256(static_cast<uint8_t>((2 * std::abs(s) - 64) & 255)) / 65536);
        v += static_cast<int32_t>(static_cast<int64_t>(a) * k / TURNS_PER_SECOND / 100);
        // Against a steep slope the stone stops; it never turns round in one step.
        v = s < 1 ? std::max(v, 0) : std::min(v, 0);
    }
    // Friction is 13/100 of the pressure on the ground, 272 a turn on the flat, and is cut at zero
    // so that it never reverses the motion. From rest, s = 5 gains about 256 and loses 270, so the
    // stone stays; s = 6 gains 307 against 269 and it moves.
    const int32_t f = FixedMul(GRAVITY, CosTable256(nSlope)) * 13 / 3000;
    if (v > 0)
        v = std::max(0, v - f);
    else if (v < 0)
        v = std::min(0, v + f);
    return v;
}

} // namespace

REGISTER_STOREABLE_CLASS(CRollingStone, CLASS_ID_ROLLING_STONE);

unsigned CRollingStone::GetClassId() const
{
    return CLASS_ID_ROLLING_STONE;
}

// The order and widths here are the stored format and must match Load field by field.
void CRollingStone::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    archive.WriteI32(m_nVelX);
    archive.WriteI32(m_nVelY);
    archive.WriteI32(m_nFineX);
    archive.WriteI32(m_nFineY);
    archive.WriteU8(m_nHeading);
    archive.WriteI32(m_nRoll);
    archive.WriteU8(m_nHeadingOffset);
    archive.WriteI32(m_nRollSign);
    archive.WriteI32(m_nSlowTurns);
    // The occupied squares as a sorted array of points (column, row, 0).
    archive.WriteI32(m_arrSquares.GetSize());
    // Fills the place of the grow-by value, which Load reads and discards.
    archive.WriteI32(0);
    for (int i = 0; i < m_arrSquares.GetSize(); ++i)
        WritePoint3D(archive, {m_arrSquares[i].nColumn, m_arrSquares[i].nRow, 0});
    archive.WriteObjectRef(m_pEffect.Get());
}

void CRollingStone::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    archive.ReadI32(m_nVelX);
    archive.ReadI32(m_nVelY);
    archive.ReadI32(m_nFineX);
    archive.ReadI32(m_nFineY);
    archive.ReadU8(m_nHeading);
    archive.ReadI32(m_nRoll);
    archive.ReadU8(m_nHeadingOffset);
    archive.ReadI32(m_nRollSign);
    archive.ReadI32(m_nSlowTurns);
    int32_t nSquares = 0;
    int32_t nGrowBy = 0;
    archive.ReadI32(nSquares);
    archive.ReadI32(nGrowBy);
    m_arrSquares.RemoveAll();
    // The count comes from the archive, so it is checked against the stored size of a square
    // before the loop uses it. A failure here or in the loop marks the archive failed and returns
    // with the effect reference untouched.
    if (nSquares != 0 && !CheckStoredCount(archive, nSquares, SQUARE_STORED_BYTES, SQUARE_STORED_BYTES, "stone squares")) {
        archive.MarkFailed();
        return;
    }
    for (int i = 0; i < nSquares; ++i) {
        CSPoint3D square;
        if (!ReadPoint3D(archive, square)) {
            archive.MarkFailed();
            return;
        }
        m_arrSquares.Add({square.x, square.y});
    }
    // Drops the reference held before the load, so that the loaded effect replaces it.
    m_pEffect.Release();
    LoadElement(archive, m_pEffect);
}

void CRollingStone::ReleaseEntity(int nMode)
{
    CPassive::ReleaseEntity(nMode);
    m_pEffect.Release();
}

void CRollingStone::OnLevelRemoved(CWorld* pLevel)
{
    CPassive::OnLevelRemoved(pLevel);
    // An effect in another level is kept; one in the removed level must not be referred to any
    // longer.
    if (m_pEffect && m_pEffect->GetLevel() == pLevel)
        m_pEffect.Release();
}

// Takes the effect out of the level together with the stone, where StopEffects only lets it go.
// This comes before the base call, and an effect already unlinked is just released.
void CRollingStone::RemoveFromLevel(int bFull)
{
    if (m_pEffect && m_pEffect->HasFlag(OBJECT_FLAG_LINKED))
        m_pEffect->RemoveFromLevel(1);
    m_pEffect.Release();
    CPassive::RemoveFromLevel(bFull);
}

void CRollingStone::StartEffects()
{
    // Lets go of an earlier effect first, so the stone never follows more than one.
    StopEffects();
    m_pEffect.Share(SpawnEffectAt(GetParamsWord(STONE_WORD_EFFECT), GetLevel(), GetPosition(), GetYaw(),
                                  GetShownCountdown() != 0));
}

void CRollingStone::StopEffects()
{
    if (m_pEffect) {
        // The effect stays in the level with the let-go flag set; after the release MoveEffect no
        // longer carries it along.
        m_pEffect->SetFlags(m_pEffect->GetFlags() | DYNAMIC_FLAG_LET_GO);
        m_pEffect.Release();
    }
    // Slot 0 sounds once as the end of a rolling loop, so a stone that was rolling silently also
    // stops silently.
    if (GetSoundPackState().HasLoopingSound()) {
        StopContinuousSounds();
        PlaySoundSlot(0, false);
    }
}

void CRollingStone::MoveEffect()
{
    if (m_pEffect && m_pEffect->HasFlag(OBJECT_FLAG_LINKED))
        m_pEffect->SetPosition(GetPosition(), m_pEffect->GetDirection());
}

// Picks the loop from the speed: a velocity of 36000 is 12 units a turn, which passes the first
// two thresholds and gives slot 2. Below 4 units a turn the loop ends with slot 0.
void CRollingStone::UpdateRollSound()
{
    const int b = GetLength2D(m_nVelX, m_nVelY) / 3000;
    int i = 0;
    while (i < static_cast<int>(std::size(ROLL_SOUND_SPEEDS)) && b >= ROLL_SOUND_SPEEDS[i])
        ++i;
    if (i >= 1) {
        // A loop already playing is left to run; restarting it each turn would break the sound. A
        // slot without a sound still silences the previous loop.
        if (!IsSlotContinuous(i)) {
            StopContinuousSounds();
            if (HasSoundSlot(i))
                PlaySoundSlot(i, true);
        }
    } else if (GetSoundPackState().HasLoopingSound()) {
        StopContinuousSounds();
        PlaySoundSlot(0, false);
    }
}

// Marks or frees the map squares under the stone. The directions are ignored because the footprint
// is a circle. Returns 0 when there is no map to write or the footprint is suppressed, else 1.
int CRollingStone::WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&)[3])
{
    CWorld* pLevel = GetLevel();
    if (IsFootprintSuppressed() || !pLevel || !pLevel->HasOccupancyMap())
        return 0;
    // Frees what was recorded and not what the position would give, since squares that were
    // already taken were not the stone's to free.
    if (!bSet) {
        FreeRecordedSquares(*pLevel, m_arrSquares);
        return 1;
    }
    // b is the reach in units and c the squares of 32 units to scan on each side: size 80 gives b
    // = 64 and c = 3, so at most 7 by 7 squares, clipped to the map.
    const int b = GetSize() - SQUARE_MARGIN;
    const int c = (b >> 5) + 1;
    const int nLastColumn = pLevel->GetSquareCountX() - 1, nLastRow = pLevel->GetSquareCountY() - 1;
    std::vector<SFootprintSquare> arrCandidates;
    for (int nRow = std::max(0, (position.y >> 5) - c); nRow <= std::min((position.y >> 5) + c, nLastRow); ++nRow) {
        for (int nColumn = std::max(0, (position.x >> 5) - c); nColumn <= std::min((position.x >> 5) + c, nLastColumn);
             ++nColumn) {
            // A square counts by its centre, hence the added 16.
            if (ApproxLength2D(std::abs(nColumn * 32 + 16 - position.x), std::abs(nRow * 32 + 16 - position.y)) <= b)
                arrCandidates.push_back({nColumn, nRow});
        }
    }
    OccupyFreeSquares(*pLevel, arrCandidates, m_arrSquares);
    return 1;
}

int CRollingStone::GetSize() const
{
    // The mesh height serves as the radius in collisions and rolling. The minimum keeps the reach
    // in WriteFootprint from going negative.
    return std::max(MIN_SIZE, GetMeshHeight());
}

void CRollingStone::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                                 int nFlag)
{
    CPassive::PlaceInLevel(pLevel, position, anDir, a, b, nFlag);
    // Word 18 is the dust that follows a rolling stone, not a follower attached to a resting one.
    DropDynamic();
    m_nFineX = position.x * 100;
    m_nFineY = position.y * 100;
    m_nHeadingOffset = 0;
    m_nHeading = 0;
    m_nRoll = 0;
    // With a set and b clear the stone keeps the given position; in the other cases it is settled
    // on the ground.
    if (!(a && !b))
        SetOnGround(position.y, position.x);
}

// Moves the stone to a point and resets its turning. The fine position must be set before
// SetOnGround, which takes the slope from it. Without a level only the fields change.
void CRollingStone::PlaceAt(int y, int x)
{
    m_nFineX = x * 100;
    m_nFineY = y * 100;
    m_nHeadingOffset = 0;
    m_nHeading = 0;
    m_nRoll = 0;
    SetOnGround(y, x);
}

void CRollingStone::GetSlope(int d, int& sx, int& sy) const
{
    const CWorld* pLevel = GetLevel();
    const int x = m_nFineX / 100, y = m_nFineY / 100;
    int bWater = 0;
    auto h = [&](int px, int py) { return static_cast<int>(pLevel->GetSurfaceHeight(px, py, bWater)); };
    const int nLastX = pLevel->GetWidth() * 256 - 1, nLastY = pLevel->GetHeight() * 256 - 1;
    const int h0 = h(x, y);
    // Averages the slope on both sides. Heights 12, 6 and 0 at x - 6, x and x + 6 give 32 on each
    // side, so sx = 32 and the stone is driven towards greater x. Samples are clamped to the level
    // while the run stays d.
    sx = (SlopeAngle(h(std::max(0, x - d), y) - h0, d) + SlopeAngle(h0 - h(std::min(nLastX, x + d), y), d)) / 2;
    sy = (SlopeAngle(h(x, std::max(0, y - d)) - h0, d) + SlopeAngle(h0 - h(x, std::min(nLastY, y + d)), d)) / 2;
}

// Gives the stone's centre for a ground point. The height is taken at x, y but the slope at the
// fine position, so callers must have both on the same point.
CSPoint3D CRollingStone::CentreOnSlope(int x, int y, int& sx, int& sy) const
{
    const CWorld* pLevel = GetLevel();
    int bWater = 0;
    const int z = pLevel->GetSurfaceHeight(x, y, bWater);
    GetSlope(16, sx, sy);
    // The centre stands off the ground along the surface's normal: straight up on flat ground, leaning
    // downhill on a slope.
    int32_t ox = 0, oy = 0, oz = GetMeshHeight() - 3;
    BuildDirectionMatrix(static_cast<uint8_t>(sx), static_cast<uint8_t>(-sy), ox, oy, oz, 0);
    return {std::clamp(x + ox, 0, pLevel->GetWidth() * 256 - 1), std::clamp(y + oy, 0, pLevel->GetHeight() * 256 - 1),
            z + oz};
}

void CRollingStone::SetOnGround(int y, int x)
{
    if (!GetLevel())
        return;
    int sx = 0, sy = 0;
    const CSPoint3D point = CentreOnSlope(x, y, sx, sy);
    // At rest the mesh faces along the slope, with its roll sign back at the start value.
    m_nHeading = GetAngleOfSlope(SinTable256(static_cast<uint8_t>(sx)), SinTable256(static_cast<uint8_t>(sy)));
    m_nRollSign = 1;
    const uint8_t anDir[3] = {m_nHeading, 0, 0};
    SetPosition(point, anDir);
    MoveEffect();
}

// Sets a velocity without the dust that Launch spawns; the sound follows from UpdateRollSound in
// the next Roll. A stone already rolling is left as it is.
void CRollingStone::StartRolling(int nVelY, int nVelX)
{
    if (IsRolling())
        return;
    m_nFlags |= STONE_ROLLING;
    m_nSlowTurns = 0;
    m_nVelX = nVelX;
    m_nVelY = nVelY;
}

void CRollingStone::Launch(bool bFromDirection, uint8_t nDirection)
{
    if (bFromDirection) {
        // A push acts like four turns of gravity on a 45 degree slope facing nDirection. For
        // direction 64, tx is 32 and ty 0, so dvx is about 5919, nearly 2 units a turn.
        const auto tx = static_cast<uint8_t>(FixedMul(32, SinTable256(nDirection)));
        const auto ty = static_cast<uint8_t>(FixedMul(32, CosTable256(nDirection)));
        const int32_t dvx = 4 * FixedMul(GRAVITY, SinTable256(tx)) / TURNS_PER_SECOND;
        const int32_t dvy = 4 * FixedMul(GRAVITY, SinTable256(ty)) / TURNS_PER_SECOND;
        // Pushes on a rolling stone add up, and its effect and sound run on.
        if (IsRolling()) {
            m_nVelX += dvx;
            m_nVelY += dvy;
            return;
        }
        m_nFlags |= STONE_ROLLING;
        m_nSlowTurns = 0;
        m_nVelX = dvx;
        m_nVelY = dvy;
        StartEffects();
        UpdateRollSound();
        return;
    }
    if (IsRolling() || !GetLevel())
        return;
    m_nFlags |= STONE_ROLLING;
    m_nSlowTurns = 0;
    int sx = 0, sy = 0;
    // On flat ground both velocities come out zero; the stone still counts as rolling until Roll
    // stops it after four slow turns.
    GetSlope(SLOPE_SPAN, sx, sy);
    m_nVelX = 4 * FixedMul(GRAVITY, SinTable256(static_cast<uint8_t>(sx))) / TURNS_PER_SECOND;
    m_nVelY = 4 * FixedMul(GRAVITY, SinTable256(static_cast<uint8_t>(sy))) / TURNS_PER_SECOND;
    const int nLength = GetLength2D(m_nVelX, m_nVelY);
    // Scales both axes alike to keep the direction: (3000, 4000) has length 5000 and becomes (360,
    // 480).
    if (nLength > LAUNCH_SPEED_LIMIT) {
        m_nVelX = static_cast<int32_t>(static_cast<int64_t>(m_nVelX) * LAUNCH_SPEED_LIMIT / nLength);
        m_nVelY = static_cast<int32_t>(static_cast<int64_t>(m_nVelY) * LAUNCH_SPEED_LIMIT / nLength);
    }
    StartEffects();
    UpdateRollSound();
}

int CRollingStone::OnHit(CStoreable* pMissile, CStoreable*, int, int, int, int nKind, int)
{
    // A hit without a missile object gives no direction and does not move the stone.
    if (pMissile)
        Launch(true, PushDirection(*pMissile, nKind));
    return 0;
}

uint8_t CRollingStone::PushDirection(const CStoreable& missile, int nHitKind) const
{
    const CSPoint3D& p = GetPosition();
    // The class test must come before the cast below; an object of another class gives the
    // direction by its position alone.
    if (!IsClassIdOf(missile.GetClassId(), CLASS_ID_MISSILE))
        return GetAngleFromTo(p.x, p.y, missile.GetPosition().x, missile.GetPosition().y);
    const auto& flying = static_cast<const CMissile&>(missile);
    // A strike at once pushes away from its shooter; a flying shot along its flight; anything else
    // away from where the missile stands.
    const CStoreable* pShooter = flying.GetShooter();
    // An instant strike without a shooter goes on to the tests below.
    if (flying.GetMissileParams().m_nLaunchMode == MISSILE_LAUNCH_INSTANT && pShooter)
        return GetAngleFromTo(p.x, p.y, pShooter->GetPosition().x, pShooter->GetPosition().y);
    const int8_t nFlight = flying.GetFlightKind();
    if ((nFlight == MISSILE_FLIGHT_STRAIGHT || nFlight == MISSILE_FLIGHT_ARC || nFlight == MISSILE_FLIGHT_ATTACHED) &&
        nHitKind != 0)
        return flying.GetYaw();
    return GetAngleFromTo(p.x, p.y, missile.GetPosition().x, missile.GetPosition().y);
}

// The velocity is left standing; StartRolling and Launch set it anew.
void CRollingStone::Stop()
{
    m_nFlags &= ~STONE_ROLLING;
    StopEffects();
}

void CRollingStone::Roll()
{
    int sx = 0, sy = 0;
    GetSlope(SLOPE_SPAN, sx, sy);
    const int32_t vx = StepVelocity(m_nVelX, sx);
    const int32_t vy = StepVelocity(m_nVelY, sy);
    const int dx = vx / TURNS_PER_SECOND, dy = vy / TURNS_PER_SECOND;
    const int nX = (m_nFineX + dx) / 100, nY = (m_nFineY + dy) / 100;
    const CWorld& level = *GetLevel();
    // Tested before anything is stored, so at the border the stone stops where it was, with its
    // old fine position.
    if (nX <= BORDER - 1 || nY <= BORDER - 1 || nX >= level.GetWidth() * 256 - BORDER ||
        nY >= level.GetHeight() * 256 - BORDER) {
        Stop();
        return;
    }
    // Slow means under the limit before and after the step, not speeding up and not changing sign.
    // A stone about to roll back downhill is therefore not stopped at its turning point.
    const bool bSlowX = std::abs(vx) < SLOW_SPEED && std::abs(m_nVelX) < SLOW_SPEED && std::abs(m_nVelX) >= std::abs(vx) &&
                        Sign(vx) == Sign(m_nVelX);
    const bool bSlowY = std::abs(vy) < SLOW_SPEED && std::abs(m_nVelY) < SLOW_SPEED && std::abs(m_nVelY) >= std::abs(vy) &&
                        Sign(vy) == Sign(m_nVelY);
    bool bStop = false;
    if (bSlowX && bSlowY)
        bStop = ++m_nSlowTurns > SLOW_TURNS_TO_STOP;
    else
        m_nSlowTurns = 0;
    // The fine position must be advanced before MoveStep, which reads the ground there. It keeps
    // the hundredths that whole units would lose at low speed.
    m_nFineX += dx;
    m_nFineY += dy;
    m_nVelX = vx;
    m_nVelY = vy;
    MoveStep(dx, dy);
    UpdateRollSound();
    // Stops only after the last step is carried out.
    if (bStop)
        Stop();
}

void CRollingStone::MoveStep(int dx, int dy)
{
    int sx = 0, sy = 0;
    const CSPoint3D point = CentreOnSlope(m_nFineX / 100, m_nFineY / 100, sx, sy);
    // At one unit a turn or less the direction is too coarse, so the heading stays.
    if (std::abs(dx) > 100 || std::abs(dy) > 100) {
        const uint8_t l = GetAngleOfSlope(dx, dy);
        // A reversal does not spin the mesh round: past 135 degrees the offset moves half a circle
        // and the roll sign flips, so the stone rolls backwards. With heading and offset 0 and
        // motion at 128, both offset and sign change and the heading comes out 0 again.
        if (std::abs(static_cast<int8_t>(static_cast<uint8_t>(m_nHeadingOffset + l - m_nHeading))) > 96) {
            m_nRollSign = -m_nRollSign;
            m_nHeadingOffset = static_cast<uint8_t>(m_nHeadingOffset - 128);
        }
        m_nHeading = static_cast<uint8_t>(l + m_nHeadingOffset);
    }
    // Rolling without slipping: distance over radius, times 128 / pi for byte angles, kept in
    // 1/100 steps. One unit (length 100) at size 40 gives 101, about one step of 256.
    m_nRoll += static_cast<int32_t>(static_cast<int64_t>(GetLength2D(dx, dy)) * m_nRollSign * -128000 / 3141 /
                                    std::max(GetSize(), 6));
    const uint8_t anDir[3] = {m_nHeading, static_cast<uint8_t>(m_nRoll / 100), 0};
    SetPosition(point, anDir);
    MoveEffect();
}

// Exchanges motion between two stones as if of equal weight. Moving at 6000 straight at a resting
// stone, the impulse is about -6000 along the line of centres; this stone drops to about 0 and the
// other starts at 6000.
void CRollingStone::Collide(CRollingStone& other)
{
    const int32_t nOldX = m_nVelX, nOldY = m_nVelY;
    const int32_t nOtherX = other.IsRolling() ? other.m_nVelX : 0;
    const int32_t nOtherY = other.IsRolling() ? other.m_nVelY : 0;
    const int l = GetLength2D(m_nVelX - nOtherX, m_nVelY - nOtherY);
    const int nx = (GetPosition().x - other.GetPosition().x) * 100;
    const int ny = (GetPosition().y - other.GetPosition().y) * 100;
    const int m = GetLength2D(nx, ny);
    // With both centres on one point there is no line to push along, and the division below would
    // fail.
    if (m == 0)
        return;
    // The impulse: the relative speed times the cosine of the angle between this stone's heading of
    // motion and the line of centres, along that line.
    const auto nDiff = static_cast<uint8_t>(GetAngleOfSlope(m_nVelX, m_nVelY) - GetAngleOfSlope(nx, ny));
    const int64_t nImpulse = static_cast<int64_t>(l) * CosTable256(nDiff) / 65536;
    m_nVelX -= static_cast<int32_t>(nImpulse * nx / m);
    m_nVelY -= static_cast<int32_t>(nImpulse * ny / m);
    // A rolling stone takes this one's old velocity whole, which is why it was saved before the
    // impulse.
    if (other.IsRolling()) {
        other.m_nVelX = nOldX;
        other.m_nVelY = nOldY;
    } else if (std::abs(nOldX) > COLLIDE_START_SPEED || std::abs(nOldY) > COLLIDE_START_SPEED) {
        other.StartRolling(nOldY, nOldX);
    }
    UpdateRollSound();
}

bool CRollingStone::IsHitByRoll(const CStoreable& object, int nReach) const
{
    const CSPoint3D& p = GetPosition();
    // A unit is hit within 3/4 of its radius plus nReach: radius 16 and reach 30 give 42 units.
    // Other objects are tested by their footprint boxes against the full size, without nReach.
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE))
        return ApproxDistance2D(p, object.GetPosition()) <= static_cast<const CUnitBase&>(object).GetRadius() * 3 / 4 + nReach;
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    return FindFootprintBoxAtPoint(p, object, GetSize(), false, false, nDistance, nTop, nIndex, nSide);
}

void CRollingStone::HitObjects()
{
    CWorld* pLevel = GetLevel();
    const int nSize = GetSize();
    const int r = nSize * 3 / 4;
    const CSPoint3D& p = GetPosition();
    // Objects are gathered first and held by reference, so the cells are not walked while hits
    // change them and no object vanishes during the loop.
    std::vector<CRef<CStoreable>> arrNear;
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, p.x, p.y, r), false, [](CStoreable* pObject, void* pContext) {
        auto& arr = *static_cast<std::vector<CRef<CStoreable>>*>(pContext);
        arr.emplace_back();
        arr.back().Share(pObject);
        return true;
    }, &arrNear);
    for (CRef<CStoreable>& object : arrNear) {
        // Tested at its turn, since an earlier hit may have taken the object out of the level.
        if (object.Get() == this || !object->HasFlag(OBJECT_FLAG_LINKED))
            continue;
        const CSPoint3D& q = object->GetPosition();
        if (IsClassIdOf(object->GetClassId(), CLASS_ID_ROLLING_STONE)) {
            auto& other = static_cast<CRollingStone&>(*object);
            if (ApproxDistance3(std::abs(p.x - q.x), std::abs(p.y - q.y), std::abs(p.z - q.z)) <= nSize + other.GetSize())
                Collide(other);
            continue;
        }
        // In a game of kind GAME_KIND_STILL nothing is killed, though stones still collide.
        if (!object->IsAlive(nullptr, 0) || !object->HasFlag(OBJECT_FLAG_ALIVE) || !IsHitByRoll(*object, r) ||
            GetSession().m_nGameKind == GAME_KIND_STILL)
            continue;
        // Contact kills at any speed: the damage equals all remaining hit points, and the stone is
        // passed to Die for both objects.
        object->TakeDamage(object->GetHitPoints());
        object->Die(this, this, 0);
    }
}

int CRollingStone::UpdateTurn()
{
    CStoreable::UpdateTurn();
    // When the passive state update returns 0 the turn ends there with 0, without rolling.
    if ((m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) && UpdatePassiveState() == 0)
        return 0;
    if (IsRolling() && GetLevel()) {
        Roll();
        // Hits are tested at the new position, also in the turn in which Roll has just stopped the
        // stone.
        if (HasFlag(OBJECT_FLAG_LINKED))
            HitObjects();
    }
    return 1;
}

int CRollingStone::UpdateVisual()
{
    return UpdateTurn();
}
