#pragma once
// Animation trees: the node hierarchy of one object or motion file with every node's key frames. The mesh
// manager makes one tree per file name, shares it, and reads it on its loader thread; objects and entities
// evaluate it at a frame time, optionally blending two times or two trees and applying per-node
// adjustments, and read the nodes' model-space matrices.
//
// A tree file is a binary key file: "FirstFrame" and "LastFrame" at the root, the root node in section 0;
// a node holds its animation chunk, "Name" (not in ".mtr" motion files, whose nodes go by "SelfID"),
// "Barrel", "ParentID", "SelfID", "RotPivot", optional "BarrelBase", "IsLocator" with "GameName", "LPos"
// and the three limit blocks, and "ChildCount" child sections 0, 1, .... A damaged file (a missing node
// section, a refused chunk, a frame range that ends before it starts, nesting deeper than the reader
// holds) is refused with a report: the tree then holds one still root node.
//
// Threads: read on the mesh loader thread, published by the atomic ready flag; afterwards used by one
// thread at a time (the main thread). A tree is shared: an entity writes its adjustments into the shared
// nodes right before it evaluates and reads the results right after. Reloading swaps in new nodes on the
// main thread once the loader is drained; locators made for plug nodes are kept and rebound, and
// locators bound from outside rebind themselves when they see the tree's generation change.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "3dengineex/Interpolators/MatrixInterpolator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_ANIMATION_TREE;
class c_LOCATOR;
class c_PARSER;
class c_RAG_DOLL;

// Node flags.
constexpr int32_t ANIM_NODE_BARREL = 0x1;
constexpr int32_t ANIM_NODE_LOCATOR = 0x2;
constexpr int32_t ANIM_NODE_EXTERNAL = 0x4;   // model matrix set from outside (a rag doll) this evaluation
constexpr int32_t ANIM_NODE_PLUG_PATH = 0x8;  // a plug node, or one on the way to one
constexpr int32_t ANIM_NODE_NO_ADJUSTMENT = 0x10;
constexpr int32_t ANIM_NODE_HIPS = 0x20;

constexpr const char* MOTION_FILE_EXTENSION = ".mtr";

#pragma pack(push, 1)
// The thirteen adjustment values: scale, rotation in degrees about x, y, z, translation, flag.
struct SAdjustValues {
    c_VECTOR vScale{1, 1, 1, 0};
    c_VECTOR vRotation{0, 0, 0, 0};
    c_VECTOR vTranslation{0, 0, 0, 0};
    int32_t nFlag = 1;
};
#pragma pack(pop)
static_assert(sizeof(SAdjustValues) == 52);

// An entity's adjustment of one node, named.
struct SNodeAdjustment {
    std::string strNode;
    SAdjustValues values;
};

// An attachment slot handed to an entity per plug locator.
struct SPlugSlot {
    int32_t nState = 0;
    c_LOCATOR* pLocator = nullptr;
    c_MATRIX mMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

class c_ANIMATION_NODE {
public:
    // Reads node section nSection of the reader's current section (and its children). A damaged node is
    // reported and marks *pbDamaged.
    c_ANIMATION_NODE(c_ANIMATION_TREE& tree, c_PARSER& parser, int nSection, c_ANIMATION_NODE* pParent, int nDepth,
                     bool* pbDamaged);
    // A still node with no keys (the root of a refused file).
    c_ANIMATION_NODE(c_ANIMATION_TREE& tree, c_ANIMATION_NODE* pParent);
    c_ANIMATION_NODE(const c_ANIMATION_NODE&) = delete;
    c_ANIMATION_NODE& operator=(const c_ANIMATION_NODE&) = delete;

    // Depth-first, pre-order search of the subtree; the first match or null. An empty name finds nothing.
    c_ANIMATION_NODE* FindById(int32_t nId);
    c_ANIMATION_NODE* FindByName(const std::string& strName);
    // Links "ParentID" and "BarrelBase" to the nodes of the tree (pre-order).
    void ResolveLinks(c_ANIMATION_NODE& root);
    // The chain of locals from the root down to this node (local x parent chain).
    void GetLocalChain(c_MATRIX& out) const;
    // Appends a slot per plug locator of the subtree's plug path (children first).
    void CollectPlugs(std::vector<std::unique_ptr<SPlugSlot>>& arrSlots);

    // World pass: model matrices down from this node; bPlugsOnly skips subtrees off the plug path.
    void UpdateWorld(const c_MATRIX& mParent, const c_VECTOR& vScale, bool bInherited, bool bPlugsOnly);
    // Pre-order: a node whose model matrix was set from outside gets the local that gives it under its
    // structural parent's chain of locals (the root takes it as its local).
    void RebuildLocalsFromWorld();
    void SetAdjustment(const SAdjustValues& values);
    void ResetAdjustment();

