#pragma once
// A mesh: one drawable piece of an object, an indexed triangle list with one material, rigid (carried by
// one node of the object's animation tree) or skinned to at most MESH_MAX_BONES nodes. c_MESH is the
// interface through which objects and the material draw paths use every kind of mesh; c_MESH_RAW is the
// mesh read from a mesh node of an object file, its vertices and indices in a raw mesh.
//
// A mesh node that does not hold together (more bones than the lists take, face indices beyond the
// vertices, skin bone bytes beyond the bone count, vertex or face data shorter than the counts) is
// reported and marked damaged; the object that reads it refuses the whole file.
//
// Threads: made on the mesh loader thread while its object is not yet published, used afterwards by the
// threads that draw; the object's ready flag is the only synchronisation.
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "enginecore/Misc/Math3D.h"

#include <array>
#include <string>
#include <vector>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_PARSER;
struct SShadowMesh;

constexpr int MESH_MAX_BONES = 34;
constexpr int MESH_LOD_PHYSICS = 3;

// The nodes a mesh follows in one entity's tree: entries 0 to MESH_MAX_BONES - 1 its bones, the last one
// the node that carries it. Entities that share an object each keep one binding per mesh and install it
// before the mesh is used.
constexpr int MESH_BINDING_SELF = MESH_MAX_BONES;
using MeshBinding = std::array<c_ANIMATION_NODE*, MESH_MAX_BONES + 1>;

// Vertices keep their normal and tangent packed in colour bytes: x in bits 16-23, y in 8-15, z in 0-7,
// each byte (v * 0.5 + 0.5) * 255.

// Reads the geometry keys of the current mesh node section ("NumFaces", "NumVertexes", "VertexFormat",
// "Vertexes", "Faces"): the vertices in memory layout (packed forms widened, second texture pair zero) and
// the indices, checked against the vertex count. False with the reason when they do not hold together.
bool ReadMeshGeometry(c_PARSER& parser, bool bSkinned, std::vector<uint8_t>& arrVertices,
                      std::vector<uint16_t>& arrIndices, const char*& szReason);
// Reports the first bone byte of the skinned vertices (memory layout) at or beyond nBones; false then.
bool AreSkinBonesInRange(const std::vector<uint8_t>& arrVertices, int nBones);
// Turns both texture pairs of the vertices (memory layout) upside down (v = 1 - v), as the files store
// them the other way up, and grows the box by the vertices' positions.
void FlipTextureRowsAndBound(std::vector<uint8_t>& arrVertices, bool bSkinned, SBoundingBox& box);
// The inverse of a bone's bind matrix; a zero bind matrix becomes the identity first, and a singular one
// gets the identity as its inverse.
c_MATRIX InvertBindMatrix(c_MATRIX& mBind);

class c_MESH {
public:
    virtual ~c_MESH();

