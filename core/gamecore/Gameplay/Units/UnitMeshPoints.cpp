// Mesh points of units: where a rider sits on its mount (the mount's seat, lowered by half the rider's
// hips height) and where effects aim at a unit's seat.
#include <algorithm>

#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"

namespace {

// Height above a unit's feet that stands for a seat its model does not mark.
constexpr int32_t SEAT_HEIGHT_WITHOUT_POINT = 64;

// The seat of the object's model placed at the position with the bytes (see GetMeshPointPositionAt).
CSPoint3D SeatAt(const CStoreable& object, const CSPoint3D& position, const uint8_t (&anDir)[3], int32_t nHeightAdd,
                 bool bFull)
{
    CSPoint3D out = position;
    const CGameMeshParams* pParams = object.GetFootprintParams();
    int32_t anPoint[3];
    if (!pParams || !GetSlotPosition(*pParams, MESH_POINT_SEAT, 0, anPoint)) {
        out.z += nHeightAdd + SEAT_HEIGHT_WITHOUT_POINT;
        return out;
    }
    anPoint[2] += nHeightAdd;
    BuildDirectionMatrix(anDir[2], anDir[1], anPoint[0], anPoint[1], anPoint[2], anDir[0]);
    if (bFull) {
        out.x += anPoint[0];
        out.y += anPoint[1];
    }
    out.z += anPoint[2];
    if (const CWorld* pLevel = object.GetLevel()) {
        out.x = std::clamp(out.x, 0, std::max(0, pLevel->GetWidth() * 256 - 1));
        out.y = std::clamp(out.y, 0, std::max(0, pLevel->GetHeight() * 256 - 1));
    }
    return out;
}

} // namespace

void GetMeshPointPositionAt(const CSPoint3D& position, const uint8_t (&anDir)[3], const CUnitBase& unit,
                            CSPoint3D& out, uint8_t& nHeading, int32_t nHeightAdd)
{
    out = SeatAt(unit, position, anDir, nHeightAdd, true);
    nHeading = anDir[0];
}

int32_t GetSeatHeightAdd(const CStoreable& rider)
{
    const CGameMeshParams* pParams = rider.GetFootprintParams();
    int32_t anPoint[3];
    return pParams && GetSlotPosition(*pParams, MESH_POINT_HIPS, 0, anPoint) ? -(anPoint[2] / 2) : 0;
}

void GetObjectMeshPointPosition(const CStoreable& object, const CUnitBase* pUnit, const CSPoint3D& position,
                                const uint8_t (&anDir)[3], CSPoint3D& out, uint8_t& nHeading)
{
    if (!pUnit) {
        out = object.GetPosition();
        nHeading = object.GetYaw();
        return;
    }
    GetMeshPointPositionAt(position, anDir, *pUnit, out, nHeading, GetSeatHeightAdd(object));
}

void CUnitBase::GetMeshPointPosition(CSPoint3D& out, uint8_t& nHeading, int32_t nHeightAdd, bool bFull) const
{
    out = SeatAt(*this, GetPosition(), GetDirection(), nHeightAdd, bFull);
    nHeading = GetYaw();
}

void CUnitBase::GetAttachPointPosition(const CUnitBase* pTarget, CSPoint3D& out, uint8_t& nHeading, bool bFull,
                                       bool bSeat) const
{
    if (!pTarget) {
        out = GetPosition();
        nHeading = GetYaw();
        return;
    }
    pTarget->GetMeshPointPosition(out, nHeading, bSeat ? GetSeatHeightAdd(*this) : 0, bFull);
}
