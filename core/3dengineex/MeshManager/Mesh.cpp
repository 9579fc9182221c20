/*
 * Builds drawable meshes from the node sections of an object file, ties them to the nodes of an
 * animation tree and answers visibility tests for them. Loading runs in one pass inside the
 * constructor: attributes and material, then bones, then geometry, which is checked in ordinary
 * memory before it is copied into the raw mesh's buffers. A node that fails a check is marked
 * through Refuse() and the remaining steps are skipped. Skin matrices need a binding first, either
 * from BindToAnimation or from ResolveBoneNodes followed by SetBoneNodes. Clones take their own
 * material and share the shadow mesh through a reference count.
 */
#include "3dengineex/MeshManager/Mesh.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/Shader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/ShadowMesh.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bytes per vertex in the file's packed forms; WidenPacked turns them into the larger memory
// strides.
constexpr int PACKED_STATIC_SIZE = 32;
constexpr int PACKED_SKINNED_SIZE = 48;
// In "BoneIDS" each bone name fills a block of this many bytes, whatever its length.
constexpr int BONE_NAME_BLOCK = 512;
// Indices are 16 bits wide, so a mesh addresses at most this many vertices.
constexpr int MAX_VERTICES = 65536;
// Offsets of the memory layout.
constexpr int SKIN_INDEX_OFFSET = 24;
// Two pairs of floats, 16 bytes, start at these offsets. In a skinned vertex they run from byte 36
// to the end of the 52-byte stride.
constexpr int TEXCOORD_STATIC_OFFSET = 20;
constexpr int TEXCOORD_SKINNED_OFFSET = 36;
constexpr int SPECULAR_STATIC_OFFSET = 16;

const c_MATRIX s_mIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

bool IsFinite(const c_MATRIX& m)
{
    for (const auto& row : m.m) {
        for (float f : row) {
            if (!std::isfinite(f))
                return false;
        }
    }
    return true;
}

bool IsZero(const c_MATRIX& m)
{
    for (const auto& row : m.m) {
        for (float f : row) {
            if (f != 0.0f)
                return false;
        }
    }
    return true;
}

// Folds every non-zero value to 1. CheckShaderType compares m_bSkinned with the shader's answer as
// integers, so a stored 2 would count as a mismatch.
int ReadBool(c_PARSER& parser, const char* szKey, int bRequired)
{
    int32_t nValue = 0;
    parser.GetBool(szKey, &nValue, bRequired);
    return nValue != 0 ? 1 : 0;
}

// Widens packed vertices (no second texture pair) into the memory layout.
void WidenPacked(const std::vector<uint8_t>& arrPacked, int nVertices, bool bSkinned, std::vector<uint8_t>& arrOut)
{
    const int nPacked = bSkinned ? PACKED_SKINNED_SIZE : PACKED_STATIC_SIZE;
    const int nStride = bSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE;
    // Everything up to the first texture pair keeps its place; the second pair starts at zero.
    const int nKept = nStride - 8;
    // For a skinned vertex nKept is 52 - 8 = 44, so 44 of its 48 packed bytes are copied, the last
    // 4 are left out, and bytes 44 to 51 keep the zero written here.
    arrOut.assign(size_t(nVertices) * size_t(nStride), 0);
    for (int i = 0; i < nVertices; ++i)
        std::memcpy(&arrOut[size_t(i) * size_t(nStride)], &arrPacked[size_t(i) * size_t(nPacked)], size_t(nKept));
}

}  // namespace

c_MESH::~c_MESH()
{
    c_MATERIAL::Release(m_pMaterial);
}

void c_MESH::GetWorldBox(SBoundingBox& box, const c_MATRIX& mWorld) const
{
    GetLocalBox(box);
    TransformAABB(box, mWorld);
}

SBoundingBox c_MESH::VisibilityBox(const c_MATRIX& mWorld, bool bWiden) const
{
    SBoundingBox box;
    GetWorldBox(box, mWorld);
    if (m_bSkinned) {
        // With a PhysicsAngleParam of 15, a widened box grows by 35 on each side: x from -10 to 10
        // becomes -45 to 45. Rigid meshes keep the exact box, since their vertices cannot leave
        // it.
        const float fMargin = 20.0f + (bWiden ? EngineVars().PhysicsAngleParam : 0.0f);
        box.vMin = {box.vMin.x - fMargin, box.vMin.y - fMargin, box.vMin.z - fMargin, box.vMin.w};
        box.vMax = {box.vMax.x + fMargin, box.vMax.y + fMargin, box.vMax.z + fMargin, box.vMax.w};
    }
    return box;
}

