#pragma once
// Objects: the shared, drawable form of one model. c_OBJECT is the interface the renderer, the terrain
// and the mesh manager use; c_OBJECT_GEOMETRY is the object read from an object file (a binary typed key
// file: the name of the animation tree that moves its nodes, an optional impostor header section, then
// node sections 0, 1, 2, ... of meshes, boxes, lights, locators and cloth).
//
// An object name is a file part, optionally followed by ':' and a texture exchange part
// ("*RRGGBB*" colour, then "old|new" texture pairs separated by '!'); objects of one file with other
// exchanges copy the meshes of a loaded one instead of reading the file again.
//
// A file whose mesh nodes do not hold together is refused as a whole with a report, and the default
// object ("Special\DefaultMesh.vdf") is read in its place, so the object still draws something sound.
//
// Threads: constructed and released on the main thread; read on the mesh loader thread, then published
// by the atomic ready flag. Everything but the ready and wanted flags is written only before the flag is
// set and read only after it. Reference and idle counts belong to the main thread.
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/Entity/Entity.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class c_ANIMATION_NODE;
class c_ANIMATION_TREE;
class c_D3DTEXTURE;
class c_ENTITY;
class c_ENTITY_MODEL;
class c_LOCATOR;
class c_RAG_DOLL;
class c_MESH;
class c_PARSER;
struct SClothNode;

constexpr int32_t OBJECT_HEADER_SECTION = int32_t(0xFFFF0001);
constexpr int32_t BOX_TRANSFORM_SECTION = int32_t(0xFFFFFF04);
constexpr const char* DEFAULT_OBJECT_NAME = "Special\\DefaultMesh.vdf";

// Node types of object files.
enum EObjectNodeType { NODE_MESH = 1, NODE_BOX = 2, NODE_LIGHT = 4, NODE_LOCATOR = 5, NODE_CLOTH = 666 };

// Box node flags.
constexpr int32_t BOX_NO_COLLISION = 0x10000;
constexpr int32_t BOX_LOD_SIZE = 0x40000;

struct SObjectBoxTransform {
    int32_t nKind = 255;
    c_MATRIX mMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    c_VECTOR vMin{}, vMax{};
    // Reads the transform section (the reader inside the box node); false when it could not be entered.
    bool Read(c_PARSER& parser);
};

struct SObjectBoxNode {
    std::unique_ptr<SObjectBoxTransform> pTransform;
    std::string strName;
    int32_t nSelfID = 0;
    int32_t nFlags = 0;
    c_VECTOR vMin{}, vMax{};
    // Reads box node nSection (the reader at the file's root); false when it could not be entered.
    bool Read(c_PARSER& parser, int nSection);
};

// Splits an object name into its file part, exchange list and colour (-1 when none); parse errors are
// reported and keep the pairs read so far.
void ParseXchTextureNames(const char* szName, std::string& strFile, TextureExchangeList& arrExchange, int& nColour);
// The file part of an object name.
std::string StripTextureExchange(const char* szName);

constexpr float HEIGHT_FIELD_MISS = -1e8f;
// Most cells one height field may hold; a larger grid is refused rather than allocated.
constexpr int64_t HEIGHT_FIELD_MAX_CELLS = 1 << 22;

// The grid of a height field (see c_OBJECT::BuildHeightField).
struct SHeightField {
    int32_t bValid = 0;
    int32_t nMinX = 0, nMinY = 0, nMaxX = 0, nMaxY = 0;
    std::vector<float> arrHeights;
};

class c_OBJECT {
public:
    explicit c_OBJECT(const char* szName) : m_strName(szName) {}
    virtual ~c_OBJECT() = default;
    c_OBJECT(const c_OBJECT&) = delete;
    c_OBJECT& operator=(const c_OBJECT&) = delete;

