/*
 * Runs a separate cloth simulation for each drawing instance of a node and copies the simulated
 * vertices into a dynamic mesh. Loading reads the material, the cloth mesh and an optional
 * collider; binding should follow before the first GetSimulationResult, because a new result is
 * skinned and placed with the bound animation nodes. A visible request finds or makes the result
 * for its key, renews its life and lets it either read the physics world or pause it.
 * AgeClothNodes counts the lives down and drops results that reach zero. The results of a node
 * share its clothMesh, whose arrCurrent is rewritten whenever a new result is made.
 */
#include "3dengineex/MeshManager/ClothMesh.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/Shader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr int SKIN_MATRIX_COUNT = COLLISION_MAX_BONES + 1;
constexpr int CLOAK_NAME_LIMIT = 511;
constexpr float WIND_SCALE = 6.1037e-05f;
constexpr int WIND_CENTRE = 16383;
const c_VECTOR GROUND_PLANE = {0, 1, 0, 0.5f};
const std::string NO_SUBNAME = "<none>";

// The process-wide node list: the loader appends, object destruction removes, the main thread ages.
std::mutex s_nodeLock;
// Holds bare pointers, so a node must leave the list before it is deleted, as DestroyClothNode
// does.
std::vector<SClothNode*> s_arrNodes;

// The wind is presentation: its own generator, never the game's.
uint32_t s_nWindState = 1;

// Both the wanted cloak name and the candidates' names pass through this cut, so a 600-character
// name still matches itself: each side is shortened to the same 511 characters.
std::string ReadCloakName(c_PARSER& parser, const char* szKey, int bRequired)
{
    std::string strValue;
    c_PARSER::GetCSString(&parser, szKey, strValue, bRequired);
    if (strValue.size() > CLOAK_NAME_LIMIT)
        strValue.resize(CLOAK_NAME_LIMIT);
    return strValue;
}

// The carrying node's matrix relative to its parent (identity without a node).
c_MATRIX PlacementOf(const SCollisionMesh& mesh)
{
    if (!mesh.pSelfNode)
        return IDENTITY_MATRIX;
    if (mesh.pSelfNode->GetFlags() & ANIM_NODE_BARREL)
        REPORT_ERROR("Unsupported !");
    c_MATRIX m;
    GetRelativeNodeMatrix(*mesh.pSelfNode, m);
    return m;
}

// Works on the bind-pose box, before any placement: x from -20 to 20 becomes -120 to 120. The w
// components stay as they are.
SBoundingBox GrownBox(const SCollisionMesh& mesh)
{
    SBoundingBox box = mesh.box;
    for (float* p : {&box.vMin.x, &box.vMin.y, &box.vMin.z})
        *p -= CLOTH_BOX_MARGIN;
    for (float* p : {&box.vMax.x, &box.vMax.y, &box.vMax.z})
        *p += CLOTH_BOX_MARGIN;
    return box;
}

void SkinInPlacement(SCollisionMesh& mesh, const c_MATRIX& mPlacement)
{
    c_MATRIX amSkin[SKIN_MATRIX_COUNT];
    // ComputeCollisionSkinMatrices writes nothing for an unskinned mesh or a bone without a node,
    // so those entries must already hold a usable matrix.
    std::fill(std::begin(amSkin), std::end(amSkin), IDENTITY_MATRIX);
    ComputeCollisionSkinMatrices(mesh, amSkin);
    SkinCollisionMesh(mesh, mPlacement, amSkin);
}

uint32_t Pack(const c_VECTOR& v)
{
    return PackSignedVectorToColor(v.x, v.y, v.z, v.w);
}

// Position and packed normal of a vertex into a 36-byte record.
void WriteShape(uint8_t* pRecord, const SCollisionVertex& vertex)
{
    const uint32_t nNormal = Pack(vertex.normal);
    std::memcpy(pRecord, &vertex.position, 12);
    std::memcpy(pRecord + 12, &nNormal, 4);
}

void WriteRecord(uint8_t* pRecord, const SCollisionVertex& vertex)
{
    WriteShape(pRecord, vertex);
    const uint32_t nTangent = Pack(vertex.tangent);
    const float afUv[4] = {vertex.u0, vertex.v0, vertex.u1, vertex.v1};
    // The tangent follows the 16 bytes of WriteShape, and the two texture coordinate pairs fill
    // bytes 20 to 35, which completes the record.
    std::memcpy(pRecord + 16, &nTangent, 4);
    std::memcpy(pRecord + 20, afUv, sizeof(afUv));
}

