/*
 * Carries cloth between the game's vertex records and the scene's simulated cloth. The constructor
 * copies the records into flat lists, Create turns those into a scene cloth, PostStep fetches the
 * simulated positions and normals, and GetVertices packs them for rendering. The scene holds the
 * cloth and this class keeps a plain pointer to it, null until Create succeeds, which the
 * operations test first. Most of them then take the physics lock with the world marked busy, so
 * the physics thread does not step it meanwhile.
 */
#include "physiclib/Wraper/PhysicObjectClothODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorldODE.h"
#include "platform/physics/PhysicsCloth.h"

#include <cstring>

namespace {

bool IsValidDescription(float fDensity, float fThickness)
{
    return fDensity > 0 && fThickness >= 0;
}

} // namespace

c_PHYSIC_OBJECT_CLOTH_ODE::c_PHYSIC_OBJECT_CLOTH_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                     const void* pVertices, const uint16_t* pIndices, int nVertices,
                                                     int nIndices, float fDensity, float fThickness)
    : c_PHYSIC_OBJECT_CLOTH(szName, PHYSIC_CLOTH), m_pWorld(pWorld), m_fDensity(fDensity), m_fThickness(fThickness)
{
    // Leaves both counts at 0 and the lists empty; a constructor cannot answer failure, so it
    // shows later, in Create.
    if (!pVertices || !pIndices || nVertices <= 0 || nIndices <= 0)
        return;
    m_nVertices = nVertices;
    m_nIndices = nIndices;
    m_arrIndices.assign(pIndices, pIndices + nIndices);
    m_arrPoints.resize(size_t(nVertices) * 3);
    m_arrPinned.resize(size_t(nVertices));
    const auto* pRecord = static_cast<const uint8_t*>(pVertices);
    // The records are walked in bytes by their stride. The position is the three floats at the
    // start of a record, and memcpy reads them without asking for any alignment.
    for (int i = 0; i < nVertices; ++i, pRecord += CLOTH_VERTEX_STRIDE) {
        std::memcpy(&m_arrPoints[size_t(i) * 3], pRecord, 3 * sizeof(float));
        m_arrPinned[size_t(i)] = pRecord[CLOTH_VERTEX_PINNED];
    }
}

c_PHYSIC_OBJECT_CLOTH_ODE::~c_PHYSIC_OBJECT_CLOTH_ODE()
{
    CPhysicsLockScope lock(m_pWorld);
    // The cloth is given back through the scene and not deleted here; without a scene there is
    // nothing to give it back to.
    if (m_pCloth && m_pWorld->GetScene())
        m_pWorld->GetScene()->RemoveCloth(m_pCloth);
    m_pCloth = nullptr;
}

// Builds a full description from the source lists and hands it to the scene. The index count is
// rounded down by integer division: 8 indices give (8 / 3) * 3 = 6, two triangles. Each early
// return leaves m_pCloth null and the lists in place.
void c_PHYSIC_OBJECT_CLOTH_ODE::Create()
{
    CPhysicsLockScope lock(m_pWorld);
    SPhysicsClothDesc desc;
    desc.arrPoints = m_arrPoints;
    // Whole triangles only: a trailing index or two is left out.
    desc.arrIndices.assign(m_arrIndices.begin(), m_arrIndices.begin() + (m_nIndices / 3) * 3);
    desc.arrPinned = m_arrPinned;
    desc.fDensity = m_fDensity;
    desc.fThickness = m_fThickness;
    desc.fBendingStiffness = BENDING_STIFFNESS;
    desc.fStretchingStiffness = STRETCHING_STIFFNESS;
    desc.fDamping = DAMPING_COEFFICIENT;
    desc.fFriction = FRICTION;
    desc.nFlags = m_pWorld->IsHardwareScene() ? DEFAULT_FLAGS | CLOTH_HARDWARE : DEFAULT_FLAGS;
    if (!CPhysicsCloth::IsValidMesh(desc)) {
        REPORT_ERROR("Cannot cook cloth mesh !");
        return;
    }
    if (!IsValidDescription(m_fDensity, m_fThickness))
        REPORT_ERROR("Invalid cloth mesh description !");
    m_pCloth = m_pWorld->GetScene() ? m_pWorld->GetScene()->CreateCloth(desc) : nullptr;
    if (!m_pCloth) {
        REPORT_ERROR("Cannot create cloth !");
        return;
    }
    // The lists have done their work once the cloth exists, and emptying them makes HasSourceLists
    // answer false. m_nVertices stays, as GetVertices and SetAttachments still count by it.
    m_arrIndices = {};
    m_arrPoints = {};
    m_arrPinned = {};
}

