/*
 * Decodes a mesh node of an object file into plain vertices, which can be cooked for physics or
 * skinned on the CPU. CreateCollisionMesh fills arrBindPose and the box, and cooks on request;
 * BindCollisionMesh then looks up the animation nodes by ID. ComputeCollisionSkinMatrices reads
 * those nodes, so it has to run after binding, and SkinCollisionMesh uses its matrices to write
 * arrCurrent from the unchanged bind pose. A node that cannot be read is reported and leaves the
 * mesh without vertices and indices.
 */
#include "3dengineex/MeshManager/CollisionMesh.h"

#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <algorithm>
#include <cstring>

namespace {

// Offsets in the memory layouts of mesh vertices (static, skinned).
struct SVertexLayout {
    int nStride, nDiffuse, nSpecular, nTexcoords;
};
constexpr SVertexLayout STATIC_LAYOUT = {RAW_STATIC_STRIDE, 12, 16, 20};
// Weights and bone bytes put 16 bytes between position and diffuse, so each later offset is the
// static one plus 16, such as 12 + 16 = 28.
constexpr SVertexLayout SKINNED_LAYOUT = {RAW_SKINNED_STRIDE, 28, 32, 36};
constexpr int SKINNED_WEIGHTS = 12;
constexpr int SKINNED_BONES = 24;

// Maps a byte to -1..1: 0 gives -1, 255 gives 1 and 128 gives about 0.004, so no byte gives
// exactly 0.
float ColourByte(uint32_t nColour, int nShift)
{
    return float((nColour >> nShift) & 0xFF) * (1.0f / 255.0f) * 2.0f - 1.0f;
}

// Takes x from bits 16 to 23, y from 8 to 15 and z from 0 to 7: 0x00FF8000 becomes about (1,
// 0.004, -1).
c_VECTOR UnpackColour(uint32_t nColour, float fW)
{
    return {ColourByte(nColour, 16), ColourByte(nColour, 8), ColourByte(nColour, 0), fW};
}

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t n;
    // Copied rather than cast, since the byte pointer carries no promise of alignment.
    std::memcpy(&n, p, sizeof(n));
    return n;
}

SCollisionVertex MakeVertex(const uint8_t* pVertex, bool bSkinned)
{
    const SVertexLayout& layout = bSkinned ? SKINNED_LAYOUT : STATIC_LAYOUT;
    SCollisionVertex vertex{};
    std::memcpy(&vertex.position, pVertex, 12);
    vertex.position.w = 1.0f;
    const uint32_t nDiffuse = ReadU32(pVertex + layout.nDiffuse);
    const uint32_t nSpecular = ReadU32(pVertex + layout.nSpecular);
    vertex.normal = UnpackColour(nDiffuse, 0.0f);
    vertex.tangent = UnpackColour(nSpecular, ColourByte(nSpecular, 24));
    if (bSkinned) {
        std::memcpy(vertex.afWeights, pVertex + SKINNED_WEIGHTS, sizeof(vertex.afWeights));
        // Stored in reverse: byte 24 lands in anBones[3] and byte 27 in anBones[0]. BlendedSkin
        // reads them back with 3 - k, so weight 0 belongs to byte 24; change both places together.
        for (int k = 0; k < 4; ++k)
            vertex.anBones[k] = pVertex[SKINNED_BONES + 3 - k];
    }
    float afUv[4];
    std::memcpy(afUv, pVertex + layout.nTexcoords, sizeof(afUv));
    vertex.u0 = afUv[0];
    // Flips v, so a stored 0.25 becomes 0.75; u is kept.
    vertex.v0 = 1.0f - afUv[1];
    vertex.u1 = afUv[2];
    vertex.v1 = 1.0f - afUv[3];
    // Pinned only when the top byte of the diffuse colour is 255: 0xFF000000 pins the vertex,
    // 0xFEFFFFFF does not.
    vertex.bPinned = nDiffuse >= 0xFF000000u ? 1 : 0;
    return vertex;
}

// v by value: the vertex records are packed, so a reference to a member would not be aligned.
void ExtendBox(SBoundingBox& box, c_VECTOR v)
{
    box.vMin = {std::min(box.vMin.x, v.x), std::min(box.vMin.y, v.y), std::min(box.vMin.z, v.z),
                std::min(box.vMin.w, v.w)};
    box.vMax = {std::max(box.vMax.x, v.x), std::max(box.vMax.y, v.y), std::max(box.vMax.z, v.z),
                std::max(box.vMax.w, v.w)};
}

