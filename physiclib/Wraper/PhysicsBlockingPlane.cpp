/*
 * Holds a wide, flat box in the main physics world at the height a plane record gives.
 * Construction goes through Create, which places the box around the hero's current position;
 * SetState later changes only the box's group, and the destructor releases it. All three touch the
 * box under the physics lock.
 */
#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "platform/physics/PhysicsBody.h"

namespace {

// The plane's box: wide enough for any room, thin, its lower face on the plane at the default offset.
constexpr float PLANE_HALF_SIZE = 128.0f;
constexpr float PLANE_HALF_THICKNESS = 2.0f;
float s_fPlaneZOffset;

bool RegisterBlockingPlaneSettings()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("physX.BPlane.ZOffset", s_fPlaneZOffset, 2.0f, "height of the blocking plane above its floor"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bBlockingPlaneSettingsRegistered = RegisterBlockingPlaneSettings();

int PlaneGroup(int nState)
{
    return nState ? DYNAMIC_ELEMENT_BLOCKING_GROUP : DYNAMIC_ELEMENT_PASSABLE_GROUP;
}

} // namespace

CPhysicsBlockingPlane::CPhysicsBlockingPlane(int nHouseId, const SBlockingPlaneRecord& plane)
    : CPhysicsDynamicElement(PHYSICAL_KIND_BLOCKING_PLANE, nHouseId, 1), m_plane(plane)
{
    Create(NAME, plane);
}

CPhysicsBlockingPlane::~CPhysicsBlockingPlane()
{
    // Released in the body, because members are destroyed only after this lock has gone out of
    // scope.
    CPhysicsLockScope lock;
    ReleaseBox(m_pBox);
}

int CPhysicsBlockingPlane::Create(const char* /*szName*/, const SBlockingPlaneRecord& plane)
{
    // Without a main world an earlier box and record stay as they were.
    if (!GetMainPhysicsWorld())
        return 0;
    CPhysicsLockScope lock;
    m_plane = plane;
    // Over the hero's character; without one (never after start-up) over the origin.
    const CPhysicsCharacter* pHero = CPhysicsCharacterManager::GetInstance().GetHero();
    SPhysicsPose pose;
    pose.t[0] = pHero ? pHero->m_current.x : 0.0f;
    pose.t[1] = pHero ? pHero->m_current.y : 0.0f;
    // With fDistance 10 and the default offset 2 the centre lies at 12 and the box spans 10 to 14.
    pose.t[2] = plane.fDistance + s_fPlaneZOffset;
    const float afHalf[3] = {PLANE_HALF_SIZE, PLANE_HALF_SIZE, PLANE_HALF_THICKNESS};
    ReleaseBox(m_pBox);
    return BuildBox(m_pBox, afHalf, pose, PlaneGroup(m_nState));
}

int CPhysicsBlockingPlane::SetState(int nState)
{
    CPhysicsLockScope lock;
    // Kept so that a later Create rebuilds the box in the same group.
    m_nState = nState;
    SetBoxGroup(m_pBox.get(), PlaneGroup(nState));
    return 1;
}