// A draw of 16383 gives 0 and a draw of 0 gives about -1 (16383 * 6.1037e-05 = 0.99997). Every
// call advances the one state that all results share.
float WindValue()
{
    return float(StepRandomState(s_nWindState) - WIND_CENTRE) * WIND_SCALE;
}

// Expects the reader at the file's root and tries the sections in order; the first one with the
// name wins. Without a match pCollider stays null and the cloth simulates without a collider.
void FindCollider(SClothNode& node, c_PARSER& parser, const std::string& strCloak)
{
    if (strCloak.empty() || strCloak == "<none>")
        return;
    for (int n = 0; parser.HasSection(n); ++n) {
        if (!parser.BeginSection(n)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        const std::string strName = ReadCloakName(parser, "Name", 0);
        // Closed before the match is used, because CreateCollisionMesh opens section n itself from
        // the root.
        parser.EndSection();
        if (strName == strCloak) {
            node.pCollider = std::make_unique<SCollisionMesh>();
            CreateCollisionMesh(*node.pCollider, parser, n, 1);
            return;
        }
    }
}

} // namespace

// ---- results ----

c_SIMULATION_RESULT::c_SIMULATION_RESULT(c_MATERIAL* pMaterial, SClothNode& node, uintptr_t nKey,
                                         const c_MATRIX& mPlacement)
    : m_node(node), m_nKey(nKey), m_mPlacement(mPlacement)
{
    m_pMaterial = pMaterial;
    SCollisionMesh& mesh = node.clothMesh;
    m_box = GrownBox(mesh);
    // Must come first: the vertex copy below and the cloth made in CreateSimulation both start
    // from the arrCurrent written here.
    SkinInPlacement(mesh, mPlacement);
    const int nVertices = int(mesh.arrCurrent.size());
    const int nIndices = int(mesh.arrIndices.size());
    // An empty mesh gets neither a raw mesh nor a world. GetRawMesh then returns null, so
    // GetSimulationResult skips Update and Draw does nothing.
    if (nVertices <= 0 || nIndices <= 0)
        return;
    CreateRawMesh(nIndices, nVertices, m_rawMesh, RAW_FVF_STATIC, 1);
    m_bHasRawMesh = true;
    m_arrVertexCopy.assign(size_t(nVertices) * RAW_STATIC_STRIDE, 0);
    for (int i = 0; i < nVertices; ++i)
        WriteRecord(&m_arrVertexCopy[size_t(i) * RAW_STATIC_STRIDE], mesh.arrCurrent[size_t(i)]);
    int b32Bit = 0;
    if (void* pIndices = LockRawMeshIndicesEx(b32Bit, m_rawMesh)) {
        if (b32Bit)
            REPORT_ERROR("Unsupported !");
        else
            std::memcpy(pIndices, mesh.arrIndices.data(), size_t(nIndices) * 2);
        UnlockRawMeshIndices(m_rawMesh);
    } else {
        REPORT_ERROR(nullptr);
    }
    // The refill keeps pointers into this object, so the result must stay at its address and
    // m_arrVertexCopy must not be resized from here on.
    m_refill.pMesh = &m_rawMesh;
    m_refill.pVertices = m_arrVertexCopy.data();
    m_refill.nVertices = nVertices;
    CreateSimulation();
}

void c_SIMULATION_RESULT::CreateSimulation()
{
    m_pWorld = CreatePhysicsWorld(0, nullptr);
    m_nPhysicsStart = GetPhysicsStart();
    // m_pWorld and m_pCloth stay null here, which makes Update return at once.
    if (!m_pWorld) {
        REPORT_ERROR(nullptr);
        return;
    }
    SCollisionMesh& mesh = m_node.clothMesh;
    m_pWorld->SetGravity({0, CLOTH_GRAVITY, 0, 0});
    m_pWorld->SetStepLength(CLOTH_STEP_LENGTH);
    m_pCloth = static_cast<c_PHYSIC_OBJECT_CLOTH*>(m_pWorld->CreateCloth(
        "$dummy$", mesh.arrCurrent.data(), mesh.arrIndices.data(), int(mesh.arrCurrent.size()),
        int(mesh.arrIndices.size()), CLOTH_DENSITY, CLOTH_THICKNESS));
    m_pWorld->CreateStaticPlane("GroundPlane", GROUND_PLANE);
    // pCooked is null when the collider's node could not be read, had no triangles or was skinned,
    // or when physics had not started.
    if (m_node.pCollider && m_node.pCollider->pCooked) {
        m_pCollider = m_pWorld->CreateTriMesh("ColisionMesh", m_node.pCollider->pCooked,
                                              PlacementOf(*m_node.pCollider), IDENTITY_MATRIX);
        if (m_pCollider)
            m_pCollider->SetKinematic(1);
    }
    // The world is set running last, once the cloth, the plane and the collider are in it.
    m_pWorld->m_nPaused.exchange(0);
}