// False after a report when the bone keys do not fit the lists.
bool ReadBones(SCollisionMesh& mesh, c_PARSER& parser, int bBonesByName)
{
    mesh.nNumBones = ReadInt(parser, "NumBones", 0);
    // Checked before any matrix is read, because the bone arrays of the mesh have room for
    // COLLISION_MAX_BONES entries only.
    if (mesh.nNumBones > COLLISION_MAX_BONES) {
        REPORT_ERROR("Too many bones per model (%i > %i) !", mesh.nNumBones, COLLISION_MAX_BONES);
        mesh.nNumBones = 0;
        return false;
    }
    if (mesh.nNumBones <= 0) {
        REPORT_ERROR(nullptr);
        mesh.nNumBones = 0;
        return false;
    }
    parser.GetData("BindMatrix", mesh.amBind, mesh.nNumBones * int(sizeof(c_MATRIX)), 0);
    for (int i = 0; i < mesh.nNumBones; ++i) {
        mesh.amInverseBind[i] = mesh.amBind[i];
        // A bind matrix that cannot be inverted is replaced by identity, so the bone's model
        // matrix then acts on the vertex alone.
        if (!InvertMatrix4x4(mesh.amInverseBind[i]))
            mesh.amInverseBind[i] = IDENTITY_MATRIX;
    }
    if (bBonesByName)
        REPORT_ERROR("Unsupported !");
    else
        parser.GetData("BoneIDS", mesh.anBoneIds, mesh.nNumBones * 4, 1);
    return true;
}

// Reads the node's keys; false after a report when the node does not hold together.
bool ReadNode(SCollisionMesh& mesh, c_PARSER& parser, int nSection)
{
    const int bBonesByName = ReadInt(parser, "BonesByName", 0);
    c_PARSER::GetCSString(&parser, "Name", mesh.strName, 0);
    int32_t nSkinned = 0;
    parser.GetBool("Skinned", &nSkinned, 1);
    mesh.nSkinned = nSkinned ? 1 : 0;
    mesh.nSelfID = ReadInt(parser, "SelfID", 0);
    // Bones come before the geometry because the range check on the vertices' bone indices needs
    // nNumBones.
    if (mesh.nSkinned && !ReadBones(mesh, parser, bBonesByName))
        return false;
    std::vector<uint8_t> arrVertices;
    const char* szReason = nullptr;
    if (!ReadMeshGeometry(parser, mesh.nSkinned != 0, arrVertices, mesh.arrIndices, szReason) ||
        (mesh.nSkinned && !AreSkinBonesInRange(arrVertices, mesh.nNumBones))) {
        REPORT_ERROR("Damaged collision mesh node %i [%s]: %s !", nSection, mesh.strName.c_str(),
                     szReason ? szReason : "skin bone out of range");
        mesh.arrIndices.clear();
        return false;
    }
    const int nStride = mesh.nSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE;
    mesh.arrBindPose.reserve(arrVertices.size() / size_t(nStride));
    // Takes whole records only: with a stride of 36, 80 bytes give two vertices and the last 8
    // bytes are ignored.
    for (size_t nAt = 0; nAt + size_t(nStride) <= arrVertices.size(); nAt += size_t(nStride)) {
        mesh.arrBindPose.push_back(MakeVertex(&arrVertices[nAt], mesh.nSkinned != 0));
        ExtendBox(mesh.box, mesh.arrBindPose.back().position);
    }
    return true;
}

void Cook(SCollisionMesh& mesh)
{
    if (mesh.nSkinned) {
        REPORT_ERROR("Unsupported !");
        return;
    }
    // pCooked stays null here without a report, so users of the mesh have to test it, as the cloth
    // simulation does.
    if (!IsPhysicsStarted() || mesh.arrIndices.empty())
        return;
    // Cooks the bind pose, which has no placement in it; whoever creates the shape supplies the
    // matrix.
    mesh.pCooked = CreateConcaveCooker(mesh.arrBindPose.data(), mesh.arrIndices.data(), int(mesh.arrIndices.size()),
                                       int(mesh.arrBindPose.size()));
}

c_MATRIX Scaled(const c_MATRIX& m, float f)
{
    c_MATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c] * f;
    return out;
}

void Accumulate(c_MATRIX& sum, const c_MATRIX& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            sum.m[r][c] += m.m[r][c];
}

// The blend of the vertex's four skin matrices (the fourth weight is whatever the other three leave).
c_MATRIX BlendedSkin(const SCollisionVertex& vertex, const c_MATRIX* pSkin)
{
    // Weights of 0.5, 0.25 and 0.125 leave 0.125 for the fourth bone, so the four always add up to
    // 1 apart from rounding.
    const float fW3 = 1.0f - (vertex.afWeights[0] + vertex.afWeights[1] + vertex.afWeights[2]);
    const float afWeights[4] = {vertex.afWeights[0], vertex.afWeights[1], vertex.afWeights[2], fW3};
    c_MATRIX blend{};
    for (int k = 0; k < 4; ++k)
        Accumulate(blend, Scaled(pSkin[vertex.anBones[3 - k]], afWeights[k]));
    return blend;
}