    // Queues one entry per visible level-0 mesh into the meshes' materials, for an object placed by a
    // world matrix without an entity. Waits until loaded.
    virtual void RenderStamp(const c_MATRIX& mWorld) = 0;
    // The same for one drawing instance, its entity the entries' owner (the draw paths read its flags)
    // and the key of its own cloth simulations; it may hide meshes by name. A model owner with
    // ENTITY_LIGHTS_ON also lights the object's lights for the frame, placed by their animation nodes.
    virtual void RenderInstance(const c_MATRIX& mWorld, c_ENTITY* /*pOwner*/,
                                const std::vector<std::string>& /*arrHiddenMeshes*/)
    {
        RenderStamp(mWorld);
    }
    // The object box in the base orientation frame; waits until loaded.
    virtual void GetBox(SBoundingBox& box) = 0;
    virtual void WaitUntilLoaded() {}
    virtual int IsLoaded() const { return 1; }
    virtual const char* GetFileName() const { return nullptr; }
    virtual int CanShare() const { return 0; }
    // The object's nodes, valid once loaded: meshes in file order, then box nodes. A node's matrix is its
    // rest placement in the object's own frame.
    virtual int GetNodeCount() const { return 0; }
    virtual const char* GetNodeName(int /*nNode*/) const { return ""; }
    virtual c_MATRIX GetNodeMatrix(int nNode) const;
    // 1 for character meshes, whose locators come from an animation tree's skeleton.
    virtual int IsCharacter() const { return 0; }
    // The attachment locators of the object file (only names of the plug-name table are kept).
    virtual int GetLocatorCount() const { return 0; }
    virtual c_LOCATOR* GetLocator(int /*nIndex*/) const { return nullptr; }
    // Last frame minus first frame of the object's animation tree; 0 without one or while loading.
    virtual int GetAnimationLength() const { return 0; }
    virtual int GetBoxNodeFlags(int /*nIndex*/) const { return 0; }
    // 1 when the object file holds lights; waits until loaded.
    virtual int HasLights() { return 0; }
    // Loads the textures of every mesh's material once loaded (the deferred texture step).
    virtual void LoadTextures() {}
    // The walkable triangles of the object placed by a matrix: the floor copies of its rigid meshes as
    // points (x, y, z, 0) and indices into them. Waits until loaded; none for character objects.
    virtual void CollectFloorTriangles(const c_MATRIX& /*mWorld*/, std::vector<c_VECTOR>& arrPoints,
                                       std::vector<int32_t>& arrIndices)
    {
        arrPoints.clear();
        arrIndices.clear();
    }
    // The world box of the meshes a model of the object shows. Waits until loaded.
    virtual void GetEntityBox(SBoundingBox& out, c_ENTITY_MODEL& model);
    // A character object's meshes follow the tree of the model that shows them: the model keeps one
    // binding per mesh into its tree (null: none), made here. Waits until loaded; nothing for other kinds.
    virtual void PrepareEntityMeshes(c_ANIMATION_TREE* /*pTree*/, c_ENTITY_MODEL& /*model*/) {}
    // The object's collision boxes, placed as the model stands, join a rag doll's world when the object
    // lies within the region (world units of the engine).
    virtual void AddToRagDollWorld(const SBoundingBox& /*region*/, c_RAG_DOLL& /*doll*/, c_ENTITY_MODEL& /*model*/) {}
    // The level of detail (0 to 2) an entry of the object is drawn at, -1 for none. Kinds with one level
    // always answer 0. bSimple measures from the entry and never switches to an impostor.
    virtual int SelectLOD(const SQueueEntry& /*entry*/, const c_ENTITY* /*pOwner*/, int /*bSimple*/) { return 0; }
    // For point-sprite meshes, which share their vertices between levels: the level nearest to nLevel
    // that such a mesh has (-1 without one).
    virtual int GetNearestLOD(int nLevel) { return nLevel; }

    // Height field: a grid of heights of the object's walkable surface seen from above, placed by a
    // matrix (null: the identity), one cell per fCellSize units. 1 when a grid was built.
    virtual int BuildHeightField(float, float, const c_MATRIX*, int) { return 0; }
    // The grid's columns minX ... maxX - 1 and rows minY ... maxY - 1 (all 0 without a grid).
    virtual int GetHeightFieldMinX() const { return 0; }
    virtual int GetHeightFieldMinY() const { return 0; }
    virtual int GetHeightFieldMaxX() const { return 0; }
    virtual int GetHeightFieldMaxY() const { return 0; }
    // The height of a cell; 0 outside the grid or without one, HEIGHT_FIELD_MISS where nothing was hit.
    virtual float HeightAt(int, int) const { return 0.0f; }
    virtual void FreeHeightField() {}

    const std::string& GetName() const { return m_strName; }
    void AddRef() { ++m_nRefCount; m_nIdleFrames = 0; }
    // Gives a reference back; nothing is freed here (the mesh manager frees unreferenced objects).
    void Release();
    int GetRefCount() const { return m_nRefCount; }
    int GetIdleFrames() const { return m_nIdleFrames; }
    void AgeOneFrame() { ++m_nIdleFrames; }

private:
    std::string m_strName;
    int32_t m_nRefCount = 1;
    int32_t m_nIdleFrames = 0;
};

