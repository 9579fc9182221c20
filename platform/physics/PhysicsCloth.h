#pragma once
// One piece of cloth of a physics scene over Bullet's soft body: a triangle mesh whose vertices are
// point masses joined by links along the triangle edges, some of them pinned where they stand. A cloth is
// made by its scene (CPhysicsScene::CreateCloth) and belongs to it; the scene steps it with its rigid
// bodies and the cloth collides with them.
//
// Mappings from the cloth SDK the game was written for, made here once:
// - Density is mass per unit of area: the cloth's total mass is the density times the mesh's area,
//   spread over the vertices by the area of the triangles around them.
// - Thickness is how far the cloth keeps from other shapes: Bullet's collision margin of the soft body.
// - Stretching stiffness is the linear stiffness of the edge links; bending stiffness is that of a second
//   set of links that skip one vertex (Bullet's bending constraints), made while the bending flag is set.
// - Damping coefficient and friction are Bullet's velocity damping and dynamic friction coefficients;
//   the solver runs the SDK's 5 position iterations.
// - Pinned vertices get no mass: Bullet never moves a massless node. Unpinning gives the vertex back the
//   mass it had.
// - External and wind accelerations act on every free vertex (as a force of its mass times the
//   acceleration, applied before each step, since Bullet clears the forces after it).
// - Without the gravity flag a force of the same kind cancels the scene's gravity.
// - Self-collision is not simulated (Bullet's soft-body self-collision needs clusters that the cloth
//   SDK did not have); the flag is kept.
// - Sleeping: Bullet never puts a soft body to sleep by itself. With a sleep velocity of 0 or more the
//   cloth falls asleep once all its vertices have been slower than it for the wake counter's time; the
//   default (-1) keeps it awake. A sleeping cloth is not stepped.
#include <cstdint>
#include <memory>
#include <vector>

class btSoftBody;
class btVector3;
struct btSoftBodyWorldInfo;

// Cloth flags, as the game passes them.
enum EPhysicsClothFlag : int {
    CLOTH_SELF_COLLISION = 8,
    CLOTH_GRAVITY = 32,
    CLOTH_BENDING = 64,
    CLOTH_HARDWARE = 8192,
};

struct SPhysicsClothDesc {
    // Three floats per vertex, in world space.
    std::vector<float> arrPoints;
    // Three per triangle; every index below the vertex count.
    std::vector<uint32_t> arrIndices;
    // One per vertex; non-zero pins the vertex where it stands.
    std::vector<uint8_t> arrPinned;
    float fDensity = 1.0f;
    float fThickness = 0.01f;
    float fBendingStiffness = 1.0f;
    float fStretchingStiffness = 1.0f;
    float fDamping = 0.0f;
    float fFriction = 0.5f;
    int nFlags = CLOTH_GRAVITY;
};

class CPhysicsCloth {
public:
    static constexpr int SOLVER_ITERATIONS = 5;
    static constexpr float DEFAULT_WAKE_COUNTER = 0.4f;

    // False when the mesh has no triangle with three distinct vertices, an index points past the points,
    // or a count does not match.
    static bool IsValidMesh(const SPhysicsClothDesc& desc);
    // Null when the mesh is not valid.
    static std::unique_ptr<CPhysicsCloth> Create(const SPhysicsClothDesc& desc, btSoftBodyWorldInfo& worldInfo);
    ~CPhysicsCloth();
    CPhysicsCloth(const CPhysicsCloth&) = delete;
    CPhysicsCloth& operator=(const CPhysicsCloth&) = delete;

    btSoftBody& GetSoftBody() { return *m_pBody; }
    int GetVertexCount() const;
    int GetTriangleCount() const;
    // Positions and normals, three floats per vertex each.
    void GetPositions(std::vector<float>& arrPositions) const;
    void GetNormals(std::vector<float>& arrNormals) const;
    bool IsPinned(int nVertex) const;
    // Pins the vertex at the position (three floats), or frees it (null).
    void SetPinned(int nVertex, const float* pPosition);

    void SetBendingStiffness(float fValue);
    void SetStretchingStiffness(float fValue);
    void SetDamping(float fValue);
    void SetFriction(float fValue);
    void SetThickness(float fValue);
    void SetFlags(int nFlags);
    int GetFlags() const { return m_nFlags; }
    void SetExternalAcceleration(float x, float y, float z);
    void SetWindAcceleration(float x, float y, float z);
    void SetSleepLinearVelocity(float fValue) { m_fSleepVelocity = fValue; }

    bool IsSleeping() const;
    void PutToSleep();
    // Awake for at least fWakeCounter seconds.
    void WakeUp(float fWakeCounter);

    // The scene's step: before it, the accelerations become forces (against the scene's gravity without
    // the gravity flag); after it, normals and the sleep rule.
    void BeforeStep(const btVector3& gravity);
    void AfterStep(float fSeconds);

private:
    CPhysicsCloth(btSoftBody* pBody, const SPhysicsClothDesc& desc);
    void AddBending();

    std::unique_ptr<btSoftBody> m_pBody;
    // Each vertex's mass when free.
    std::vector<float> m_arrMasses;
    float m_afExternal[3] = {0, 0, 0};
    float m_afWind[3] = {0, 0, 0};
    float m_fBendingStiffness;
    int m_nFlags;
    int m_bHasBending = 0;
    float m_fSleepVelocity = -1.0f;
    // Seconds the cloth has been slow, and the seconds it stays awake regardless.
    float m_fSlowTime = 0.0f;
    float m_fWakeCounter = DEFAULT_WAKE_COUNTER;
};
