#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/WorldScale.h"
#include "platform/physics/PhysicsBody.h"

#include <cmath>
#include <numbers>

namespace {

// The record's box turned by the direction byte (256 to a turn) about the gate and moved to it. A turn by
// a takes (x, y) to (x cos a + y sin a, -x sin a + y cos a), as the engine's rotation matrix does.
SPhysicsPose DoorBoxPose(const SDoorRecord& record, uint8_t nDirection, const CSPoint3D& gate)
{
    const float fAngle = static_cast<float>(nDirection) * std::numbers::pi_v<float> / 128.0f;
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float x = (record.nMinX + record.nMaxX) * 0.5f * PHYSICS_PER_WORLD;
    const float y = (record.nMinY + record.nMaxY) * 0.5f * PHYSICS_PER_WORLD;
    // Both the record's heights and the gate's z count from 4096; the box stands on the gate's physics
    // height, not 640 units over it.
    const float z = ((record.nMinZ + record.nMaxZ) * 0.5f - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD;
    SPhysicsPose pose;
    pose.r[0][0] = c;
    pose.r[0][1] = s;
    pose.r[1][0] = -s;
    pose.r[1][1] = c;
    pose.t[0] = static_cast<float>(gate.x) * PHYSICS_PER_WORLD + x * c + y * s;
    pose.t[1] = static_cast<float>(gate.y) * PHYSICS_PER_WORLD - x * s + y * c;
    pose.t[2] = (static_cast<float>(gate.z) - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD + z;
    return pose;
}

int WingGroup(int nState)
{
    return nState ? DYNAMIC_ELEMENT_BLOCKING_GROUP : DYNAMIC_ELEMENT_PASSABLE_GROUP;
}

int DoorwayGroup(int nState)
{
    return nState ? DYNAMIC_ELEMENT_PASSABLE_GROUP : DYNAMIC_ELEMENT_BLOCKING_GROUP;
}

} // namespace

CPhysicsDoor::CPhysicsDoor(int nGateId, int nState) : CPhysicsDynamicElement(PHYSICAL_KIND_DOOR, nGateId, nState) {}

CPhysicsDoor::~CPhysicsDoor()
{
    CPhysicsLockScope lock;
    ReleaseBox(m_pDoorway);
    ReleaseBox(m_apWings[0]);
    ReleaseBox(m_apWings[1]);
}

int CPhysicsDoor::CreateBox(std::unique_ptr<CPhysicsBody>& pBox, const SDoorRecord& record, uint8_t nDirection,
                            const CSPoint3D& gate, int nGroup)
{
    const float afHalf[3] = {std::fabs(float(record.nMaxX - record.nMinX)) * 0.5f * PHYSICS_PER_WORLD,
                             std::fabs(float(record.nMaxY - record.nMinY)) * 0.5f * PHYSICS_PER_WORLD,
                             std::fabs(float(record.nMaxZ - record.nMinZ)) * 0.5f * PHYSICS_PER_WORLD};
    CPhysicsLockScope lock;
    return BuildBox(pBox, afHalf, DoorBoxPose(record, nDirection, gate), nGroup);
}

int CPhysicsDoor::CreateWingBox(int nWing, const SDoorRecord& record, uint8_t nDirection, const CSPoint3D& gate)
{
    if (nWing < 0 || nWing >= 2 || !GetMainPhysicsWorld())
        return 1;
    return CreateBox(m_apWings[nWing], record, nDirection, gate, WingGroup(m_nState));
}

int CPhysicsDoor::CreateDoorwayBox(const SDoorRecord& record, uint8_t nDirection, const CSPoint3D& gate)
{
    if (m_pDoorway || !GetMainPhysicsWorld())
        return 1;
    return CreateBox(m_pDoorway, record, nDirection, gate, DoorwayGroup(m_nState));
}

int CPhysicsDoor::SetState(int nState)
{
    CPhysicsLockScope lock;
    m_nState = nState;
    SetBoxGroup(m_apWings[0].get(), WingGroup(nState));
    SetBoxGroup(m_apWings[1].get(), WingGroup(nState));
    SetBoxGroup(m_pDoorway.get(), DoorwayGroup(nState));
    return 1;
}