c_SIMULATION_RESULT::~c_SIMULATION_RESULT()
{
    // Comes first because a queued refill still points at the raw mesh and the vertex copy that go
    // away below.
    CancelRawMeshRefill(&m_refill);
    if (m_bHasRawMesh)
        DestroyRawMesh(m_rawMesh);
    // A physics shutdown before this destroyed the world with everything in it.
    if (m_pWorld && GetPhysicsStart() == m_nPhysicsStart) {
        if (m_pCloth)
            m_pCloth->Remove();
        DestroyPhysicsWorld(m_pWorld);
    }
    // The material is the node's.
    m_pMaterial = nullptr;
}

void c_SIMULATION_RESULT::Pause()
{
    // The flag doubles as the paused state, so only the first call after running copies the shape
    // and queues an upload. Update checks m_pWorld before it calls here.
    if (m_refill.bOnlyWhenMarked)
        return;
    m_refill.bOnlyWhenMarked = 1;
    m_refill.bMarked = 1;
    m_pWorld->m_nPaused.exchange(1);
    const std::vector<SCollisionVertex>& arrCurrent = m_node.clothMesh.arrCurrent;
    const size_t nCount = std::min(arrCurrent.size(), m_arrVertexCopy.size() / RAW_STATIC_STRIDE);
    // Only position and normal are rewritten; bytes 16 to 35 of each record keep what they held.
    for (size_t i = 0; i < nCount; ++i)
        WriteShape(&m_arrVertexCopy[i * RAW_STATIC_STRIDE], arrCurrent[i]);
    QueueRawMeshRefill(&m_refill);
}

void c_SIMULATION_RESULT::BlowWind()
{
    // The first draw ends up in z and the third in x, so reordering these lines changes the wind a
    // given state produces.
    const float r1 = WindValue();
    const float r2 = WindValue();
    const float r3 = WindValue();
    m_pCloth->SetWindAcceleration({r3, r2, r1, 0});
}

void c_SIMULATION_RESULT::Update()
{
    if (!m_pWorld || !m_pCloth)
        return;
    const c_RENDERER* pRenderer = GetRenderer();
    // Without a renderer the cloth counts as outside and keeps running.
    if (pRenderer && pRenderer->m_bInterior) {
        Pause();
        return;
    }
    // Clearing both flags ends a pause: uploads no longer depend on the mark, and the next
    // interior makes Pause do its work again.
    m_refill.bOnlyWhenMarked = 0;
    m_refill.bMarked = 0;
    m_pWorld->m_nPaused.exchange(0);
    const int32_t nNow = GetEngineTimeMs();
    // Several requests at one clock value share one read, so an instance drawn twice in a frame
    // neither moves its collider twice nor draws new wind.
    if (nNow == m_nLastTime)
        return;
    // No size is passed, so the copy must keep the full vertex count set by the constructor.
    m_pCloth->GetVertices(m_arrVertexCopy.data());
    if (m_pCollider)
        m_pCollider->MoveMatrix(PlacementOf(*m_node.pCollider));
    m_nLastTime = nNow;
    BlowWind();
    QueueRawMeshRefill(&m_refill);
}

bool c_SIMULATION_RESULT::Age()
{
    // A result starts at 1000, so the 1000th call without a Renew between returns true.
    m_nLife = std::max(0, m_nLife - 1);
    return m_nLife == 0;
}

void c_SIMULATION_RESULT::Draw(int bPointSprite)
{
    if (m_bHasRawMesh)
        DrawRawMesh(bPointSprite, m_rawMesh);
}

const std::string& c_SIMULATION_RESULT::GetSubName() const
{
    return NO_SUBNAME;
}

// ---- nodes ----

