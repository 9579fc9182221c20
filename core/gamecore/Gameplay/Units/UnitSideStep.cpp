// Side steps: a unit on foot steps forward, back or to either side by playing the step animation of that
// quarter, and the animation carries it over the ground through its movement controller, which moves it
// only where it fits.
#include <algorithm>
#include <cstdlib>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/DirectionGeometry.h"

namespace {

// The step animation of each quarter of the facing (forward, right, back, left), and the stride whose
// length it covers, at 128 per cent.
constexpr int SIDE_STEP_ANIMATIONS[4] = {ANIM_STEP_FORWARD, ANIM_STEP_RIGHT, ANIM_STEP_BACK, ANIM_STEP_LEFT};
constexpr int SIDE_STEP_STRIDES[4] = {0, 1, 0, 1};
constexpr int SIDE_STEP_STRIDE_PERCENT = 128;
// Shifts are computed in 1/4096 of a world unit; the carries keep the low 8 bits of the remainders.
constexpr int32_t SHIFT_UNIT = 4096;

} // namespace

int ChooseSideStepQuarter(uint8_t nFacing, uint8_t nWanted)
{
    int nBest = 0, nBestDelta = 256;
    for (int i = 0; i < 4; ++i) {
        const int nDelta = std::abs(static_cast<int8_t>(static_cast<uint8_t>(i * 64 + nFacing - nWanted)));
        if (nDelta < nBestDelta) {
            nBest = i;
            nBestDelta = nDelta;
        }
    }
    return nBest;
}

bool CanSideStep(const CUnit& unit)
{
    return !unit.GetMount() && !unit.IsSneaking() && !ForbidsMovement(unit) &&
           HasCombatAnimation(unit, SIDE_STEP_ANIMATIONS[2]);
}

void CUnit::StartSideStep(int nQuarter)
{
    if (GetMount() || IsSneaking() || ForbidsMovement(*this))
        return;
    const uint8_t nWanted = static_cast<uint8_t>(GetYaw() + 64 * nQuarter);
    const int i = ChooseSideStepQuarter(GetYaw(), nWanted);
    const int nAnim = SIDE_STEP_ANIMATIONS[i];
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, nAnim, markers))
        return;
    // Facing so that the step animation of quarter i moves the unit toward the wanted direction.
    SetHeading(static_cast<uint8_t>(nWanted - 64 * i));
    const int32_t nDistance = GetStrideLength(*this, SIDE_STEP_STRIDES[i]) * SIDE_STEP_STRIDE_PERCENT / 100;
    const int nFrames = std::max(1, std::abs(markers.nLast - markers.nFirst));
    int32_t dx = 0, dy = 0;
    DirectionToVector(nWanted, std::max(1, nDistance / nFrames), dx, dy);
    const CSPoint3D& at = GetPosition();
    if (!IsPlaceFreeForUnit(*this, at.x + dx, at.y + dy, at.z, 0, nullptr, 0))
        return;
    PlayBodyAnimation(nAnim, markers.nFirst, markers.nLast);
    ClearMarkers();
    InitAnimationShift(nWanted, nDistance, false, 0, nFrames);
    SetActionState(ACTION_STATE_SIDE_STEP);
}

void CUnit::UpdateSideStep()
{
    if (!IsParalysedOrAsleep())
        ApplyAnimationShift(nullptr, 0);
    if (StepAnimation() && GetActionState() == ACTION_STATE_SIDE_STEP)
        return;
    FinishSpecialAction();
    ResumeLockedFacing();
}

void CUnit::InitAnimationShift(uint8_t nDirection, int32_t nDistance, bool bConstantSpeed, int nFirst, int nLast)
{
    m_shift.nDirection = nDirection;
    m_shift.nRelative = static_cast<uint8_t>(nDirection - GetYaw());
    m_shift.nDistance = ForbidsMovement(*this) ? 0 : static_cast<int16_t>(std::clamp(nDistance, -32768, 32767));
    m_shift.nFirst = static_cast<int16_t>(nFirst);
    m_shift.nLast = static_cast<int16_t>(nLast);
    m_shift.nCarryX = m_shift.nCarryY = 0;
    SetFlags(bConstantSpeed ? (GetFlags() | UNIT_FLAG_SHIFT_CONSTANT) : (GetFlags() & ~UNIT_FLAG_SHIFT_CONSTANT));
}

int CUnit::ApplyAnimationShift(const CUnitBase* pSelf, int nExtraRadius)
{
    if (m_shift.nDistance == 0)
        return 0;
    const int nFrame = GetAnimFrame();
    if (HasFlag(UNIT_FLAG_ANIM_PENDING) || nFrame < m_shift.nFirst || nFrame > m_shift.nLast)
        return 1;
    const int64_t g = std::max(m_shift.nLast - m_shift.nFirst, 1);
    const int64_t m = std::abs(m_shift.nDistance);
    // At constant speed every frame moves as far; otherwise the speed falls linearly to 0.
    const int64_t nLength = HasFlag(UNIT_FLAG_SHIFT_CONSTANT) ? m * SHIFT_UNIT / g
                                                   : (m * 2 * SHIFT_UNIT / g) * (m_shift.nFirst + g - nFrame) / g;
    int32_t vx = 0, vy = 0;
    DirectionToVector(m_shift.nDirection, static_cast<int32_t>(std::max<int64_t>(nLength, 1)), vx, vy);
    const int32_t x = vx + m_shift.nCarryX, y = vy + m_shift.nCarryY;
    const int32_t dx = x / SHIFT_UNIT, dy = y / SHIFT_UNIT;
    m_shift.nCarryX = static_cast<uint8_t>(x - dx * SHIFT_UNIT);
    m_shift.nCarryY = static_cast<uint8_t>(y - dy * SHIFT_UNIT);
    CUnitMove* pCtrl = GetChainMoveCtrl();
    if (!pCtrl || !pCtrl->ShiftBy(dx, dy, pSelf, nExtraRadius))
        return 0;
    SetFlags(GetFlags() | UNIT_FLAG_MOVED);
    return 1;
}