    // Binds and draws the mesh with whatever effect is set (point sprites when bPointSprite is set).
    virtual void Draw(int bPointSprite) = 0;
    virtual SRawMesh* GetRawMesh() = 0;
    // Box of the vertex positions in the mesh's own frame.
    virtual void GetLocalBox(SBoundingBox& box) const = 0;
    // The local box carried by the matrix.
    void GetWorldBox(SBoundingBox& box, const c_MATRIX& mWorld) const;
    // Whether the mesh drawn with the matrix can be seen by the frame's camera (IsVisible) or from a
    // viewer point through a frustum (IsVisibleFrom); the box tested goes to pBox when given. Bones may
    // carry a skinned mesh's vertices out of its bind-pose box, so its box grows by 20 units on every
    // side, and by the rag doll's joint limit more when bWiden is set (a rag doll swings the limbs).
    bool IsVisible(const c_MATRIX& mWorld, SBoundingBox* pBox, bool bWiden) const;
    bool IsVisibleFrom(const c_MATRIX& mWorld, SBoundingBox* pBox, bool bWiden, const c_VECTOR& vViewer,
                       const c_MATRIX& mViewProjection) const;
    // A copy for another texture exchange and colour, sharing the vertex and index buffers; null with
    // "Not cloneable !" for a kind that cannot be copied.
    virtual c_MESH* Clone(const TextureExchangeList& arrExchange, int nColour);
    virtual int IsReady() const { return 0; }
    virtual int IsPointSprite() const { return 0; }
    virtual int IsInterior() const { return 0; }
    virtual int GetNumBones() const { return 0; }
    // The mesh's carrying node and a skinned mesh's bones follow the nodes of the tree (null: none, the
    // bones come unbound), found by name or by id as the mesh names them; a bone the tree lacks is reported
    // and stays unbound. A mesh numbered by id keeps its carrying node without a tree or a SelfID.
    virtual void BindToAnimation(c_ANIMATION_TREE* /*pTree*/) {}
    // Fills a binding for an entity's tree (null: all entries null) in place of the mesh's own nodes; only
    // meshes whose bones are named can be bound so. szCaller names the object in the reports.
    virtual void ResolveBoneNodes(c_ANIMATION_TREE* /*pTree*/, MeshBinding& out, const char* /*szCaller*/) const
    {
        out.fill(nullptr);
    }
    // Installs a binding: the carrying node and, for a skinned mesh, the bones.
    virtual void SetBoneNodes(const MeshBinding& /*binding*/) {}
    // The skin matrices of the bones as the tree now stands: bone i's inverse bind matrix, then its node's
    // model matrix, into pOut[i] for every bone; an unbound bone is reported and leaves pOut[i] as it was.
    virtual void ComputeSkinMatrices(c_MATRIX* /*pOut*/) const {}
    // The stencil shadow volume: queued for loading on the first request, drawn once loaded; meshes
    // without a shadow cache have none.
    virtual void LoadShadowMesh() {}
    virtual void DrawShadowMesh() const {}
    virtual const std::string& GetSubName() const = 0;

    int IsSkinned() const { return m_bSkinned; }
    int GetLODLevel() const { return m_nLODLevel; }
    int GetSelfID() const { return m_nSelfID; }
    const std::string& GetName() const { return m_strName; }
    c_MATERIAL* GetMaterial() const { return m_pMaterial; }
    // The node that carries the mesh, null while unbound.
    const c_ANIMATION_NODE* GetSelfNode() const { return m_pSelfNode; }

protected:
    SBoundingBox VisibilityBox(const c_MATRIX& mWorld, bool bWiden) const;

    int m_bSkinned = 0;
    std::string m_strName;
    int m_nSelfID = 0;
    int m_bFloor = 0;
    int m_nLODLevel = 0;
    int m_bPAffected = 0;
    c_MATERIAL* m_pMaterial = nullptr;  // one reference
    const c_ANIMATION_NODE* m_pSelfNode = nullptr;
};

class c_MESH_RAW : public c_MESH {
public:
    // Reads the mesh node of section nSection; the reader is at the object file's root and is left there.
    // nHeaderLevel is the object's impostor level (-1 without a header); nColour the exchange colour.
    c_MESH_RAW(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange, int nHeaderLevel, int nColour);
    ~c_MESH_RAW() override;

    void Draw(int bPointSprite) override;
    SRawMesh* GetRawMesh() override { return &m_rawMesh; }
    void GetLocalBox(SBoundingBox& box) const override { box = m_localBox; }
    c_MESH* Clone(const TextureExchangeList& arrExchange, int nColour) override;
    int IsReady() const override { return 1; }
    int IsPointSprite() const override { return m_bPointSprite; }
    int IsInterior() const override { return m_bInterior; }
    int GetNumBones() const override { return m_nNumBones; }
    void BindToAnimation(c_ANIMATION_TREE* pTree) override;
    void ResolveBoneNodes(c_ANIMATION_TREE* pTree, MeshBinding& out, const char* szCaller) const override;
    void SetBoneNodes(const MeshBinding& binding) override;
    void ComputeSkinMatrices(c_MATRIX* pOut) const override;
    // The node bone i follows, null while unbound.
    const c_ANIMATION_NODE* GetBoneNode(int i) const { return i >= 0 && i < m_nNumBones ? m_arrBoneNodes[i] : nullptr; }
    const std::string& GetSubName() const override { return m_strSubName; }