bool c_MESH::IsVisible(const c_MATRIX& mWorld, SBoundingBox* pBox, bool bWiden) const
{
    const SBoundingBox box = VisibilityBox(mWorld, bWiden);
    // Written before the test, so the caller gets the box even when the answer is false.
    if (pBox)
        *pBox = box;
    const c_RENDERER* pRenderer = GetRenderer();
    // Without a renderer nothing counts as visible.
    return pRenderer && pRenderer->IsBoxVisible(box);
}

bool c_MESH::IsVisibleFrom(const c_MATRIX& mWorld, SBoundingBox* pBox, bool bWiden, const c_VECTOR& vViewer,
                           const c_MATRIX& mViewProjection) const
{
    const SBoundingBox box = VisibilityBox(mWorld, bWiden);
    if (pBox)
        *pBox = box;
    // Works from the given viewer and matrix alone, so unlike IsVisible it needs no renderer
    // instance.
    return c_RENDERER::IsBoxVisibleFrom(vViewer, box, mViewProjection) != 0;
}

c_MESH* c_MESH::Clone(const TextureExchangeList&, int)
{
    REPORT_ERROR("Not cloneable !");
    return nullptr;
}

c_MESH_RAW::c_MESH_RAW(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange, int nHeaderLevel,
                       int nColour)
    : m_mSelf(s_mIdentity), m_nSection(nSection), m_strFilePath(parser.GetFileName())
{
    // The box starts inside out, minimum above maximum, so that the first vertex merged sets both
    // corners. A node refused before its vertices are read keeps this inverted box.
    m_localBox = {{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        Refuse("no node section");
        return;
    }
    ReadNode(parser, arrExchange, nHeaderLevel, nColour);
    parser.EndSection();
}

c_MESH_RAW::~c_MESH_RAW()
{
    // fetch_sub returns the count before the subtraction, so 1 means this mesh was the last
    // holder. With a count of 2, the first destructor reads 2 and leaves the shadow mesh alone;
    // the second reads 1 and frees it.
    if (m_pShadowMesh && m_pShadowMesh->nRefs.fetch_sub(1) == 1) {
        ReleaseShadowMesh(*m_pShadowMesh);
        delete m_pShadowMesh;
    }
    DestroyRawMesh(m_rawMesh);
}

// Only remembers the file name; nothing is loaded until LoadShadowMesh is called. Needs
// m_pMaterial, and so must run after the material is read. An empty m_strShadowCache is what later
// tells LoadShadowMesh that there is nothing to do.
void c_MESH_RAW::FindShadowCache()
{
    const c_SHADER* pShader = m_pMaterial ? m_pMaterial->GetShader() : nullptr;
    if (!pShader || !pShader->IsSolid() || pShader->IsPointSprite() || pShader->IsPointSpriteEffect() || pShader->IsWind())
        return;
    const std::string strName = GetShadowCacheFileName(m_strFilePath.c_str(), m_nSection);
    if (!strName.empty() && ResourceFileExists(strName.c_str()))
        m_strShadowCache = strName;
}

// The pointer is set before the load completes, so a repeated call returns early, even after a
// failed load. A clone made after this call shares the shadow mesh; one made earlier holds only
// the file name and loads its own.
void c_MESH_RAW::LoadShadowMesh()
{
    if (m_pShadowMesh || m_strShadowCache.empty())
        return;
    m_pShadowMesh = new SShadowMesh();
    CreateShadowMesh(m_strShadowCache.c_str(), *m_pShadowMesh,
                     m_bSkinned ? SHADOW_MESH_SKINNED_MAGIC : SHADOW_MESH_STATIC_MAGIC);
}

void c_MESH_RAW::DrawShadowMesh() const
{
    if (m_pShadowMesh)
        ::DrawShadowMesh(*m_pShadowMesh);
}

void c_MESH_RAW::Refuse(const char* szReason)
{
    // Only the first reason is reported; later calls just leave the flag set.
    if (!m_bDamaged)
        REPORT_ERROR("Damaged mesh node %i [%s] in [%s]: %s !", m_nSection, m_strName.c_str(), m_strFilePath.c_str(),
                     szReason);
    m_bDamaged = 1;
}

// The order matters. Name and SubName come before any step that can refuse the node, so the report
// can name it; the skinned flag decides whether bones are read and which vertex layout applies;
// the raw mesh is created last, so a refused node has no buffers filled.
void c_MESH_RAW::ReadNode(c_PARSER& parser, const TextureExchangeList& arrExchange, int nHeaderLevel, int nColour)
{
    m_nLODLevel = ReadInt(parser, "LODLevel", 0);
    m_pMaterial = GetShaderForMaterial(parser, 0, arrExchange, 0, uint32_t(nColour));
    m_strName = ReadString(parser, "Name");
    m_strSubName = ReadString(parser, "SubName");
    m_bNotWalkable = ReadBool(parser, "NotWalkable", 0);
    m_bInterior = m_strSubName == "INTERIOR" ? 1 : 0;
    m_bSkinned = ReadBool(parser, "Skinned", 1);
    m_bBonesByName = ReadInt(parser, "BonesByName", 0);
    m_nSelfID = ReadInt(parser, "SelfID", 0);
    m_bFloor = ReadBool(parser, "Floor", 0);
    parser.GetMatrix("SelfMatrix", &m_mSelf, 0);
    m_bPAffected = ReadBool(parser, "PAffected", 0);
    // Bones go first because ReadGeometry checks the vertices' bone bytes against m_nNumBones.
    if (m_bSkinned && !ReadBones(parser))
        return;
    CheckShaderType();
    std::vector<uint8_t> arrVertices;
    std::vector<uint16_t> arrIndices;
    if (!ReadGeometry(parser, arrVertices, arrIndices))
        return;
    FillRawMesh(arrVertices, arrIndices, nHeaderLevel);
    FindShadowCache();
}

bool c_MESH_RAW::ReadBones(c_PARSER& parser)
{
    const int nBones = ReadInt(parser, "NumBones", 0);
    // The bone lists hold MESH_MAX_BONES entries: a larger count is refused before anything is read.
    if (nBones > MESH_MAX_BONES) {
        REPORT_ERROR("Too many bones per model (%i > %i) !", nBones, MESH_MAX_BONES);
        Refuse("too many bones");
        return false;
    }
    if (nBones <= 0) {
        REPORT_ERROR(nullptr);
        Refuse("a skinned mesh without bones");
        return false;
    }
    // Set only once the count is known to lie between 1 and MESH_MAX_BONES. The loops over the
    // fixed bone arrays use it as their bound; a refused node leaves it at 0 and they do nothing.
    m_nNumBones = nBones;
    // Starts as zero matrices: where the optional "BindMatrix" data fills nothing in,
    // BuildBindInverses sees zeros and turns them into identities.
    m_arrBind.assign(size_t(nBones), c_MATRIX{});
    parser.GetData("BindMatrix", m_arrBind.data(), nBones * int(sizeof(c_MATRIX)), 0);
    BuildBindInverses();
    if (m_bBonesByName) {
        std::vector<char> arrNames(size_t(nBones) * BONE_NAME_BLOCK, 0);
        parser.GetData("BoneIDS", arrNames.data(), int(arrNames.size()), 1);
        for (int i = 0; i < nBones; ++i) {
            const char* pBlock = &arrNames[size_t(i) * BONE_NAME_BLOCK];
            // Three bones give 1536 bytes, with the third name starting at byte 1024. strnlen
            // stops at the block's end, so a name filling all 512 bytes without a terminator does
            // not run into the next one.
            m_arrBoneNames[i].assign(pBlock, strnlen(pBlock, BONE_NAME_BLOCK));
        }
    } else {
        parser.GetData("BoneIDS", m_arrBoneIds, nBones * 4, 1);
    }
    return true;
}

// The argument is a reference on purpose: a zero bind matrix is replaced in the caller's array
// too, so GetBindMatrix and its inverse agree. A singular matrix that is not zero stays as read,
// and only its inverse is replaced.
c_MATRIX InvertBindMatrix(c_MATRIX& mBind)
{
    // A node without bind matrices (all zero) or with a singular one would give a non-finite inverse,
    // and every vertex skinned by it would vanish: such a bone binds with the identity.
    if (IsZero(mBind))
        mBind = s_mIdentity;
    c_MATRIX mInverse = mBind;
    InvertMatrix4x4(mInverse);
    return IsFinite(mInverse) ? mInverse : s_mIdentity;
}

// Run after loading and again for each clone. Repeating it changes nothing, because bind matrices
// already replaced by the identity invert to the identity.
void c_MESH_RAW::BuildBindInverses()
{
    m_arrInverseBind = m_arrBind;
    for (size_t i = 0; i < m_arrBind.size(); ++i)
        m_arrInverseBind[i] = InvertBindMatrix(m_arrBind[i]);
}

// A mismatch between the mesh and its shader is only reported; the mesh is still built and stays
// sound.
void c_MESH_RAW::CheckShaderType() const
{
    if (m_pMaterial && int(m_pMaterial->GetShader()->HasSkinSupport()) != m_bSkinned)
        REPORT_ERROR("Incorrect shader type !");
}

// Counts are checked first, then the data lengths, and only then is memory sized and filled;
// indices are checked last. On a false return the output vectors may already hold data, so callers
// must use them only after true.
bool ReadMeshGeometry(c_PARSER& parser, bool bSkinned, std::vector<uint8_t>& arrVertices,
                      std::vector<uint16_t>& arrIndices, const char*& szReason)
{
    // Despite the key's name this counts indices: "Faces" is read as 2 bytes for each, so a list
    // of 12 triangles has a count of 36.
    const int nFaces = ReadInt(parser, "NumFaces", 1);
    const int nVertices = ReadInt(parser, "NumVertexes", 1);
    if (nFaces <= 0 || nVertices <= 0 || nVertices > MAX_VERTICES) {
        szReason = "bad face or vertex count";
        return false;
    }
    // 0 means the packed layout; any other value means the vertices are already stored with the
    // memory stride and are taken over without conversion.
    const bool bPacked = ReadInt(parser, "VertexFormat", 0) == 0;
    const int nStride = bSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE;
    const int nInFile = bPacked ? (bSkinned ? PACKED_SKINNED_SIZE : PACKED_STATIC_SIZE) : nStride;
    // The counts are bounded by the bytes their keys hold before anything is sized by them.
    const int64_t nVertexBytes = parser.GetDataLength("Vertexes");
    const int64_t nFaceBytes = parser.GetDataLength("Faces");
    if (nVertexBytes < 0 || nFaceBytes < 0) {
        szReason = "no vertices or faces";
        return false;
    }
    // The products are computed in 64 bits: 1,500,000,000 indices need 3,000,000,000 bytes, which
    // a 32-bit int cannot hold and which would otherwise slip past the comparison. Data longer
    // than the counts is accepted and the surplus is not used.
    if (nVertexBytes < int64_t(nVertices) * nInFile || nFaceBytes < int64_t(nFaces) * 2) {
        szReason = "vertex or face data shorter than the counts";
        return false;
    }
    std::vector<uint8_t> arrRead(size_t(nVertices) * size_t(nInFile), 0);
    arrIndices.assign(size_t(nFaces), 0);
    parser.GetData("Vertexes", arrRead.data(), int(arrRead.size()), 1);
    parser.GetData("Faces", arrIndices.data(), nFaces * 2, 1);
    if (bPacked)
        WidenPacked(arrRead, nVertices, bSkinned, arrVertices);
    else
        arrVertices.swap(arrRead);
    for (uint16_t nIndex : arrIndices) {
        // The index is promoted to int here, so the comparison also holds at the limit: with 65536
        // vertices even index 65535 passes.
        if (nIndex >= nVertices) {
            REPORT_ERROR("Face index %i beyond %i vertices !", int(nIndex), nVertices);
            szReason = "face index out of range";
            return false;
        }
    }
    return true;
}

// All four bone bytes of a vertex must be in range, whichever of them matter for that vertex. With
// 34 bones the values 0 to 33 pass and 34 fails. The vertices must be in the skinned memory
// layout, since the step is RAW_SKINNED_STRIDE.
bool AreSkinBonesInRange(const std::vector<uint8_t>& arrVertices, int nBones)
{
    for (size_t nAt = SKIN_INDEX_OFFSET; nAt + 4 <= arrVertices.size(); nAt += RAW_SKINNED_STRIDE) {
        for (size_t k = 0; k < 4; ++k) {
            if (arrVertices[nAt + k] >= nBones) {
                REPORT_ERROR("Skin bone %i beyond %i bones !", int(arrVertices[nAt + k]), nBones);
                return false;
            }
        }
    }
    return true;
}

bool c_MESH_RAW::ReadGeometry(c_PARSER& parser, std::vector<uint8_t>& arrVertices, std::vector<uint16_t>& arrIndices)
{
    const char* szReason = nullptr;
    // szReason is set on each path that returns false, so Refuse never gets the null it starts
    // with.
    if (!ReadMeshGeometry(parser, m_bSkinned != 0, arrVertices, arrIndices, szReason)) {
        Refuse(szReason);
        return false;
    }
    if (m_bSkinned && !AreSkinBonesInRange(arrVertices, m_nNumBones)) {
        Refuse("skin bone out of range");
        return false;
    }
    return true;
}

// Must run exactly once on a set of vertices: v = 0.25 becomes 0.75, and a second pass would turn
// it back. The box is only grown, so the caller has to start it inside out or with a box it wants
// to extend.
void FlipTextureRowsAndBound(std::vector<uint8_t>& arrVertices, bool bSkinned, SBoundingBox& box)
{
    const size_t nStride = bSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE;
    const size_t nTexcoords = bSkinned ? TEXCOORD_SKINNED_OFFSET : TEXCOORD_STATIC_OFFSET;
    for (size_t nAt = 0; nAt + nStride <= arrVertices.size(); nAt += nStride) {
        uint8_t* pVertex = &arrVertices[nAt];
        c_VECTOR vPoint{0, 0, 0, 0};
        // 12 bytes are the three position floats; the bytes after them belong to other vertex
        // data, so w stays 0. Copying in and out with memcpy avoids reading floats through a byte
        // pointer.
        std::memcpy(&vPoint, pVertex, 12);
        MergeBoundingBox(box, SBoundingBox{vPoint, vPoint});
        float arrUv[4];
        std::memcpy(arrUv, pVertex + nTexcoords, sizeof(arrUv));
        arrUv[1] = 1.0f - arrUv[1];
        arrUv[3] = 1.0f - arrUv[3];
        std::memcpy(pVertex + nTexcoords, arrUv, sizeof(arrUv));
    }
}

void c_MESH_RAW::FillRawMesh(std::vector<uint8_t>& arrVertices, const std::vector<uint16_t>& arrIndices,
                             int nHeaderLevel)
{
    const int nStride = Stride();
    const int nVertices = int(arrVertices.size()) / nStride;
    // Comes before the skin copy below, so that vertices skinned on the processor have the same
    // texture rows as those in the buffer.
    FlipTextureRowsAndBound(arrVertices, m_bSkinned != 0, m_localBox);
    // Floor meshes keep positions and indices in ordinary memory, reachable through the GetFloor
    // methods without locking the buffers. Indices are widened to 32 bits on the way.
    if (m_bFloor) {
        for (int i = 0; i < nVertices; ++i) {
            c_VECTOR vPoint{0, 0, 0, 0};
            std::memcpy(&vPoint, &arrVertices[size_t(i) * size_t(nStride)], 12);
            m_arrFloorPoints.push_back(vPoint);
        }
        m_arrFloorIndices.assign(arrIndices.begin(), arrIndices.end());
    }
    if (m_bSkinned) {
        m_arrSkinVertices = arrVertices;
        m_arrSkinIndices = arrIndices;
    }
    // The alpha byte stored in the file is discarded and rebuilt from the detail level. Level 1
    // with a header level of 2 gives 0x80; the same level with -1 gives 0xFF, because the second
    // test overrides the first; level 3 with a header level of 0 stays 0.
    if (!m_bSkinned && m_pMaterial && m_pMaterial->GetShader()->IsPointSpriteEffect()) {
        m_bPointSprite = 1;
        for (int i = 0; i < nVertices; ++i) {
            uint8_t& nAlpha = arrVertices[size_t(i) * RAW_STATIC_STRIDE + SPECULAR_STATIC_OFFSET + 3];
            nAlpha = 0;
            if (m_nLODLevel == 0 || m_nLODLevel == 1)
                nAlpha |= 0x80;
            if (m_nLODLevel == 2 || nHeaderLevel == -1)
                nAlpha = 0xFF;
        }
    }
    CreateRawMesh(int(arrIndices.size()), nVertices, m_rawMesh, m_bSkinned ? RAW_FVF_SKINNED : RAW_FVF_STATIC, 0);
    // Each buffer is filled, and unlocked, only when its lock gives a pointer.
    if (void* pIndices = LockRawMeshIndices(m_rawMesh)) {
        std::memcpy(pIndices, arrIndices.data(), arrIndices.size() * 2);
        UnlockRawMeshIndices(m_rawMesh);
    }
    if (void* pVertices = LockRawMesh(m_rawMesh)) {
        std::memcpy(pVertices, arrVertices.data(), arrVertices.size());
        UnlockRawMesh(m_rawMesh);
    }
}

// Members of this class are copied in the initialiser list, but those of c_MESH have to be
// assigned in the body, as a constructor cannot initialise its base's members directly. A new
// member must be added here by hand or clones will miss it.
c_MESH_RAW::c_MESH_RAW(const c_MESH_RAW& source, const TextureExchangeList& arrExchange, int nColour)
    : m_arrFloorPoints(source.m_arrFloorPoints), m_arrFloorIndices(source.m_arrFloorIndices),
      m_bBonesByName(source.m_bBonesByName), m_bPointSprite(source.m_bPointSprite),
      m_bNotWalkable(source.m_bNotWalkable), m_bInterior(source.m_bInterior), m_nNumBones(source.m_nNumBones),
      m_localBox(source.m_localBox), m_strSubName(source.m_strSubName), m_mSelf(source.m_mSelf),
      m_arrBind(source.m_arrBind), m_nSection(source.m_nSection), m_strFilePath(source.m_strFilePath),
      m_strShadowCache(source.m_strShadowCache), m_pShadowMesh(source.m_pShadowMesh),
      m_arrSkinVertices(source.m_arrSkinVertices), m_arrSkinIndices(source.m_arrSkinIndices)
{
    // The pointer was copied above, so the clone adds its own count, which its destructor gives
    // back.
    if (m_pShadowMesh)
        m_pShadowMesh->nRefs.fetch_add(1);
    m_bSkinned = source.m_bSkinned;
    m_strName = source.m_strName;
    m_nSelfID = source.m_nSelfID;
    m_bFloor = source.m_bFloor;
    m_nLODLevel = source.m_nLODLevel;
    m_bPAffected = source.m_bPAffected;
    std::memcpy(m_arrBoneIds, source.m_arrBoneIds, sizeof(m_arrBoneIds));
    std::copy(std::begin(source.m_arrBoneNodes), std::end(source.m_arrBoneNodes), m_arrBoneNodes);
    for (int i = 0; i < MESH_MAX_BONES; ++i)
        m_arrBoneNames[i] = source.m_arrBoneNames[i];
    BuildBindInverses();
    // The clone acquires a material of its own instead of copying the pointer, because each mesh
    // releases one reference when destroyed. This is also where the texture exchange and colour
    // take effect.
    if (source.m_pMaterial)
        m_pMaterial = source.m_pMaterial->GetShader()->AcquireMaterialCopy(*source.m_pMaterial, arrExchange,
                                                                           source.m_pMaterial->GetKey(),
                                                                           uint32_t(nColour));
    CheckShaderType();
    CopyRawMesh(source.m_rawMesh, m_rawMesh);
}

// The caller owns the returned mesh and must delete it.
c_MESH* c_MESH_RAW::Clone(const TextureExchangeList& arrExchange, int nColour)
{
    return new c_MESH_RAW(*this, arrExchange, nColour);
}

void c_MESH_RAW::Draw(int bPointSprite)
{
    DrawRawMesh(bPointSprite, m_rawMesh);
}

// Rewrites the mesh's own node pointers, so it suits an object with a single user; entities
// sharing an object use ResolveBoneNodes and SetBoneNodes. The tree is waited for before its root
// is read. The nodes belong to the tree, which must outlive the binding.
void c_MESH_RAW::BindToAnimation(c_ANIMATION_TREE* pTree)
{
    if (pTree)
        WaitAnimationReady(*pTree);
    c_ANIMATION_NODE* pRoot = pTree ? pTree->GetRoot() : nullptr;
    // A mesh numbered by id without a tree keeps the carrying node it has.
    if (m_bBonesByName)
        m_pSelfNode = pRoot ? pRoot->FindByName(m_strName) : nullptr;
    else if (m_nSelfID != 0 && pTree)
        m_pSelfNode = pRoot ? pRoot->FindById(m_nSelfID) : nullptr;
    if (!m_bSkinned)
        return;
    // Every bone in use is overwritten, even with null, so no pointer into an earlier tree
    // survives. A tree without a root leaves all bones unbound and reports each one, while a null
    // tree clears them silently.
    for (int i = 0; i < m_nNumBones; ++i) {
        if (!pTree) {
            m_arrBoneNodes[i] = nullptr;
            continue;
        }
        m_arrBoneNodes[i] = !pRoot            ? nullptr
                            : m_bBonesByName ? pRoot->FindByName(m_arrBoneNames[i])
                                             : pRoot->FindById(m_arrBoneIds[i]);
        if (m_arrBoneNodes[i])
            continue;
        if (m_bBonesByName)
            REPORT_ERROR("Cannot get bone for name [%s] !", m_arrBoneNames[i].c_str());
        else
            REPORT_ERROR("Cannot get bone for ID %i !", int(m_arrBoneIds[i]));
    }
}

// Leaves the mesh itself unchanged and writes only to the caller's binding. Clearing it first
// means that every early return, and every entry past the last bone, gives null and not a node
// from an earlier tree.
void c_MESH_RAW::ResolveBoneNodes(c_ANIMATION_TREE* pTree, MeshBinding& out, const char* szCaller) const
{
    out.fill(nullptr);
    if (!m_bBonesByName) {
        REPORT_ERROR(nullptr);
        return;
    }
    if (pTree)
        WaitAnimationReady(*pTree);
    c_ANIMATION_NODE* pRoot = pTree ? pTree->GetRoot() : nullptr;
    // Nothing is reported here, so a tree without a root gives an empty binding silently, unlike
    // in BindToAnimation.
    if (!pRoot)
        return;
    out[MESH_BINDING_SELF] = pRoot->FindByName(m_strName);
    if (!m_bSkinned)
        return;
    for (int i = 0; i < m_nNumBones; ++i) {
        out[size_t(i)] = pRoot->FindByName(m_arrBoneNames[i]);
        if (!out[size_t(i)])
            REPORT_ERROR("Cannot get bone for name [%s][%s][%s] !", szCaller ? szCaller : "",
                         m_arrBoneNames[i].c_str(), pTree->GetFileName().c_str());
    }
}

void c_MESH_RAW::SetBoneNodes(const MeshBinding& binding)
{
    m_pSelfNode = binding[MESH_BINDING_SELF];
    // Copies all MESH_MAX_BONES entries, not just m_nNumBones, so what an earlier entity installed
    // is fully replaced. The carrying node sits behind them in the binding and is not part of this
    // range.
    if (m_bSkinned)
        std::copy(binding.begin(), binding.begin() + MESH_MAX_BONES, m_arrBoneNodes);
}

// pOut must have room for m_nNumBones matrices. Callers should fill it beforehand if bones may be
// unbound, since those entries are skipped.
void c_MESH_RAW::ComputeSkinMatrices(c_MATRIX* pOut) const
{
    for (int i = 0; i < m_nNumBones; ++i) {
        if (!m_arrBoneNodes[i]) {
            REPORT_ERROR(nullptr);
            continue;
        }
        // The inverse bind matrix takes a vertex into the bone's own frame, then the node's matrix
        // puts it where the bone is now. For a bone bound at x = 10 and moved to x = 12, a vertex
        // at 11 becomes 1 and then 13.
        MatrixProduct(pOut[i], m_arrInverseBind[size_t(i)], m_arrBoneNodes[i]->GetModel());
    }
}

// An index out of range gives the shared identity, so the returned reference is valid for any i. A
// rigid mesh has no bones and gets the identity for every index.
const c_MATRIX& c_MESH_RAW::GetBindMatrix(int i) const
{
    return i >= 0 && i < m_nNumBones ? m_arrBind[size_t(i)] : s_mIdentity;
}

// Checking against m_nNumBones is enough, because both matrix arrays are sized by that count.
const c_MATRIX& c_MESH_RAW::GetInverseBindMatrix(int i) const
{
    return i >= 0 && i < m_nNumBones ? m_arrInverseBind[size_t(i)] : s_mIdentity;
}
