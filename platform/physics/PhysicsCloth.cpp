/*
 * Turns a triangle mesh into a Bullet soft body and runs it as cloth. Create checks the mesh and
 * builds nodes, links and faces; the constructor then sets solver values, masses, pins and flags,
 * in an order that matters. Around each simulation step, BeforeStep turns accelerations into node
 * forces and AfterStep refreshes the normals and decides whether the cloth falls asleep. A node's
 * inverse mass of 0 is the sole mark of a pinned vertex, and the body's activation state is the
 * sole mark of sleep.
 */
#include "platform/physics/PhysicsCloth.h"

#include <BulletSoftBody/btSoftBody.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Bullet's stiffness coefficients lie in [0, 1].
float Stiffness(float fValue)
{
    return std::clamp(fValue, 0.0f, 1.0f);
}

bool IsDegenerate(const uint32_t* pTriangle)
{
    return pTriangle[0] == pTriangle[1] || pTriangle[1] == pTriangle[2] || pTriangle[0] == pTriangle[2];
}

} // namespace

bool CPhysicsCloth::IsValidMesh(const SPhysicsClothDesc& desc)
{
    const size_t nVertices = desc.arrPoints.size() / 3;
    // The counts are checked first, so the loops below can read whole triples. An empty mesh
    // passes here and fails at the end, having no usable triangle.
    if (desc.arrPoints.size() % 3 || desc.arrPinned.size() != nVertices || desc.arrIndices.size() % 3)
        return false;
    if (!std::all_of(desc.arrIndices.begin(), desc.arrIndices.end(), [nVertices](uint32_t n) { return n < nVertices; }))
        return false;
    for (size_t t = 0; t < desc.arrIndices.size(); t += 3)
        if (!IsDegenerate(&desc.arrIndices[t]))
            return true;
    return false;
}

std::unique_ptr<CPhysicsCloth> CPhysicsCloth::Create(const SPhysicsClothDesc& desc, btSoftBodyWorldInfo& worldInfo)
{
    if (!IsValidMesh(desc))
        return nullptr;
    const int nVertices = int(desc.arrPoints.size() / 3);
    std::vector<btVector3> arrPositions(size_t(nVertices), btVector3(0, 0, 0));
    for (int i = 0; i < nVertices; ++i)
        arrPositions[size_t(i)].setValue(desc.arrPoints[size_t(i) * 3], desc.arrPoints[size_t(i) * 3 + 1],
                                         desc.arrPoints[size_t(i) * 3 + 2]);
    // Provisional masses; the constructor spreads the real ones by area.
    const std::vector<btScalar> arrMasses(size_t(nVertices), 1.0f);
    // The body keeps the pointer to worldInfo, which must therefore outlive the cloth.
    auto* pBody = new btSoftBody(&worldInfo, nVertices, arrPositions.data(), arrMasses.data());
    // One link per edge, one face per triangle; a triangle that repeats a vertex has no area and is left out.
    std::set<std::pair<uint32_t, uint32_t>> setEdges;
    for (size_t t = 0; t < desc.arrIndices.size(); t += 3) {
        const uint32_t* an = &desc.arrIndices[t];
        if (IsDegenerate(an))
            continue;
        for (int e = 0; e < 3; ++e) {
            // Sorting the ends gives a shared edge one key: triangles 0 1 2 and 2 1 3 both yield
            // (1, 2), so they make five links, not six. A doubled link would be solved twice per
            // iteration and act stiffer.
            const auto edge = std::minmax(an[e], an[(e + 1) % 3]);
            if (setEdges.insert(edge).second)
                pBody->appendLink(int(edge.first), int(edge.second));
        }
        pBody->appendFace(int(an[0]), int(an[1]), int(an[2]));
    }
    return std::unique_ptr<CPhysicsCloth>(new CPhysicsCloth(pBody, desc));
}

