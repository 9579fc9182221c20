#include "platform/physics/PhysicsCharacterController.h"

#include "platform/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SLIDE_BENDS = 4;
constexpr float MOVE_EPSILON = 1e-4f;

float Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

CPhysicsCharacterController::CPhysicsCharacterController(const CPhysicsScene* pScene,
                                                         const SCharacterControllerDesc& desc)
    : m_pScene(pScene), m_desc(desc)
{
    SetPosition(desc.adPosition);
}

void CPhysicsCharacterController::SetPosition(const double adPosition[3])
{
    std::copy(adPosition, adPosition + 3, m_adPosition);
}

uint32_t CPhysicsCharacterController::Move(const float afDisplacement[3], float fMinDistance)
{
    if (Length(afDisplacement) < fMinDistance)
        return 0;
    return MoveOnce(afDisplacement, true);
}

float CPhysicsCharacterController::SweepAdvance(float afPoint[3], const float afMove[3], float afNormal[3],
                                                float* pfContactZ) const
{
    const float fLength = Length(afMove);
    afNormal[0] = afNormal[1] = afNormal[2] = 0;
    if (fLength <= MOVE_EPSILON)
        return 1;
    const float fFraction =
        m_pScene ? m_pScene->SweepCapsuleStatic(afPoint, afMove, m_desc.fRadius, m_desc.fHeight, afNormal) : 1.0f;
    if (pfContactZ)
        *pfContactZ = afPoint[2] + afMove[2] * std::min(fFraction, 1.0f);
    const float fTravel = fFraction >= 1 ? fLength : std::max(0.0f, fFraction * fLength - m_desc.fSkinWidth);
    for (int i = 0; i < 3; ++i)
        afPoint[i] += afMove[i] / fLength * fTravel;
    return fFraction >= 1 ? 1.0f : fTravel / fLength;
}

uint32_t CPhysicsCharacterController::SlideAcross(float afPoint[3], const float afMove[3]) const
{
    uint32_t nFlags = 0;
    float afLeft[3] = {afMove[0], afMove[1], afMove[2]};
    for (int nBend = 0; nBend < SLIDE_BENDS && Length(afLeft) > MOVE_EPSILON; ++nBend) {
        float afNormal[3];
        const float fDone = SweepAdvance(afPoint, afLeft, afNormal);
        if (fDone >= 1)
            break;
        for (float& f : afLeft)
            f *= 1 - fDone;
        // Whatever is met on the way across is slid along in the plane: only the step climbs, so a
        // capsule's round foot does not ride up kerbs higher than the step offset.
        nFlags |= CHARACTER_COLLIDED_SIDES;
        afNormal[2] = 0;
        const float fHorizontal = Length(afNormal);
        if (fHorizontal <= MOVE_EPSILON)
            break;
        for (float& f : afNormal)
            f /= fHorizontal;
        const float fInto = Dot(afLeft, afNormal);
        for (int i = 0; i < 3; ++i)
            afLeft[i] -= afNormal[i] * fInto;
    }
    return nFlags;
}

uint32_t CPhysicsCharacterController::MoveOnce(const float afDisplacement[3], bool bAllowStep)
{
    float afPoint[3] = {float(m_adPosition[0]), float(m_adPosition[1]), float(m_adPosition[2])};
    const float afAcross[3] = {afDisplacement[0], afDisplacement[1], 0};
    const bool bStep = bAllowStep && Length(afAcross) > MOVE_EPSILON;
    uint32_t nFlags = 0;
    float afNormal[3];

    const float fUp = (bStep ? m_desc.fStepOffset : 0.0f) + std::max(0.0f, afDisplacement[2]);
    const float afUp[3] = {0, 0, fUp};
    const float fStartZ = afPoint[2];
    if (SweepAdvance(afPoint, afUp, afNormal) < 1 && afDisplacement[2] > 0)
        nFlags |= CHARACTER_COLLIDED_UP;
    // The rise beyond the move's own upward part is the step, taken back on the way down.
    const float fStepped = std::max(0.0f, afPoint[2] - fStartZ - std::max(0.0f, afDisplacement[2]));

    nFlags |= SlideAcross(afPoint, afAcross);

    const float afDown[3] = {0, 0, -(fStepped + std::max(0.0f, -afDisplacement[2]))};
    float fContactZ = 0;
    if (SweepAdvance(afPoint, afDown, afNormal, &fContactZ) < 1) {
        // Where the foot touched: the lower cap's centre less the radius along the normal. Above the
        // step offset (a kerb edge the round foot rode onto), or on ground too steep, the step is undone.
        const float fFootZ = fContactZ - m_desc.fHeight / 2 - m_desc.fRadius * afNormal[2];
        const float fStandZ = fStartZ - m_desc.fHeight / 2 - m_desc.fRadius - m_desc.fSkinWidth;
        if (bStep && (afNormal[2] < m_desc.fSlopeLimit || fFootZ - fStandZ > m_desc.fStepOffset))
            return MoveOnce(afDisplacement, false);
        nFlags |= CHARACTER_COLLIDED_DOWN;
    }
    for (int i = 0; i < 3; ++i)
        m_adPosition[i] = afPoint[i];
    return nFlags;
}
