#pragma once
// c_DEFORMED_MESH: a skinned mesh posed on the processor. Each vertex is carried by up to four bones
// (weights w0, w1, w2 and 1 - w0 - w1 - w2) through the bone's skin matrix, the inverse of its bind matrix
// followed by its animation node's model matrix; positions, normals and tangents are written as static
// vertices into a dynamic buffer that the frame commit refills. It draws through the source material's
// twin on the shader without skin support, so every material effect draws it the way it draws rigid
// meshes.
//
// Threads: main thread only (the tree it reads is used by one thread at a time). The refill queued by
// Deform must be flushed by the frame commit before the mesh is destroyed.
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/RawMesh.h"

#include <string>
#include <vector>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;

class c_DEFORMED_MESH final : public c_MESH {
public:
    // Binds the source's bones to the tree's nodes by id (by name when the source names its bones);
    // a bone without a node keeps its bind pose. The tree must be ready.
    c_DEFORMED_MESH(const c_MESH_RAW& source, c_ANIMATION_TREE& tree);
    ~c_DEFORMED_MESH() override;

    // Binds the bones to another tree of the same skeleton (one animation per tree), reported as at
    // construction. The tree must be ready.
    void BindTree(c_ANIMATION_TREE& tree);
    // Skins the vertices with the tree's present model matrices; with bQueue the new vertices are queued
    // for the frame's refill.
    void Deform(bool bQueue = true);
    // Queues one drawing at the world matrix (after the base orientation, as objects are placed).
    void QueueDraw(const c_MATRIX& mWorld);

    void Draw(int bPointSprite) override;
    SRawMesh* GetRawMesh() override { return &m_rawMesh; }
    void GetLocalBox(SBoundingBox& box) const override { box = m_box; }
    int IsReady() const override { return 1; }
    const std::string& GetSubName() const override { return m_strSubName; }

    int GetBoneCount() const { return int(m_arrBones.size()); }
    // The node a bone follows, or null.
    const c_ANIMATION_NODE* GetBoneNode(int i) const { return m_arrBones[size_t(i)].pNode; }
    // Skinned vertices of the last Deform, 36-byte static layout.
    const std::vector<uint8_t>& GetVertices() const { return m_arrVertices; }

private:
    struct SBone {
        const c_ANIMATION_NODE* pNode = nullptr;
        c_MATRIX mInverseBind;
        int32_t nId = 0;
        std::string strName;  // bound by name when not empty
    };

    std::vector<SBone> m_arrBones;
    std::vector<uint8_t> m_arrSource;  // 52-byte skinned vertices
    std::vector<uint8_t> m_arrVertices;
    std::vector<c_MATRIX> m_arrSkin;
    SRawMesh m_rawMesh;
    SRawMeshRefill m_refill;
    SBoundingBox m_box{};
    std::string m_strSubName;
};