c_VECTOR TransformDirection(const c_MATRIX& m, const c_VECTOR& v, float fW)
{
    c_VECTOR out;
    MatrixTransformNormal(m, v, out);
    // The caller chooses w: 0 for a normal, the unpacked value for a tangent, which would
    // otherwise be lost in the transform.
    out.w = fW;
    return out;
}

} // namespace

SCollisionMesh& CreateCollisionMesh(SCollisionMesh& mesh, c_PARSER& parser, int nSection, int bCook)
{
    // Has to precede the reset below, which would overwrite pCooked without deleting what it
    // points to. The mesh passed in must therefore be initialised already.
    DestroyCollisionMesh(mesh);
    mesh = SCollisionMesh();
    for (int i = 0; i < COLLISION_MAX_BONES; ++i)
        mesh.amBind[i] = mesh.amInverseBind[i] = IDENTITY_MATRIX;
    // The box starts inside out, so the first vertex sets both corners. A mesh without vertices
    // keeps it that way.
    mesh.box = {{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        return mesh;
    }
    const bool bSound = ReadNode(mesh, parser, nSection);
    // Runs whether or not the node was readable, so the reader is back at the level where the
    // caller had it.
    parser.EndSection();
    if (bSound && bCook)
        Cook(mesh);
    return mesh;
}

void DestroyCollisionMesh(SCollisionMesh& mesh)
{
    delete mesh.pCooked;
    // Nulling the pointer lets this run again on the same mesh, as happens when
    // CreateCollisionMesh is given one already destroyed.
    mesh.pCooked = nullptr;
    mesh.arrCurrent = {};
    mesh.arrBindPose = {};
    mesh.arrIndices = {};
    mesh.strName.clear();
}

void BindCollisionMesh(c_ANIMATION_TREE* pTree, SCollisionMesh& mesh)
{
    // An ID of 0 means that no node carries the mesh, so nothing is looked up.
    if (mesh.nSelfID != 0 && pTree) {
        // The tree has to be ready before its root is asked for and searched.
        WaitAnimationReady(*pTree);
        if (c_ANIMATION_NODE* pRoot = pTree->GetRoot())
            mesh.pSelfNode = pRoot->FindById(mesh.nSelfID);
    }
    if (!mesh.nSkinned)
        return;
    for (int i = 0; i < mesh.nNumBones; ++i) {
        // Without a tree every bone ends up null and nothing is reported; with one, an ID that is
        // not found is reported and stays null.
        mesh.apBoneNodes[i] = nullptr;
        if (!pTree)
            continue;
        WaitAnimationReady(*pTree);
        c_ANIMATION_NODE* pRoot = pTree->GetRoot();
        mesh.apBoneNodes[i] = pRoot ? pRoot->FindById(mesh.anBoneIds[i]) : nullptr;
        if (!mesh.apBoneNodes[i])
            REPORT_ERROR("Cannot get bone for ID %i !", mesh.anBoneIds[i]);
    }
}

void ComputeCollisionSkinMatrices(const SCollisionMesh& mesh, c_MATRIX* pOut)
{
    if (!mesh.nSkinned)
        return;
    for (int i = 0; i < mesh.nNumBones; ++i) {
        // The skipped entry keeps what the caller put there, so pOut must be filled beforehand.
        if (!mesh.apBoneNodes[i]) {
            REPORT_ERROR(nullptr);
            continue;
        }
        // The inverse bind matrix applies first, taking the vertex from the bind pose into the
        // bone's space, and the bone's current model matrix then carries it out.
        MatrixMultiply(pOut[i], mesh.amInverseBind[i], mesh.apBoneNodes[i]->GetModel());
    }
}

void SkinCollisionMesh(SCollisionMesh& mesh, const c_MATRIX& mPlacement, const c_MATRIX* pSkin)
{
    // Starting afresh from the bind pose keeps repeated calls from adding up. It also brings along
    // texture coordinates, weights and pins, which the loop leaves alone.
    mesh.arrCurrent = mesh.arrBindPose;
    for (SCollisionVertex& vertex : mesh.arrCurrent) {
        c_MATRIX mCarry = mPlacement;
        // The skin applies before the placement. An unskinned mesh uses the placement alone and
        // never reads pSkin.
        if (mesh.nSkinned)
            MatrixMultiply(mCarry, BlendedSkin(vertex, pSkin), mPlacement);
        vertex.position = MatrixTransformPoint(mCarry, vertex.position);
        vertex.normal = TransformDirection(mCarry, vertex.normal, 0.0f);
        vertex.tangent = TransformDirection(mCarry, vertex.tangent, vertex.tangent.w);
    }
}