    // False when the node was refused (the reason was reported); such a mesh holds no geometry.
    bool IsSound() const { return !m_bDamaged; }
    const c_MATRIX& GetBindMatrix(int i) const;
    const c_MATRIX& GetInverseBindMatrix(int i) const;
    int GetBoneID(int i) const { return i >= 0 && i < m_nNumBones ? m_arrBoneIds[i] : 0; }
    int GetFloorPointCount() const { return int(m_arrFloorPoints.size()); }
    int GetFloorIndexCount() const { return int(m_arrFloorIndices.size()); }
    const c_VECTOR& GetFloorPoint(int i) const { return m_arrFloorPoints[size_t(i)]; }
    int GetFloorIndex(int i) const { return m_arrFloorIndices[size_t(i)]; }
    const c_MATRIX& GetSelfMatrix() const { return m_mSelf; }
    // Bones named in the file instead of numbered: GetBoneName then holds the node name.
    int AreBonesByName() const { return m_bBonesByName; }
    const std::string& GetBoneName(int i) const { return m_arrBoneNames[i]; }
    // A skinned mesh keeps its vertices (52-byte layout, texture rows flipped as drawn) and indices for
    // skinning on the processor; empty for static meshes.
    const std::vector<uint8_t>& GetSkinVertices() const { return m_arrSkinVertices; }
    const std::vector<uint16_t>& GetSkinIndices() const { return m_arrSkinIndices; }

    // ---- shadow mesh (ShadowMesh.h) ----
    // The cache file found when the node was read (empty: the mesh casts no stencil shadow).
    const std::string& GetShadowCacheName() const { return m_strShadowCache; }
    // Queues the shadow mesh's load once (the stencil shadows ask when they meet the mesh).
    void LoadShadowMesh() override;
    // Draws the shadow mesh once it is loaded; nothing before or after a failed load.
    void DrawShadowMesh() const override;
    const SShadowMesh* GetShadowMesh() const { return m_pShadowMesh; }

private:
    c_MESH_RAW(const c_MESH_RAW& source, const TextureExchangeList& arrExchange, int nColour);
    void ReadNode(c_PARSER& parser, const TextureExchangeList& arrExchange, int nHeaderLevel, int nColour);
    bool ReadBones(c_PARSER& parser);
    // Reads the vertices and indices into memory layout; false (reported) when they do not hold together.
    bool ReadGeometry(c_PARSER& parser, std::vector<uint8_t>& arrVertices, std::vector<uint16_t>& arrIndices);
    void Refuse(const char* szReason);
    void BuildBindInverses();
    void CheckShaderType() const;
    // Keeps the shadow cache name when the node's shader casts stencil shadows and its file exists.
    void FindShadowCache();
    void FillRawMesh(std::vector<uint8_t>& arrVertices, const std::vector<uint16_t>& arrIndices, int nHeaderLevel);
    int Stride() const { return m_bSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE; }

    std::vector<c_VECTOR> m_arrFloorPoints;
    std::vector<int32_t> m_arrFloorIndices;
    int m_bBonesByName = 0;
    int m_bPointSprite = 0;
    int m_bNotWalkable = 0;
    int m_bInterior = 0;
    int m_nNumBones = 0;
    int m_bDamaged = 0;
    int32_t m_arrBoneIds[MESH_MAX_BONES] = {};
    std::string m_arrBoneNames[MESH_MAX_BONES];
    const c_ANIMATION_NODE* m_arrBoneNodes[MESH_MAX_BONES] = {};
    SBoundingBox m_localBox{};
    SRawMesh m_rawMesh;
    std::string m_strSubName;
    c_MATRIX m_mSelf{};
    std::vector<c_MATRIX> m_arrBind;         // NumBones bind matrices
    std::vector<c_MATRIX> m_arrInverseBind;  // and their inverses
    int m_nSection = 0;
    std::string m_strFilePath;
    std::string m_strShadowCache;
    SShadowMesh* m_pShadowMesh = nullptr;  // shared with the clones, counted
    std::vector<uint8_t> m_arrSkinVertices;
    std::vector<uint16_t> m_arrSkinIndices;
};