CPhysicsCloth::CPhysicsCloth(btSoftBody* pBody, const SPhysicsClothDesc& desc)
    : m_pBody(pBody), m_fBendingStiffness(desc.fBendingStiffness), m_nFlags(desc.nFlags)
{
    btSoftBody& body = *m_pBody;
    body.m_cfg.piterations = SOLVER_ITERATIONS;
    // Collides with rigid bodies through their signed distance; no flag for contact between soft
    // bodies is set.
    body.m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
    SetStretchingStiffness(desc.fStretchingStiffness);
    SetDamping(desc.fDamping);
    SetFriction(desc.fFriction);
    SetThickness(desc.fThickness);
    float fArea = 0.0f;
    for (int i = 0; i < body.m_faces.size(); ++i) {
        const btSoftBody::Face& face = body.m_faces[i];
        fArea += 0.5f * (face.m_n[1]->m_x - face.m_n[0]->m_x).cross(face.m_n[2]->m_x - face.m_n[0]->m_x).length();
    }
    // For example, two right triangles with legs of 1 have area 1 together, so a density of 2
    // gives a total mass of 2. The floor keeps the total above zero when the density is 0.
    body.setTotalMass(std::max(desc.fDensity * fArea, 1e-6f), true);
    m_arrMasses.resize(size_t(body.m_nodes.size()));
    // Recorded after the total is spread but before any vertex is pinned, because a pinned node
    // reads back as mass 0 and could not be freed again.
    for (int i = 0; i < body.m_nodes.size(); ++i)
        m_arrMasses[size_t(i)] = body.getMass(i);
    for (size_t i = 0; i < desc.arrPinned.size(); ++i)
        if (desc.arrPinned[i])
            body.setMass(int(i), 0);
    SetFlags(desc.nFlags);
    body.updateNormals();
}

CPhysicsCloth::~CPhysicsCloth() = default;

int CPhysicsCloth::GetVertexCount() const
{
    return m_pBody->m_nodes.size();
}

int CPhysicsCloth::GetTriangleCount() const
{
    return m_pBody->m_faces.size();
}

void CPhysicsCloth::GetPositions(std::vector<float>& arrPositions) const
{
    arrPositions.resize(size_t(GetVertexCount()) * 3);
    for (int i = 0; i < GetVertexCount(); ++i)
        for (int c = 0; c < 3; ++c)
            arrPositions[size_t(i) * 3 + size_t(c)] = m_pBody->m_nodes[i].m_x[c];
}

void CPhysicsCloth::GetNormals(std::vector<float>& arrNormals) const
{
    arrNormals.resize(size_t(GetVertexCount()) * 3);
    for (int i = 0; i < GetVertexCount(); ++i)
        for (int c = 0; c < 3; ++c)
            arrNormals[size_t(i) * 3 + size_t(c)] = m_pBody->m_nodes[i].m_n[c];
}

bool CPhysicsCloth::IsPinned(int nVertex) const
{
    return nVertex >= 0 && nVertex < GetVertexCount() && m_pBody->m_nodes[nVertex].m_im == 0;
}

// A vertex outside the mesh is ignored. Freeing one that is already free just sets the same mass
// again.
void CPhysicsCloth::SetPinned(int nVertex, const float* pPosition)
{
    if (nVertex < 0 || nVertex >= GetVertexCount())
        return;
    if (!pPosition) {
        m_pBody->setMass(nVertex, m_arrMasses[size_t(nVertex)]);
        return;
    }
    btSoftBody::Node& node = m_pBody->m_nodes[nVertex];
    node.m_x.setValue(pPosition[0], pPosition[1], pPosition[2]);
    // Previous position and velocity are reset too, so the jump to the new place is not taken for
    // motion.
    node.m_q = node.m_x;
    node.m_v.setZero();
    m_pBody->setMass(nVertex, 0);
}

void CPhysicsCloth::SetBendingStiffness(float fValue)
{
    m_fBendingStiffness = fValue;
    // Material 0 is the one Bullet makes with the body and holds the edge links; material 1 is the
    // one AddBending appends. Clearing the flag keeps the bending links but gives them stiffness
    // 0.
    if (m_bHasBending)
        m_pBody->m_materials[1]->m_kLST = (m_nFlags & CLOTH_BENDING) ? Stiffness(fValue) : 0.0f;
    // Makes Bullet recompute the link constants derived from the stiffness; without it the new
    // value would not reach the solver.
    m_pBody->m_bUpdateRtCst = true;
}

void CPhysicsCloth::SetStretchingStiffness(float fValue)
{
    m_pBody->m_materials[0]->m_kLST = Stiffness(fValue);
    m_pBody->m_bUpdateRtCst = true;
}

