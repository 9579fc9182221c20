/*
 * Turns the footprint boxes of gates into door elements of the physics and keeps each door's state
 * in step with its gate. BuildDoors clears the old doors and walks the level's objects; each gate
 * gets one door, found again by its object number, to which its boxes are added. SyncGateDoor runs
 * after each box and later on its own when a gate's flags change.
 */
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "physiclib/Wraper/PhysicLib.h"

namespace {

constexpr int16_t RECORD_Z_ORIGIN = 4096;

// A new door of the gate, or the one it has.
CPhysicsDoor* DoorOfGate(const CGate& gate, int nNewState)
{
    // One gate can have several boxes, and all of them must end up in the same door, so an
    // existing one is reused.
    if (auto* pDoor = dynamic_cast<CPhysicsDoor*>(FindElement(gate.GetObjectNumber())))
        return pDoor;
    auto* pDoor = new CPhysicsDoor(gate.GetObjectNumber(), nNewState);
    AddElement(pDoor);
    return pDoor;
}

void BuildGateDoor(const CGate& gate)
{
    const CGameMeshParams* pParams = gate.GetFootprintParams();
    if (!pParams || gate.GetObjectNumber() <= 0)
        return;
    int nWing = 0;
    for (const SMeshParamsBox& box : pParams->boxes) {
        const SDoorRecord record = DoorRecordOfBox(box);
        if (record.nFlags & DOOR_RECORD_IGNORED)
            continue;
        // The sum wraps as a byte: gate yaw 200 and box direction 100 give 44.
        const uint8_t nDirection = static_cast<uint8_t>(gate.GetYaw() + record.nDirection);
        if (record.nFlags & DOOR_RECORD_WING) {
            CPhysicsDoor* pDoor = DoorOfGate(gate, 1);
            if (!pDoor->HasWingBox(nWing))
                pDoor->CreateWingBox(nWing++, record, nDirection, gate.GetPosition());
            // The state passed at creation is only a start value; the gate's flags decide it here.
            SyncGateDoor(gate);
        }
        if (record.nFlags & DOOR_RECORD_DOORWAY) {
            CPhysicsDoor* pDoor = DoorOfGate(gate, 0);
            if (!pDoor->HasDoorwayBox())
                pDoor->CreateDoorwayBox(record, nDirection, gate.GetPosition());
            SyncGateDoor(gate);
        }
    }
}

} // namespace

SDoorRecord DoorRecordOfBox(const SMeshParamsBox& box)
{
    SDoorRecord record;
    record.nMinX = box.x0;
    record.nMaxX = box.x1;
    record.nMinY = box.y0;
    record.nMaxY = box.y1;
    record.nDirection = box.yaw;
    // A box bottom of -100 is stored as 3996, so parts below the gate's own height stay positive.
    record.nMinZ = static_cast<int16_t>(box.bottom + RECORD_Z_ORIGIN);
    record.nMaxZ = static_cast<int16_t>(box.top + RECORD_Z_ORIGIN);
    record.nFlags = GetBoxKindBits(box) & (DOOR_RECORD_DOORWAY | DOOR_RECORD_WING);
    return record;
}

void BuildDoors(CWorld& level)
{
    CreatePhysicsDynamicElementManager();
    // Held over removal and rebuilding, so the physics does not step with half of the doors.
    CPhysicsLockScope lock;
    RemoveElementsOfKind(PHYSICAL_KIND_DOOR);
    const SCellRange all{0, GetCellColumns(level) - 1, 0, GetCellRows(level) - 1};
    VisitObjectsInCells(level, all, false, [](CStoreable* pObject, void*) {
        if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_GATE))
            BuildGateDoor(*static_cast<const CGate*>(pObject));
        return true;
    }, nullptr);
}

void SyncGateDoor(const CGate& gate)
{
    CreatePhysicsDynamicElementManager();
    CPhysicsDynamicElement* pElement = FindElement(gate.GetObjectNumber());
    // Does nothing for a gate that has no door, or when the number belongs to an element of
    // another kind.
    if (pElement && pElement->GetKind() == PHYSICAL_KIND_DOOR)
        pElement->SetState(DoorStateFromGateFlags(gate.GetFlags(), pElement->GetState()));
}