class c_OBJECT_GEOMETRY final : public c_OBJECT, private c_ASYNCTASK_ITEM {
public:
    // Queues the object's load on the mesh loader thread (loads at once when there is none). With a share
    // source, the source's meshes are copied if it is loaded by then.
    explicit c_OBJECT_GEOMETRY(const char* szName, c_OBJECT_GEOMETRY* pShareSource = nullptr);
    // Waits for the load to end first.
    ~c_OBJECT_GEOMETRY() override;

    void RenderStamp(const c_MATRIX& mWorld) override;
    void RenderInstance(const c_MATRIX& mWorld, c_ENTITY* pOwner, const std::vector<std::string>& arrHiddenMeshes) override;
    void GetBox(SBoundingBox& box) override;
    void WaitUntilLoaded() override;
    int IsLoaded() const override { return m_nReady.load(std::memory_order_acquire); }
    const char* GetFileName() const override { return m_strFileName.c_str(); }
    int CanShare() const override;
    void CollectFloorTriangles(const c_MATRIX& mWorld, std::vector<c_VECTOR>& arrPoints,
                               std::vector<int32_t>& arrIndices) override;
    void GetEntityBox(SBoundingBox& out, c_ENTITY_MODEL& model) override;
    void PrepareEntityMeshes(c_ANIMATION_TREE* pTree, c_ENTITY_MODEL& model) override;
    void AddToRagDollWorld(const SBoundingBox& region, c_RAG_DOLL& doll, c_ENTITY_MODEL& model) override;
    int SelectLOD(const SQueueEntry& entry, const c_ENTITY* pOwner, int bSimple) override;
    int GetNearestLOD(int nLevel) override;

    int BuildHeightField(float fCellSize, float fAnimationTime, const c_MATRIX* pPlacing, int bFourRays) override;
    int GetHeightFieldMinX() const override { return m_heightField.nMinX; }
    int GetHeightFieldMinY() const override { return m_heightField.nMinY; }
    int GetHeightFieldMaxX() const override { return m_heightField.nMaxX; }
    int GetHeightFieldMaxY() const override { return m_heightField.nMaxY; }
    float HeightAt(int nColumn, int nRow) const override;
    void FreeHeightField() override { m_heightField = SHeightField(); }

    // Gives the share source's reference back once loaded (main thread).
    void ReleaseShareSource();
    // The two steps of the loader task, on the loader thread.
    void ReadNodes();
    void Finish();

    // Valid once loaded.
    int GetMeshCount() const { return int(m_arrMeshes.size()); }
    int GetClothNodeCount() const { return int(m_arrClothNodes.size()); }
    SClothNode* GetClothNode(int i) const { return m_arrClothNodes[size_t(i)]; }
    c_MESH* GetMesh(int i) const { return m_arrMeshes[size_t(i)]; }
    int GetBoxNodeCount() const { return int(m_arrBoxNodes.size()); }
    const SObjectBoxNode& GetBoxNode(int i) const { return *m_arrBoxNodes[size_t(i)]; }
    int IsLevelPresent(int nLevel) const { return m_arrLevelPresent[nLevel]; }
    int IsCharacter() const override { return m_bCharacter; }
    int GetLocatorCount() const override { return IsLoaded() ? int(m_arrLocators.size()) : 0; }
    c_LOCATOR* GetLocator(int nIndex) const override;
    int GetAnimationLength() const override;
    int GetBoxNodeFlags(int nIndex) const override;
    int HasLights() override;
    void LoadTextures() override;
    // The object's own animation tree (null without one), valid once loaded.
    c_ANIMATION_TREE* GetAnimationTree() const { return m_pAnimation.get(); }
    // The tree node that carries light i, null when none was found.
    const c_ANIMATION_NODE* GetLightNode(int i) const { return m_arrLightNodes[size_t(i)]; }
    int GetLightCount() const { return int(m_arrLights.size()); }
    // Nodes: meshes in file order, then box nodes, then locators (at their current pose).
    int GetNodeCount() const override;
    const char* GetNodeName(int nNode) const override;
    c_MATRIX GetNodeMatrix(int nNode) const override;
    // True when the file was refused and the default object was read in its place.
    bool WasRefused() const { return m_bRefused; }
    bool WasCopied() const { return m_bCopied; }
    int GetExchangeColour() const { return m_nColour; }
    float GetHalfExtent() const { return m_fHalfExtent; }
    float GetLevelSize() const { return m_fLevelSize; }

private:
    // c_ASYNCTASK_ITEM
    void Run() override;
    const char* GetName() const override { return c_OBJECT::GetName().c_str(); }
    int IsUrgent() const override { return m_nWanted.load(std::memory_order_acquire); }
    int GetPriority() const override { return 0; }

