#pragma once
// Dynamic elements: static boxes of the main world's scene that the game switches on and off for the
// hero's character controller, which moves against collision group 0 only: a box in group 0 blocks the
// hero, one in group 2 does not. A gate's door blocks either its doorway (closed) or the room of its
// opened wings (open); the ceiling plane of the house the hero is in keeps the hero from jumping through
// the roof. Every element lives in one global list, in creation order, that owns it and is guarded by
// the CPhysicsDynamicElementManager singleton. Positions and sizes are physics units. Main thread; every
// change of the scene happens under the physics lock.
#include "physiclib/Wraper/PhysicsCharacter.h"

#include <cstdint>
#include <memory>

class CPhysicsBody;
struct SPhysicsPose;

constexpr int PHYSICAL_KIND_DOOR = 200;
constexpr int PHYSICAL_KIND_BLOCKING_PLANE = 201;
// The collision groups of a blocking and of a passable box.
constexpr int DYNAMIC_ELEMENT_BLOCKING_GROUP = 0;
constexpr int DYNAMIC_ELEMENT_PASSABLE_GROUP = 2;

class CPhysicsDynamicElement : public CPhysicalObject {
public:
    CPhysicsDynamicElement(int nKind, int nOwnerId, int nState) : CPhysicalObject(nKind, nOwnerId), m_nState(nState) {}
    ~CPhysicsDynamicElement() override;

    void* GetReserved() const { return nullptr; }
    // Switches the element's boxes by the state (1 or 0); 1.
    virtual int SetState(int nState) = 0;
    int GetState() const { return m_nState; }

protected:
    // A static box of the half sizes at the pose in the main world's scene, in the group; callers hold
    // the physics lock. 0 (reported) when the box is not valid or the scene does not take it.
    static int BuildBox(std::unique_ptr<CPhysicsBody>& pBox, const float afHalf[3], const SPhysicsPose& pose,
                               int nGroup);
    // Puts the box (when built) into the group, under the physics lock.
    static void SetBoxGroup(CPhysicsBody* pBox, int nGroup);
    // Takes the box out of the main world's scene and deletes it; nothing is left in a scene.
    static void ReleaseBox(std::unique_ptr<CPhysicsBody>& pBox);

    int m_nState;
};

// One door record of a gate's model: a box in the gate's frame (world units; heights with 4096 at the
// gate's own height), turned by its direction byte on top of the gate's.
struct SDoorRecord {
    int16_t nMinX = 0, nMaxX = 0;
    int16_t nMinY = 0, nMaxY = 0;
    uint8_t nDirection = 0;
    int16_t nMinZ = 0, nMaxZ = 0;
    uint32_t nFlags = 0;
};
constexpr uint32_t DOOR_RECORD_DOORWAY = 0x1;
constexpr uint32_t DOOR_RECORD_WING = 0x2;
constexpr uint32_t DOOR_RECORD_IGNORED = 0x10000;

class CPhysicsDoor : public CPhysicsDynamicElement {
public:
    CPhysicsDoor(int nGateId, int nState);
    ~CPhysicsDoor() override;

    // Builds wing box 0 or 1 from the record's bounds, the direction (gate's plus record's) and the gate's
    // world position. A wing index of 2 or more, or no main world, builds nothing and answers 1; a box
    // that cannot be made is reported and answers 0.
    int CreateWingBox(int nWing, const SDoorRecord& record, uint8_t nDirection, const CSPoint3D& gate);
    // The same for the doorway box, when it is not built yet.
    int CreateDoorwayBox(const SDoorRecord& record, uint8_t nDirection, const CSPoint3D& gate);
    // Open (1): the wings block, the doorway lets through; closed (0) the other way round.
    int SetState(int nState) override;
    bool HasWingBox(int nWing) const { return nWing >= 0 && nWing < 2 && m_apWings[nWing]; }
    bool HasDoorwayBox() const { return m_pDoorway != nullptr; }

private:
    int CreateBox(std::unique_ptr<CPhysicsBody>& pBox, const SDoorRecord& record, uint8_t nDirection,
                  const CSPoint3D& gate, int nGroup);

    std::unique_ptr<CPhysicsBody> m_apWings[2];
    std::unique_ptr<CPhysicsBody> m_pDoorway;
};

// The plane n . p = d of a house's ceiling.
struct SBlockingPlaneRecord {
    float afNormal[3] = {0, 0, 1};
    float fDistance = 0;
};

class CPhysicsBlockingPlane : public CPhysicsDynamicElement {
public:
    static constexpr const char* NAME = "House_Ceil_BlockingPlane";
    // State 1 (blocking); builds the plane's box at once.
    CPhysicsBlockingPlane(int nHouseId, const SBlockingPlaneRecord& plane);
    ~CPhysicsBlockingPlane() override;

    // A thin box over the hero character whose centre stands the "physX.BPlane.ZOffset" console variable
    // above the plane's height (by default its lower face lies on the plane). 0 without a main world or when the box
    // cannot be made (reported).
    int Create(const char* szName, const SBlockingPlaneRecord& plane);
    int SetState(int nState) override;
    const char* GetUserData() const { return NAME; }
    const SBlockingPlaneRecord& GetPlane() const { return m_plane; }
    bool IsBuilt() const { return m_pBox != nullptr; }

private:
    SBlockingPlaneRecord m_plane;
    std::unique_ptr<CPhysicsBody> m_pBox;
};

class CPhysicsDynamicElementManager {
public:
    CPhysicsDynamicElementManager(const CPhysicsDynamicElementManager&) = delete;
    CPhysicsDynamicElementManager& operator=(const CPhysicsDynamicElementManager&) = delete;
    static CPhysicsDynamicElementManager* GetInstance();
    // Deletes every element and the singleton (physics shutdown).
    static void DeleteInstance();

private:
    friend void CreatePhysicsDynamicElementManager();
    CPhysicsDynamicElementManager() = default;
    ~CPhysicsDynamicElementManager();
};

// Makes the manager when there is none.
void CreatePhysicsDynamicElementManager();

// The element list (creation order); elements of an owner id.
int GetDynamicElementCount();
CPhysicsDynamicElement* GetDynamicElement(int nIndex);
void AddElement(CPhysicsDynamicElement* pElement);
CPhysicsDynamicElement* FindElement(int nOwnerId);
int HasElement(int nOwnerId);
int IndexOfElement(int nOwnerId);
// Deletes the owner's element; 0 when there is none.
int RemoveElement(int nOwnerId);
// Deletes every element of the kind, under the physics lock; the count deleted.
int RemoveElementsOfKind(int nKind);
int RemoveBlockingPlanes();
void DeleteAllElements();
// Sets the state of the owner's element; 1 when there is one.
int SetElementState(int nOwnerId, int nState);

// A door's state from its gate's flag word: 1 while the open bit is set, 0 while none of the five motion
// bits is, else the current state.
int DoorStateFromGateFlags(uint32_t nFlags, int nCurrent);
