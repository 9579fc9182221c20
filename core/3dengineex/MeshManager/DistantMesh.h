#pragma once
// A distant mesh: one mesh node of an object file reduced to what a far-away model needs (distant land
// and horizon objects): one texture, a static vertex and index buffer in the two mesh vertex formats, at
// most MESH_MAX_BONES bones bound to an animation tree, and a bounding box. The distant-land renderer
// reads the fields directly.
//
// Threads: built on the mesh loader thread by the distant-land and horizon loaders (the raw mesh is
// filled there); GetBone waits for the tree to be ready; destroyed on the main thread.
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "enginecore/Misc/Math3D.h"

#include <string>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_D3DTEXTURE;
class c_PARSER;

class c_MESH_DIST {
public:
    // Reads the node section nSection of the reader's current section; a damaged node is reported and
    // leaves the mesh without geometry (m_rawMesh.nIndices 0).
    c_MESH_DIST(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange);
    ~c_MESH_DIST();
    c_MESH_DIST(const c_MESH_DIST&) = delete;
    c_MESH_DIST& operator=(const c_MESH_DIST&) = delete;

    // Binds the node (by the self id) and the bones (by their ids) to the tree's nodes; null without one.
    void GetBone(c_ANIMATION_TREE* pTree);
    bool HasGeometry() const { return m_rawMesh.nIndices > 0; }

    std::string m_strName;
    c_D3DTEXTURE* m_pTexture = nullptr;
    int32_t m_bSkinned = 0;
    int32_t m_nSelfID = 0;
    int32_t m_nLODLevel = 0;
    c_ANIMATION_NODE* m_pNode = nullptr;
    int32_t m_nNumBones = 0;
    SBoundingBox m_box{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    SRawMesh m_rawMesh;
    c_MATRIX m_mSelf{};
    c_MATRIX m_arrBind[MESH_MAX_BONES]{};
    c_MATRIX m_arrInverseBind[MESH_MAX_BONES]{};
    int32_t m_arrBoneIds[MESH_MAX_BONES] = {};
    c_ANIMATION_NODE* m_arrBoneNodes[MESH_MAX_BONES] = {};

private:
    void ReadTexture(c_PARSER& parser, const TextureExchangeList& arrExchange);
    bool ReadBones(c_PARSER& parser);
    void ReadGeometry(c_PARSER& parser);
};