    void QueueLoad();
    // Reads the file's nodes; false when a mesh node was damaged (the meshes read are dropped then).
    bool ReadFile(const std::string& strPath);
    // Reads the tree the file names, relative to the object's folder; reported when it cannot be had.
    void LoadAnimation(c_PARSER& parser);
    // Binds the locators, light nodes and box nodes to the tree and poses it at frame 0.
    void BindToAnimation();
    void BindBoxNode(SObjectBoxNode& box);
    // Lights the object's lights for one drawing (renderer pool lights); the tree is posed already.
    void QueueLights(const c_MATRIX& mPose, const c_ENTITY& owner);
    // Gives the tree the owner's bone bindings, or none.
    void ApplyOwnerBindings(const c_ENTITY* pOwner);
    // Poses the tree at the owner's time (frame 0 without an owner).
    void PoseAnimation(const c_ENTITY* pOwner);
    // The placement of mesh i: its carrying node's placement in the posed tree, then the pose.
    c_MATRIX MeshMatrix(size_t i, const c_MATRIX& mPose) const;
    // A character object's mesh i takes the owner's binding into the owner's tree (none without one).
    void InstallEntityBinding(size_t i, const c_ENTITY_MODEL* pModel) const;
    void ReadHeader(c_PARSER& parser);
    bool ReadMeshNode(c_PARSER& parser, int nSection, int nLevel);
    void QueueMesh(c_MESH* pMesh, const c_MATRIX& mPose, const SBoundingBox& box, uint32_t nFlags, c_ENTITY* pOwner);
    void CopyShared(const c_OBJECT_GEOMETRY& source);
    void ComputeBox();
    void DropContent();
    // The level of the distance rule within the owner's mask, falling back to the nearer levels that have
    // content; -1 when the mask refuses it. Measured from the entry, which stands where its owner is drawn
    // (an attached model's own matrix is relative to its parent).
    int ChooseLevel(const SQueueEntry& entry, const c_ENTITY* pOwner) const;
    // The impostor's texture, loaded on the drawing thread at its first use.
    c_D3DTEXTURE* GetImpostorTexture();

    std::string m_strFileName;
    c_OBJECT_GEOMETRY* m_pShareSource = nullptr;
    std::atomic<int> m_nReady{0};
    std::atomic<int> m_nWanted{0};
    int m_bPlainDistance = 0;
    TextureExchangeList m_arrExchange;
    int m_nColour = -1;
    std::string m_strPath;
    c_VECTOR m_vImpostorParams{};
    int m_nImpostorLevel = -1;
    int m_bHasImpostor = 0;
    std::string m_strImpostorTexture;
    c_D3DTEXTURE* m_pImpostorTexture = nullptr;
    bool m_bImpostorTextureTried = false;
    // Owners whose impostor was queued since the object's last draw.
    std::vector<const c_ENTITY*> m_arrImpostorOwners;
    SBoundingBox m_box{};
    int m_arrLevelPresent[3] = {};
    int m_arrMeshPresent[3] = {};
    int m_bPhysicsLevel = 0;
    float m_fLevelSize = 0.0f;
    float m_fHalfExtent = 0.0f;
    int m_bCharacter = 0;
    int m_bNonCollisionBox = 0;
    bool m_bRefused = false;
    bool m_bCopied = false;
    std::vector<c_MESH*> m_arrMeshes;
    std::vector<SClothNode*> m_arrClothNodes;
    std::vector<std::unique_ptr<SObjectBoxNode>> m_arrBoxNodes;
    std::vector<std::string> m_arrSubNames;
    SHeightField m_heightField;
    // The animation tree is the object's own, read with it on the loader thread (the mesh manager's
    // shared trees belong to the main thread).
    std::string m_strAnimationPath;
    std::unique_ptr<c_ANIMATION_TREE> m_pAnimation;
    std::vector<std::unique_ptr<c_LOCATOR>> m_arrLocators;
    std::vector<SLightNodeData> m_arrLights;
    std::vector<const c_ANIMATION_NODE*> m_arrLightNodes;
    // The tree node that carries each rigid mesh ("SelfID"), null for none.
    std::vector<const c_ANIMATION_NODE*> m_arrMeshNodes;
};