SClothNode* CreateClothNode(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange, int nColour)
{
    auto* pNode = new SClothNode();
    std::string strCloak;
    if (parser.BeginSection(nSection)) {
        strCloak = ReadCloakName(parser, "CloakMesh", 1);
        pNode->pMaterial = GetShaderForMaterial(parser, 1, arrExchange, 0, uint32_t(nColour));
        if (pNode->pMaterial && pNode->pMaterial->GetShader()->HasSkinSupport())
            REPORT_ERROR("Wrong shader !");
        parser.EndSection();
    } else {
        REPORT_ERROR(nullptr);
    }
    // Not cooked, since this mesh feeds the cloth and may be skinned, which Cook rejects. The
    // section has to be closed by now because it is opened again here.
    CreateCollisionMesh(pNode->clothMesh, parser, nSection, 0);
    FindCollider(*pNode, parser, strCloak);
    // Listed only when fully read, so AgeClothNodes on the main thread cannot meet a half-built
    // node. A node whose section failed to open is still listed and returned.
    std::lock_guard<std::mutex> lock(s_nodeLock);
    s_arrNodes.push_back(pNode);
    return pNode;
}

void DestroyClothNode(SClothNode* pNode)
{
    if (!pNode)
        return;
    {
        // Once the node is off the list AgeClothNodes cannot reach it, so the rest of the teardown
        // runs without the lock.
        std::lock_guard<std::mutex> lock(s_nodeLock);
        const auto it = std::find(s_arrNodes.begin(), s_arrNodes.end(), pNode);
        if (it != s_arrNodes.end())
            s_arrNodes.erase(it);
    }
    DestroyCollisionMesh(pNode->clothMesh);
    // The results go before the material they point to is released, and before the collider's
    // cooked data, from which their worlds made a triangle mesh, is deleted.
    pNode->arrResults.clear();
    c_MATERIAL::Release(pNode->pMaterial);
    if (pNode->pCollider)
        DestroyCollisionMesh(*pNode->pCollider);
    delete pNode;
}

void BindClothNode(SClothNode& node, c_ANIMATION_TREE* pTree)
{
    if (node.pCollider)
        BindCollisionMesh(pTree, *node.pCollider);
    BindCollisionMesh(pTree, node.clothMesh);
}

c_SIMULATION_RESULT* GetSimulationResult(SClothNode& node, uintptr_t nKey, const c_MATRIX& mWorld, SBoundingBox& box)
{
    const c_MATRIX mPlacement = PlacementOf(node.clothMesh);
    c_MATRIX mBoxToWorld;
    MatrixMultiply(mBoxToWorld, mPlacement, mWorld);
    SBoundingBox visible = GrownBox(node.clothMesh);
    TransformAABB(visible, mBoxToWorld);
    const c_RENDERER* pRenderer = GetRenderer();
    // A hidden cloth returns before Renew and leaves box unwritten, so it goes on ageing. If it is
    // dropped, the next visible request starts a new simulation from the skinned shape.
    if (pRenderer && !pRenderer->IsBoxVisible(visible))
        return nullptr;
    box = visible;
    c_SIMULATION_RESULT* pResult = nullptr;
    for (const auto& pOwn : node.arrResults) {
        if (pOwn->GetKey() == nKey) {
            pOwn->Renew();
            pResult = pOwn.get();
        }
    }
    // The placement is fixed at creation; later calls use the new one only for the visibility box.
    // The node owns the result, and the returned pointer holds until the result ages out or the
    // node is destroyed.
    if (!pResult) {
        node.arrResults.push_back(std::make_unique<c_SIMULATION_RESULT>(node.pMaterial, node, nKey, mPlacement));
        pResult = node.arrResults.back().get();
    }
    if (pResult->GetRawMesh())
        pResult->Update();
    return pResult;
}

void AgeClothNodes()
{
    std::lock_guard<std::mutex> lock(s_nodeLock);
    for (SClothNode* pNode : s_arrNodes) {
        auto& arrResults = pNode->arrResults;
        // Age changes the life as it tests it, which works because remove_if calls the predicate
        // exactly once per element. Dropped results are destroyed under the lock, so their
        // destructor must not take s_nodeLock.
        arrResults.erase(std::remove_if(arrResults.begin(), arrResults.end(), [](const auto& p) { return p->Age(); }),
                         arrResults.end());
    }
}

int GetClothNodeCount()
{
    std::lock_guard<std::mutex> lock(s_nodeLock);
    return int(s_arrNodes.size());
}