void CPhysicsCloth::SetDamping(float fValue)
{
    m_pBody->m_cfg.kDP = Stiffness(fValue);
}

void CPhysicsCloth::SetFriction(float fValue)
{
    m_pBody->m_cfg.kDF = Stiffness(fValue);
}

void CPhysicsCloth::SetThickness(float fValue)
{
    m_pBody->getCollisionShape()->setMargin(std::max(fValue, 0.0f));
}

void CPhysicsCloth::AddBending()
{
    btSoftBody::Material* pMaterial = m_pBody->appendMaterial();
    pMaterial->m_kLST = Stiffness(m_fBendingStiffness);
    // Needs the edge links in place, since it finds vertices two links apart by walking them. The
    // new links take their rest length from the current positions, so bending first enabled later
    // holds the shape of that moment.
    m_pBody->generateBendingConstraints(2, pMaterial);
    m_bHasBending = 1;
}

void CPhysicsCloth::SetFlags(int nFlags)
{
    m_nFlags = nFlags;
    // Bending links are generated once at most; a second call would duplicate them under another
    // material.
    if ((nFlags & CLOTH_BENDING) && !m_bHasBending)
        AddBending();
    // Reads m_nFlags, so the flags must be stored first.
    SetBendingStiffness(m_fBendingStiffness);
}

void CPhysicsCloth::SetExternalAcceleration(float x, float y, float z)
{
    m_afExternal[0] = x;
    m_afExternal[1] = y;
    m_afExternal[2] = z;
}

void CPhysicsCloth::SetWindAcceleration(float x, float y, float z)
{
    m_afWind[0] = x;
    m_afWind[1] = y;
    m_afWind[2] = z;
}

bool CPhysicsCloth::IsSleeping() const
{
    return m_pBody->getActivationState() == ISLAND_SLEEPING;
}

void CPhysicsCloth::PutToSleep()
{
    m_pBody->setActivationState(ISLAND_SLEEPING);
    for (int i = 0; i < m_pBody->m_nodes.size(); ++i)
        m_pBody->m_nodes[i].m_v.setZero();
}

void CPhysicsCloth::WakeUp(float fWakeCounter)
{
    // Forced, because the plain setter does not leave Bullet's states that disable deactivation or
    // simulation.
    m_pBody->forceActivationState(ACTIVE_TAG);
    m_fSlowTime = 0.0f;
    m_fWakeCounter = fWakeCounter;
}

void CPhysicsCloth::BeforeStep(const btVector3& gravity)
{
    // A sleeping cloth is not stepped, so forces added now would pile up until it woke.
    if (IsSleeping())
        return;
    btVector3 acceleration(m_afExternal[0] + m_afWind[0], m_afExternal[1] + m_afWind[1],
                           m_afExternal[2] + m_afWind[2]);
    // With gravity (0, 0, -10) this adds +10 upward. It cancels exactly only if the argument is
    // the gravity the soft body itself is stepped with.
    if (!(m_nFlags & CLOTH_GRAVITY))
        acceleration -= gravity;
    if (acceleration.isZero())
        return;
    for (int i = 0; i < m_pBody->m_nodes.size(); ++i) {
        const btSoftBody::Node& node = m_pBody->m_nodes[i];
        // Skips pinned nodes, which would divide by zero. A node of mass 0.5 has inverse mass 2,
        // so an acceleration of 4 becomes a force of 2.
        if (node.m_im > 0)
            m_pBody->addForce(acceleration / node.m_im, i);
    }
}

void CPhysicsCloth::AfterStep(float fSeconds)
{
    if (IsSleeping())
        return;
    m_pBody->updateNormals();
    if (m_fSleepVelocity < 0)
        return;
    float fFastest = 0.0f;
    for (int i = 0; i < m_pBody->m_nodes.size(); ++i)
        fFastest = std::max(fFastest, m_pBody->m_nodes[i].m_v.length());
    // One vertex at or above the limit restarts the count. With the default counter of 0.4 and
    // steps of 0.125 seconds, the fourth slow step in a row reaches 0.5 and puts the cloth to
    // sleep.
    m_fSlowTime = fFastest < m_fSleepVelocity ? m_fSlowTime + fSeconds : 0.0f;
    if (m_fSlowTime >= m_fWakeCounter)
        PutToSleep();
}
