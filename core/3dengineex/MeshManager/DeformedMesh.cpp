/*
 * Blends skinned vertices with the bone matrices of an animation tree and keeps the result as
 * static vertices in memory. The constructor copies vertices and bones from the source, binds them
 * to the tree, builds the raw mesh and poses it once. After that each Deform rewrites the same
 * vertex array and can queue a refill that points at it, while QueueDraw hands the mesh to its
 * material for drawing. Deform reads the tree's matrices as they stand, so the tree has to be
 * brought up to date first.
 */
#include "3dengineex/MeshManager/DeformedMesh.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The skinned layout: position, three weights, four bone bytes, normal, tangent, two texture pairs.
constexpr int SKIN_WEIGHTS = 12;
// Byte offsets: 12 of position and 12 of weights come before the bone bytes; the texture pairs
// from 36 on take 16 bytes and end the vertex at 52.
constexpr int SKIN_BONES = 24;
constexpr int SKIN_NORMAL = 28;
constexpr int SKIN_TANGENT = 32;
constexpr int SKIN_TEXCOORDS = 36;
// The static layout it becomes.
constexpr int STATIC_NORMAL = 12;
constexpr int STATIC_TANGENT = 16;
// 20 + 16 bytes of texture pairs make the 36 of RAW_STATIC_STRIDE.
constexpr int STATIC_TEXCOORDS = 20;

struct SVec3 {
    float x, y, z;
};

// The high byte is ignored. Zero has no exact code: 128 unpacks to about 0.004 and 127 to about
// -0.004.
SVec3 Unpack(uint32_t n)
{
    auto axis = [&](int nShift) { return float((n >> nShift) & 0xFF) / 255.0f * 2.0f - 1.0f; };
    return {axis(16), axis(8), axis(0)};
}

// Blending several bones shortens a direction, so it is brought back to unit length; a zero vector
// is left as it is to avoid dividing by zero. Of nHigh only the top byte is kept, which carries
// the source's fourth component through.
uint32_t Pack(SVec3 v, uint32_t nHigh)
{
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (fLength > 0.0f)
        v = {v.x / fLength, v.y / fLength, v.z / fLength};
    auto axis = [](float f) { return uint32_t(std::lround((std::clamp(f, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f)); };
    return (nHigh & 0xFF000000u) | axis(v.x) << 16 | axis(v.y) << 8 | axis(v.z);
}

// Adds w times (v x m) to the sum; the translation only for points.
void Accumulate(SVec3& sum, const SVec3& v, const c_MATRIX& m, float w, bool bPoint)
{
    // Vectors are rows, so the translation stands in row 3. Directions must not take it up, or
    // moving a bone would tilt its normals.
    const float t = bPoint ? 1.0f : 0.0f;
    sum.x += w * (v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + t * m.m[3][0]);
    sum.y += w * (v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + t * m.m[3][1]);
    sum.z += w * (v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + t * m.m[3][2]);
}

const c_MATRIX& BaseOrientation()
{
    return *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation);
}

}  // namespace

c_DEFORMED_MESH::c_DEFORMED_MESH(const c_MESH_RAW& source, c_ANIMATION_TREE& tree)
    : m_arrSource(source.GetSkinVertices()), m_strSubName(source.GetSubName())
{
    m_strName = source.GetName();
    m_nSelfID = source.GetSelfID();
    m_nLODLevel = source.GetLODLevel();
    // The bones keep the source's order, because the bone bytes in the vertices are indices into
    // this list.
    for (int i = 0; i < source.GetNumBones(); ++i) {
        SBone bone;
        bone.mInverseBind = source.GetInverseBindMatrix(i);
        bone.nId = source.GetBoneID(i);
        if (source.AreBonesByName())
            bone.strName = source.GetBoneName(i);
        m_arrBones.push_back(bone);
    }
    m_arrSkin.resize(m_arrBones.size());
    BindTree(tree);
    const int nVertices = int(m_arrSource.size()) / RAW_SKINNED_STRIDE;
    m_arrVertices.assign(size_t(nVertices) * RAW_STATIC_STRIDE, 0);
    // Skinning keeps the vertex order, so the indices are written once here and serve every pose.
    const std::vector<uint16_t>& arrIndices = source.GetSkinIndices();
    if (nVertices > 0 && !arrIndices.empty()) {
        CreateRawMesh(int(arrIndices.size()), nVertices, m_rawMesh, RAW_FVF_STATIC, 1);
        if (void* pIndices = LockRawMeshIndices(m_rawMesh)) {
            std::memcpy(pIndices, arrIndices.data(), arrIndices.size() * 2);
            UnlockRawMeshIndices(m_rawMesh);
        }
    }
    if (c_MATERIAL* pMaterial = source.GetMaterial()) {
        const CSStringA strEffect = MaterialEffectName(pMaterial->GetShader()->GetEffectName(), 1);
        if (c_SHADER* pShader = GetShaderByEffectName(strEffect.GetText()))
            m_pMaterial = pShader->AcquireMaterialCopy(*pMaterial, {}, pMaterial->GetKey(), 0xFFFFFFFFu);
    }
    // Gives vertices and bounding box a valid pose from the start; nothing is queued for the
    // buffer until a Deform with bQueue.
    Deform(false);
}