    c_MATRIX_INTERPOLATOR& Interpolator() { return m_interpolator; }
    c_ANIMATION_TREE& GetTree() const { return m_tree; }
    int GetChildCount() const { return int(m_arrChildren.size()); }
    c_ANIMATION_NODE* GetChild(int i) const { return m_arrChildren[size_t(i)].get(); }
    c_ANIMATION_NODE* GetStructuralParent() const { return m_pStructuralParent; }
    c_ANIMATION_NODE* GetParentById() const { return m_pParentById; }
    c_ANIMATION_NODE* GetBarrelBase() const { return m_pBarrelBase; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlag(int32_t nFlag, bool bOn) { m_nFlags = bOn ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }
    int32_t GetSelfID() const { return m_nSelfID; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetGameName() const { return m_strGameName; }
    // The game name of a locator node, the name of any other.
    const std::string& GetPlugName() const { return (m_nFlags & ANIM_NODE_LOCATOR) ? m_strGameName : m_strName; }
    const c_VECTOR& GetRotPivot() const { return m_vRotPivot; }
    const c_VECTOR& GetLocatorPosition() const { return m_vLocatorPosition; }
    const float* GetLocatorLimits() const { return m_arrLimits; }
    const c_MATRIX& GetLocal() const { return m_mLocal; }
    void SetLocal(const c_MATRIX& m) { m_mLocal = m; }
    const c_MATRIX& GetModel() const { return m_mModel; }
    // Sets the model matrix a rag doll dictates for this evaluation (flag ANIM_NODE_EXTERNAL).
    void SetExternalModel(const c_MATRIX& m)
    {
        m_mExternalModel = m;
        m_nFlags |= ANIM_NODE_EXTERNAL;
    }
    const c_MATRIX& GetExternalModel() const { return m_mExternalModel; }
    const SAdjustValues& GetAdjustment() const { return m_adjust; }
    // The plug locator of this node, or null.
    c_LOCATOR* GetLocator() const { return m_pLocator; }
    void SetLocator(c_LOCATOR* pLocator) { m_pLocator = pLocator; }

private:
    void ReadKeys(c_PARSER& parser);
    void RecomputeAdjustment();

    c_MATRIX_INTERPOLATOR m_interpolator;
    c_ANIMATION_TREE& m_tree;
    std::vector<std::unique_ptr<c_ANIMATION_NODE>> m_arrChildren;
    int32_t m_nFlags = 0;
    int32_t m_nBarrelBaseId = 0;
    int32_t m_nSelfID = 0;
    int32_t m_nParentId = 0;
    std::string m_strName;
    std::string m_strGameName;
    c_VECTOR m_vLocatorPosition{};
    float m_arrLimits[15] = {};
    c_ANIMATION_NODE* m_pParentById = nullptr;
    c_ANIMATION_NODE* m_pBarrelBase = nullptr;
    c_ANIMATION_NODE* m_pStructuralParent = nullptr;
    c_LOCATOR* m_pLocator = nullptr;  // owned by the tree
    c_MATRIX m_mLocal;
    c_MATRIX m_mModel;
    c_MATRIX m_mExternalModel{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    c_VECTOR m_vRotPivot{};
    SAdjustValues m_adjust;
    c_MATRIX m_mPreAdjust;
    c_MATRIX m_mPostAdjust;
};

class c_ANIMATION_TREE final : private c_ASYNCTASK_ITEM {
public:
    // An empty tree, not ready, one reference.
    explicit c_ANIMATION_TREE(const char* szFileName);
    // Waits for the load first.
    ~c_ANIMATION_TREE();
    c_ANIMATION_TREE(const c_ANIMATION_TREE&) = delete;
    c_ANIMATION_TREE& operator=(const c_ANIMATION_TREE&) = delete;

    // Queues the load on the mesh loader thread, or loads at once without one.
    void QueueLoad();
    // Reads the file and marks the tree ready (loader thread).
    void Load();
    // Reads the file again into new nodes and swaps them in (main thread, loader drained); false, with
    // the old nodes kept, when the file was refused.
    bool Reload();
    int IsReady() const { return m_nReady.load(std::memory_order_acquire); }
    // Returns once the tree is ready; a queued load goes before other loader work.
    void WaitReady() const;

    void AddRef() { ++m_nRefCount; }
    // Gives a reference back (a count below 0 is reported); the mesh manager frees unreferenced trees.
    void Release();
    int GetRefCount() const { return m_nRefCount; }

    const std::string& GetFileName() const { return m_strFileName; }
    bool IsMotionFile() const;
    // True when the file was refused and the tree holds a still root.
    bool WasRefused() const { return m_bRefused; }
    int32_t GetFirstFrame() const { return m_nFirstFrame; }
    int32_t GetLastFrame() const { return m_nLastFrame; }
    c_ANIMATION_NODE* GetRoot() const { return m_pRoot.get(); }
    int GetNodeCount() const { return int(m_arrNodes.size()); }
    c_ANIMATION_NODE* GetNode(int i) const { return m_arrNodes[size_t(i)]; }
    // Counts reloads: holders of node pointers compare it to know when to bind again.
    int GetGeneration() const { return m_nGeneration; }
    // A time wrapped into the frame range: FirstFrame ... LastFrame + 1.
    float WrapFrame(float fTime) const;

    // Evaluation state shared by the evaluation functions.
    float m_fLastFrame = -1.0f;
    int32_t m_bAdjusted = 0;
    int32_t m_nLastInPlace = 0;

private:
    friend class c_ANIMATION_NODE;

    // c_ASYNCTASK_ITEM
    void Run() override { Load(); }
    const char* GetName() const override { return m_strFileName.c_str(); }
    int IsUrgent() const override { return m_nWanted.load(std::memory_order_acquire); }
    int GetPriority() const override { return 0; }

    struct SContent {
        int32_t nFirstFrame = 0;
        int32_t nLastFrame = 0;
        std::unique_ptr<c_ANIMATION_NODE> pRoot;
        std::vector<c_ANIMATION_NODE*> arrNodes;
        bool bRefused = false;
    };
    // Reads the file into content; a refused file gives a still root.
    void ReadContent(SContent& content);
    void TakeContent(SContent& content);
    // Hands each plug node a locator of the tree's, reusing the one of that plug name if there is one.
    void BindPlugLocators();
    // Called by nodes while they are read.
    void RegisterNode(c_ANIMATION_NODE* pNode) { m_pReading->arrNodes.push_back(pNode); }

    std::atomic<int> m_nReady{0};
    mutable std::atomic<int> m_nWanted{0};
    int32_t m_nRefCount = 1;
    int m_nGeneration = 0;
    std::string m_strFileName;
    std::unique_ptr<c_ANIMATION_NODE> m_pRoot;
    std::vector<c_ANIMATION_NODE*> m_arrNodes;
    int32_t m_nFirstFrame = 0;
    int32_t m_nLastFrame = 0;
    bool m_bRefused = false;
    SContent* m_pReading = nullptr;
    std::vector<std::unique_ptr<c_LOCATOR>> m_arrPlugLocators;
};

void WaitAnimationReady(const c_ANIMATION_TREE& tree);
// Poses the tree at time fTime: every node's local from its keys (the hips lose their forward and side
// translation when bInPlace), then the model matrices. A repeated call at the same frame does nothing.
void EvaluateAnimationTree(c_ANIMATION_TREE& tree, float fTime, int bInPlace);
// The same with a rag doll: always evaluated; then in the doll's physics phase its bodies dictate their
// nodes' model matrices (mEntity is the entity's world matrix) and the tree is posed from them, else the
// doll's bodies are moved to the animated nodes.
void EvaluateAnimationTree(c_ANIMATION_TREE& tree, float fTime, c_RAG_DOLL* pRagDoll, const c_MATRIX& mEntity,
                           int bInPlace);
// The same for the nodes on the way to plug nodes only.
void EvaluateAnimationPlugs(c_ANIMATION_TREE& tree, float fTime, int bInPlace);
// Poses tree A between its time a and time b (without B) or between A at a and B at b (nodes matched by
// name), by weight w from 0 (a alone) to 1.
void EvaluateAnimationBlend(c_ANIMATION_TREE& a, float fTimeA, float fTimeB, float fWeight, c_ANIMATION_TREE* pB,
                            int bInPlace);
// Poses the first frame; PoseFirstFrame does it without waiting for the tree (its own loads).
void ResetAnimationPose(c_ANIMATION_TREE& tree);
void PoseFirstFrame(c_ANIMATION_TREE& tree);
void SetAnimationAdjusted(c_ANIMATION_TREE& tree, int bOn);
// Node index per record (-1 for an identity record or a name no node has).
void MapNodeAdjustments(const c_ANIMATION_TREE& tree, const std::vector<SNodeAdjustment>& arrRecords,
                        std::vector<int>& arrIndices);
void ApplyNodeAdjustments(c_ANIMATION_TREE& tree, const std::vector<SNodeAdjustment>& arrRecords,
                          const std::vector<int>& arrIndices);
// The node's model matrix relative to its parent by id (its model matrix without one).
void GetRelativeNodeMatrix(const c_ANIMATION_NODE& node, c_MATRIX& out);
// out = a x b in the row-vector sense: a applied first.
void MatrixProduct(c_MATRIX& out, const c_MATRIX& a, const c_MATRIX& b);
