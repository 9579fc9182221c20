#pragma once
// Collision meshes: a mesh node of an object file read into a form for the physics simulation (cloth and
// its colliders): unpacked vertex records with position, normal, tangent, skin weights, texture
// coordinates and a pinned flag, 16-bit indices and, when asked for, a cooked triangle mesh. A skinned
// collision mesh follows the bones of the object's animation tree when it is skinned into a placement.
//
// A node whose geometry does not hold together (counts, face indices or skin bones out of range) is
// reported and read as an empty mesh: no vertices, no indices, nothing cooked.
//
// Threads: read on the mesh loader thread with its object; skinned and drawn on the main thread.
#include "enginecore/Misc/Math3D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_CONCAVE_COOKER;
class c_PARSER;

constexpr int COLLISION_MAX_BONES = 34;

#pragma pack(push, 1)
// The record the physics wrapper reads with an 81-byte stride (position first, pinned byte last).
struct SCollisionVertex {
    c_VECTOR position;  // w = 1
    c_VECTOR normal;    // w = 0
    c_VECTOR tangent;
    float afWeights[3];
    // The file's bone bytes b0 b1 b2 b3, stored as b3 b2 b1 b0.
    uint8_t anBones[4];
    float u0, v0, u1, v1;
    uint8_t bPinned;
};
#pragma pack(pop)
static_assert(sizeof(SCollisionVertex) == 81);
static_assert(offsetof(SCollisionVertex, anBones) == 60 && offsetof(SCollisionVertex, u0) == 64 &&
              offsetof(SCollisionVertex, bPinned) == 80);

struct SCollisionMesh {
    int32_t nSkinned = 0;
    std::string strName;
    int32_t nSelfID = 0;
    c_ANIMATION_NODE* apBoneNodes[COLLISION_MAX_BONES] = {};
    // The carrying node.
    c_ANIMATION_NODE* pSelfNode = nullptr;
    int32_t nNumBones = 0;
    int32_t anBoneIds[COLLISION_MAX_BONES] = {};
    SBoundingBox box{};
    c_MATRIX amBind[COLLISION_MAX_BONES];
    c_MATRIX amInverseBind[COLLISION_MAX_BONES];
    // The shape of the last skinning; empty until then.
    std::vector<SCollisionVertex> arrCurrent;
    std::vector<SCollisionVertex> arrBindPose;
    std::vector<uint16_t> arrIndices;
    c_CONCAVE_COOKER* pCooked = nullptr;  // owned
};

// Reads mesh node nSection (the reader at the file's root and left there); with bCook a static mesh is
// cooked as well (not when the physics wrapper is not started; a skinned one reports "Unsupported !").
SCollisionMesh& CreateCollisionMesh(SCollisionMesh& mesh, c_PARSER& parser, int nSection, int bCook);
void DestroyCollisionMesh(SCollisionMesh& mesh);
// Finds the carrying node (by SelfID) and the bone nodes (by bone id) in the tree (null: bones unbound).
void BindCollisionMesh(c_ANIMATION_TREE* pTree, SCollisionMesh& mesh);
// out[i] = inverse bind i x the bone node's model matrix, for every bone with a node.
void ComputeCollisionSkinMatrices(const SCollisionMesh& mesh, c_MATRIX* pOut);
// Rebuilds the current vertices from the bind pose: static meshes carried by the placement, skinned ones
// by their blended skin matrices and then the placement. Normals and tangents are not renormalised.
void SkinCollisionMesh(SCollisionMesh& mesh, const c_MATRIX& mPlacement, const c_MATRIX* pSkin);