c_DEFORMED_MESH::~c_DEFORMED_MESH()
{
    // The refill points at m_rawMesh and m_arrVertices, so it has to leave the queue before either
    // goes away.
    CancelRawMeshRefill(&m_refill);
    DestroyRawMesh(m_rawMesh);
}

void c_DEFORMED_MESH::BindTree(c_ANIMATION_TREE& tree)
{
    for (size_t i = 0; i < m_arrBones.size(); ++i) {
        SBone& bone = m_arrBones[i];
        // Assigned even when the search fails, so after a rebind no bone still points into the
        // former tree.
        bone.pNode = bone.strName.empty() ? tree.GetRoot()->FindById(bone.nId) : tree.GetRoot()->FindByName(bone.strName);
        if (!bone.pNode)
            REPORT_ERROR("Bone %i of mesh [%s] has no node in [%s] !", int(i), m_strName.c_str(),
                         tree.GetFileName().c_str());
    }
}

void c_DEFORMED_MESH::Deform(bool bQueue)
{
    for (size_t i = 0; i < m_arrBones.size(); ++i) {
        // With row vectors the inverse bind matrix acts first, taking the vertex into the bone's
        // space, and the node's model matrix then carries it to the pose.
        if (m_arrBones[i].pNode)
            MatrixProduct(m_arrSkin[i], m_arrBones[i].mInverseBind, m_arrBones[i].pNode->GetModel());
        else
            m_arrSkin[i] = MathTables().mIdentity;
    }
    const int nVertices = int(m_arrVertices.size()) / RAW_STATIC_STRIDE;
    // Starts inside out, so the first vertex sets both corners.
    SBoundingBox box{{1e30f, 1e30f, 1e30f, 0}, {-1e30f, -1e30f, -1e30f, 0}};
    for (int v = 0; v < nVertices; ++v) {
        const uint8_t* pIn = &m_arrSource[size_t(v) * RAW_SKINNED_STRIDE];
        uint8_t* pOut = &m_arrVertices[size_t(v) * RAW_STATIC_STRIDE];
        SVec3 vPosition;
        float arrWeights[4];
        uint32_t nNormal, nTangent;
        std::memcpy(&vPosition, pIn, 12);
        std::memcpy(arrWeights, pIn + SKIN_WEIGHTS, 12);
        // The layout stores three weights only: 0.5, 0.25 and 0.25 leave 0 for the fourth, which
        // the loop then skips.
        arrWeights[3] = 1.0f - arrWeights[0] - arrWeights[1] - arrWeights[2];
        std::memcpy(&nNormal, pIn + SKIN_NORMAL, 4);
        std::memcpy(&nTangent, pIn + SKIN_TANGENT, 4);
        const SVec3 vNormal = Unpack(nNormal), vTangent = Unpack(nTangent);
        SVec3 p{0, 0, 0}, n{0, 0, 0}, t{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            if (arrWeights[k] == 0.0f)
                continue;
            // The remainder keeps the index inside the list: with 20 bones a bone byte of 23 picks
            // bone 3.
            const c_MATRIX& m = m_arrSkin[pIn[SKIN_BONES + k] % m_arrSkin.size()];
            Accumulate(p, vPosition, m, arrWeights[k], true);
            Accumulate(n, vNormal, m, arrWeights[k], false);
            Accumulate(t, vTangent, m, arrWeights[k], false);
        }
        std::memcpy(pOut, &p, 12);
        const uint32_t nNewNormal = Pack(n, nNormal), nNewTangent = Pack(t, nTangent);
        std::memcpy(pOut + STATIC_NORMAL, &nNewNormal, 4);
        std::memcpy(pOut + STATIC_TANGENT, &nNewTangent, 4);
        std::memcpy(pOut + STATIC_TEXCOORDS, pIn + SKIN_TEXCOORDS, 16);
        const c_VECTOR vPoint{p.x, p.y, p.z, 0};
        MergeBoundingBox(box, SBoundingBox{vPoint, vPoint});
    }
    // Without vertices the inside-out start box must not get out; a zero box takes its place.
    m_box = nVertices > 0 ? box : SBoundingBox{};
    if (!bQueue || !m_rawMesh.nVertices)
        return;
    m_refill.pMesh = &m_rawMesh;
    // The refill holds a pointer, not a copy. The array keeps its size after construction, so the
    // pointer stays good from one pose to the next.
    m_refill.pVertices = m_arrVertices.data();
    m_refill.nVertices = nVertices;
    // Posed twice in one frame: the queued refill already points at the new vertices.
    CancelRawMeshRefill(&m_refill);
    QueueRawMeshRefill(&m_refill);
}

void c_DEFORMED_MESH::QueueDraw(const c_MATRIX& mWorld)
{
    if (!m_pMaterial || !m_rawMesh.nVertices)
        return;
    SQueueEntry entry;
    MatrixMultiply(entry.mWorld, mWorld, BaseOrientation());
    entry.pMesh = this;
    // The box is taken under the full matrix, base orientation included, so it matches what is
    // drawn.
    SBoundingBox box;
    GetWorldBox(box, entry.mWorld);
    entry.vBoxMin = box.vMin;
    entry.vBoxMax = box.vMax;
    m_pMaterial->AppendEntry(entry);
}

void c_DEFORMED_MESH::Draw(int bPointSprite)
{
    DrawRawMesh(bPointSprite, m_rawMesh);
}