// A sleeping cloth keeps the copies of its last waking step, so GetVertices goes on giving its
// resting shape. This takes no lock itself, although GetVertices reads the same arrays under one.
void c_PHYSIC_OBJECT_CLOTH_ODE::PostStep()
{
    if (!m_pCloth || m_pCloth->IsSleeping())
        return;
    m_pCloth->GetPositions(m_arrPositions);
    m_pCloth->GetNormals(m_arrNormals);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::Remove()
{
    m_pWorld->RemoveNode(this);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::GetVertices(void* pRenderVertices)
{
    if (!m_pCloth || !pRenderVertices)
        return;
    CPhysicsLockScope lock(m_pWorld);
    // Nothing has been copied until the first PostStep with the cloth awake; the caller's records
    // are then left as they were.
    if (m_arrPositions.empty() || m_arrNormals.empty())
        return;
    auto* pRecord = static_cast<uint8_t*>(pRenderVertices);
    // The caller's buffer must hold m_nVertices records. Of each, bytes 0 to 11 receive the
    // position and 12 to 15 the packed normal; whatever follows within the stride is left
    // untouched.
    for (size_t i = 0; i < size_t(m_nVertices); ++i, pRecord += CLOTH_RENDER_STRIDE) {
        const float* pNormal = &m_arrNormals[i * 3];
        const uint32_t nNormal = PackSignedVectorToColor(pNormal[0], pNormal[1], pNormal[2], 0.0f);
        std::memcpy(pRecord, &m_arrPositions[i * 3], 3 * sizeof(float));
        std::memcpy(pRecord + 12, &nNormal, sizeof(nNormal));
    }
}

// Expects as many records as the cloth was made with, in the same order, since the record's index
// is the vertex's index. A non-zero pinned byte passes on the record's position, a zero byte
// passes null instead.
void c_PHYSIC_OBJECT_CLOTH_ODE::SetAttachments(const void* pClothVertices)
{
    if (!m_pCloth || !pClothVertices)
        return;
    CPhysicsLockScope lock(m_pWorld);
    const auto* pRecord = static_cast<const uint8_t*>(pClothVertices);
    for (int i = 0; i < m_nVertices; ++i, pRecord += CLOTH_VERTEX_STRIDE) {
        float afPosition[3];
        std::memcpy(afPosition, pRecord, sizeof(afPosition));
        m_pCloth->SetPinned(i, pRecord[CLOTH_VERTEX_PINNED] ? afPosition : nullptr);
    }
}

// As with the other setters, a call before Create has succeeded is dropped, not remembered: Create
// uses the class constants, so set the value again afterwards.
void c_PHYSIC_OBJECT_CLOTH_ODE::SetBendingStiffness(float fValue)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_pCloth->SetBendingStiffness(fValue);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetDampingCoefficient(float fValue)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_pCloth->SetDamping(fValue);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetFriction(float fValue)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_pCloth->SetFriction(fValue);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetPressure(float fValue)
{
    // Pressure acts on closed cloth only; open cloth keeps the value.
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_fPressure = fValue;
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetThickness(float fValue)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_fThickness = fValue;
    m_pCloth->SetThickness(fValue);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetFlags(int nFlags)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    // The value is passed on as it is. Create adds CLOTH_HARDWARE on a hardware scene, but this
    // call does not.
    m_pCloth->SetFlags(nFlags);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetSleepLinearVelocity(float fValue)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_pCloth->SetSleepLinearVelocity(fValue);
}

int c_PHYSIC_OBJECT_CLOTH_ODE::IsSleeping()
{
    if (!m_pCloth)
        return 0;
    CPhysicsLockScope lock(m_pWorld);
    return m_pCloth->IsSleeping() ? 1 : 0;
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetSleeping(int bSleeping)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    if (bSleeping)
        m_pCloth->PutToSleep();
    else
        m_pCloth->WakeUp(WAKE_COUNTER);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetExternalAcceleration(const c_VECTOR& acceleration)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    // Only x, y and z are used; the vector's fourth component is ignored, as it is for the wind.
    m_pCloth->SetExternalAcceleration(acceleration.x, acceleration.y, acceleration.z);
}

void c_PHYSIC_OBJECT_CLOTH_ODE::SetWindAcceleration(const c_VECTOR& acceleration)
{
    if (!m_pCloth)
        return;
    CPhysicsLockScope lock(m_pWorld);
    m_pCloth->SetWindAcceleration(acceleration.x, acceleration.y, acceleration.z);
}
