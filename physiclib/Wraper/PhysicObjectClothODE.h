#pragma once
// c_PHYSIC_OBJECT_CLOTH_ODE: cloth in one physics world, over the scene's cloth (platform/physics/
// PhysicsCloth.h says how the cloth parameters become Bullet's). Made by the world's CreateCloth from
// the game's cloth vertex records; Create builds the simulated cloth with the flagged vertices pinned,
// and every step copies its positions and normals, which GetVertices hands out as render records.
//
// A cloth whose creation failed keeps its source lists and ignores every operation from GetVertices on
// (IsSleeping answers 0).
#include "physiclib/Wraper/PhysicEntity.h"

#include <cstdint>
#include <vector>

class c_PHYSIC_WORLD_ODE;
class CPhysicsCloth;

class c_PHYSIC_OBJECT_CLOTH_ODE : public c_PHYSIC_OBJECT_CLOTH {
public:
    // Cloth parameters the game never changes at creation.
    static constexpr float BENDING_STIFFNESS = 0.1f;
    static constexpr float STRETCHING_STIFFNESS = 0.5f;
    static constexpr float DAMPING_COEFFICIENT = 0.1f;
    static constexpr float FRICTION = 0.3f;
    static constexpr float WAKE_COUNTER = 0.4f;
    // Self-collision, gravity and bending; a hardware scene adds its flag.
    static constexpr int DEFAULT_FLAGS = 104;

    // Copies positions and pinned flags out of nVertices cloth vertex records and widens the indices;
    // null or negative counts give empty lists.
    c_PHYSIC_OBJECT_CLOTH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld, const void* pVertices,
                              const uint16_t* pIndices, int nVertices, int nIndices, float fDensity,
                              float fThickness);
    ~c_PHYSIC_OBJECT_CLOTH_ODE() override;

    void Create() override;
    void PostStep() override;
    void DebugDraw() override {}

    void Remove() override;
    void GetVertices(void* pRenderVertices) override;
    void SetAttachments(const void* pClothVertices) override;
    void SetBendingStiffness(float fValue) override;
    void SetDampingCoefficient(float fValue) override;
    void SetFriction(float fValue) override;
    void SetPressure(float fValue) override;
    void SetThickness(float fValue) override;
    void SetFlags(int nFlags) override;
    void SetSleepLinearVelocity(float fValue) override;
    int IsSleeping() override;
    void SetSleeping(int bSleeping) override;
    void SetExternalAcceleration(const c_VECTOR& acceleration) override;
    void SetWindAcceleration(const c_VECTOR& acceleration) override;

    // The simulated cloth, or null.
    CPhysicsCloth* GetCloth() { return m_pCloth; }
    int GetVertexCount() const { return m_nVertices; }
    int GetIndexCount() const { return m_nIndices; }
    // The source lists are kept until the cloth is made.
    bool HasSourceLists() const { return !m_arrPoints.empty(); }
    float GetPressure() const { return m_fPressure; }

private:
    c_PHYSIC_WORLD_ODE* m_pWorld;
    float m_fDensity;
    float m_fThickness;
    float m_fPressure = 1.0f;
    CPhysicsCloth* m_pCloth = nullptr;  // the scene's
    int m_nVertices = 0;
    int m_nIndices = 0;
    std::vector<uint32_t> m_arrIndices;
    std::vector<float> m_arrPoints;
    std::vector<uint8_t> m_arrPinned;
    std::vector<float> m_arrPositions;
    std::vector<float> m_arrNormals;
};
