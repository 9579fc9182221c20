/*
 * Works out the horizontal push that units, horses and blockers give the hero's displacement,
 * treating each as one circle or a row of them. The ComputePush overrides take centres relative to
 * the hero and pass them to ComputeCirclePush; the default object pushes nothing. The landing
 * countdown is separate and keeps its flag in step with its ticks.
 */
#include "physiclib/Wraper/PhysicsCharacter.h"

#include <cmath>

namespace {

// The hero's own radius against a unit's circles and against a blocker's.
constexpr float UNIT_INNER_RADIUS = 7.0f;
constexpr float BLOCKER_INNER_RADIUS = 4.9f;
constexpr int HORSE_CIRCLES = 3;

void Add(c_VECTOR& sum, const c_VECTOR& v)
{
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

} // namespace

c_VECTOR CPhysicalObject::ComputePush(const double[3], const c_VECTOR&) const
{
    return {};
}

void CPhysicsCharacter::SetLandingTicks(int nTicks)
{
    if (nTicks < 0)
        return;
    m_bLanding = nTicks != 0;
    m_nLandingTicks = nTicks;
}

void CPhysicsCharacter::CountDownLandingTicks(int n)
{
    if (n > 0) {
        // With 5 ticks left, n of 2 leaves 3, while n of 5 or more clears count and flag.
        if (m_nLandingTicks <= n)
            m_bLanding = m_nLandingTicks = 0;
        else
            m_nLandingTicks -= n;
    }
    if (m_nLandingTicks <= 0)
        m_bLanding = m_nLandingTicks = 0;
}

c_VECTOR CPhysicsCharacterNPC::RelativeCentre(const double adHero[3]) const
{
    return {static_cast<float>(m_current.x - adHero[0]), static_cast<float>(m_current.y - adHero[1]), 0, 0};
}

c_VECTOR CPhysicsCharacterNPC::ComputePush(const double adHero[3], const c_VECTOR& displacement) const
{
    return ComputeCirclePush(displacement, RelativeCentre(adHero), UNIT_INNER_RADIUS, m_fRadius);
}

void CPhysicsCharacterHorse::SetDirection(uint8_t nHeading)
{
    m_nHeading = nHeading;
    // A full turn is 256 headings and y is mirrored: heading 64 gives about (0, -1).
    const double a = nHeading * M_PI / 128;
    m_adDirection[0] = std::cos(a);
    m_adDirection[1] = -std::sin(a);
    m_adDirection[2] = 0;
}

c_VECTOR CPhysicsCharacterHorse::PushOfRow(const double adHero[3], const c_VECTOR& displacement, int nCircles,
                                           float fStep, float fInner) const
{
    c_VECTOR sum = {};
    const c_VECTOR centre = RelativeCentre(adHero);
    for (int i = 0; i < nCircles; ++i) {
        // The row starts at the object's own centre and runs one way along m_adDirection;
        // overlapping circles each add their push.
        const c_VECTOR at = {static_cast<float>(centre.x + m_adDirection[0] * fStep * i),
                             static_cast<float>(centre.y + m_adDirection[1] * fStep * i), 0, 0};
        Add(sum, ComputeCirclePush(displacement, at, fInner, m_fRadius));
    }
    return sum;
}

c_VECTOR CPhysicsCharacterHorse::ComputePush(const double adHero[3], const c_VECTOR& displacement) const
{
    return PushOfRow(adHero, displacement, HORSE_CIRCLES, m_fLength * 0.5f, UNIT_INNER_RADIUS);
}

c_VECTOR CPhysicsBlocker::ComputePush(const double adHero[3], const c_VECTOR& displacement) const
{
    if (m_nCircles <= 0)
        return {};
    // Length 8 with 5 circles gives steps of 2; a single circle must not reach the division by
    // zero.
    const float fStep = m_nCircles > 1 ? m_fLength / static_cast<float>(m_nCircles - 1) : 0.0f;
    return PushOfRow(adHero, displacement, m_nCircles, fStep, BLOCKER_INNER_RADIUS);
}

c_VECTOR ComputeCirclePush(const c_VECTOR& a, const c_VECTOR& b, float r1, float r2)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) - r1 > r2)
        return {};
    const float fPlanar = std::sqrt(dx * dx + dy * dy);
    // Coinciding centres give no direction, and dividing by zero would follow.
    if (fPlanar == 0)
        return {};
    // Brings the planar distance up to r1 + r2: radii 7 and 5 with centres 10 apart give k 0.2, a
    // push of 2.
    const float k = (r2 - fPlanar + r1) / fPlanar;
    return {k * dx, k * dy, 0, 0};
}
