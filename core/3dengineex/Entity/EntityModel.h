#pragma once
// The model entity: one object of the mesh manager shown in the scene. Its locators are instance records,
// one per node of the object, addressed by index or node name; entities hang on them and weapon trails
// run between them. The set-up is lazy: the records are built by the first operation that finds the
// object loaded (EnsureLoaded), never on the renderer's worker thread, which only reads the object's
// atomic ready mark (IsObjectLoaded).
//
// Matrices are row-vector 4x4: W the world matrix, R the render matrix kept between frames, G the base
// orientation (model-file axes to world axes), O the own locator's record matrix, P the parent's
// locator matrix. A root does all of its per-frame work in Update; an attached model refreshes its
// records in Update, is placed on its parent's locator in UpdateWorldMatrix and is culled and drawn in
// UpdateVisibility.
//
// A bound animation tree (not owned) replaces the object's nodes by the nodes of the tree's skeleton as
// locators and poses them each time the model is animated; a character mesh has locators, and is drawn,
// only while a tree is bound. Bone bindings are named node adjustments (a character's proportions, a
// speaking face) that the tree takes before each evaluation. Tree changes are applied lazily by the next
// operation of the model (EnsureLoaded).
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/Mesh.h"

#include <memory>
#include <string>
#include <vector>

class CLipSyncObject;
class c_D3DTEXTURE;
class c_OBJECT;
struct SQueueEntry;
class c_RAG_DOLL;
struct WeaponTrail;

// One locator: the node's name, its skeleton node (null for a node of the object) and its record matrix.
struct SEntityInstance {
    std::string strName;
    c_MATRIX mMatrix;
    const c_ANIMATION_NODE* pNode = nullptr;
};

class c_ENTITY_MODEL : public c_ENTITY {
public:
    explicit c_ENTITY_MODEL(const char* szObjectName);
    // A model of an object whose reference the caller hands over (null: a model without an object).
    c_ENTITY_MODEL(const char* szObjectName, c_OBJECT* pObject);
    ~c_ENTITY_MODEL() override;

    void Update(int bExplicit) override;
    void UpdateWorldMatrix(int bExplicit) override;
    void UpdateVisibility(int bExplicit) override;
    c_MATRIX& GetLocatorMatrix(c_MATRIX& out, int nLocator, int nFlag) override;
    void SubmitToObject() override;

    // Makes the model ready (waiting for its object with bWait); 0 while it is not.
    int EnsureLoaded(int bWait);
    // 0 without an object or while it is loading; never waits.
    int IsReady();
    // Only the object's atomic ready mark: safe on the renderer's worker thread.
    int IsObjectLoaded() const;
    c_OBJECT* GetObject() const { return m_pObject; }
    const std::string& GetObjectName() const { return m_strObjectName; }
    // Loads the texture the model's skin meshes show ("hs_texture_default.dds" for null) and releases
    // the one it replaces; the default from the model's set-up on unless set before (null without a
    // device).
    void SetSkinTexture(const char* szName);
    c_D3DTEXTURE* GetSkinTexture() const { return m_pSkinTexture; }

    int GetLocatorCount();
    // The first locator of that node name (case-sensitive), -1 when none; 0 while not ready.
    int FindLocator(const char* szName);
    int IsValidLocatorIndex(int nLocator);
    const char* GetLocatorName(int nLocator);

    // The hidden sub-mesh list: bRemove 0 hides a name, non-zero shows it again.
    void SetMeshListed(const char* szName, int bRemove);
    // 0 when the named sub-mesh is hidden; 1 otherwise.
    int IsMeshListed(const char* szName);

    void UnloadObject();
    void LoadObject();

    // Binds a tree (null: none). The same tree again only re-binds the bone bindings; another one
    // rebuilds the locators from its skeleton at the next operation.
    void SetAnimationTree(c_ANIMATION_TREE* pTree);
    c_ANIMATION_TREE* GetAnimationTree() const { return m_pAnimTree; }
    // Takes a copy of the bindings and re-binds them to the tree.
    void SetBoneBindings(const std::vector<SNodeAdjustment>& arrBindings);
    const std::vector<SNodeAdjustment>& GetBoneBindings() const { return m_arrBoneBindings; }
    // Maps the bone bindings to the tree's nodes (the binding list; empty without a tree or bindings).
    void RebindAnimation();
    const std::vector<int>& GetBindings() const { return m_arrBindings; }
    // A character object's meshes bound to the model's tree, one binding per mesh in the object's order
    // (empty for other objects and without a tree); the object fills them.
    std::vector<MeshBinding>& GetMeshBindings() { return m_arrMeshBindings; }
    const std::vector<MeshBinding>& GetMeshBindings() const { return m_arrMeshBindings; }

    // The parent's UpdateHierarchy, then this model's explicit Update.
    void UpdateHierarchy();
    // The locator's record matrix carried by the parent's locator and the own locator; a root's W is
    // not part of it.
    c_MATRIX& GetLocatorWorldMatrix(c_MATRIX& out, int nLocator, int bUpdate);
    c_MATRIX& GetLocatorLocalMatrix(int nLocator, c_MATRIX& out);
    // World position of a locator and its record's rotation as axis x angle; 0 when not ready.
    int GetLocatorPositionAndAxis(int nLocator, c_VECTOR& vPosition, c_VECTOR& vAxis);

    int GetTrailCount() const { return int(m_arrTrails.size()); }
    const c_MATRIX& GetRenderMatrix() const { return m_mRender; }
    // The matrix the object draws the model with (the object applies the base orientation itself).
    c_MATRIX GetDrawMatrix() const;

    // Sets the rag doll whose pose the model takes (null: none) and brings the model up to date.
    void AttachRagDoll(c_RAG_DOLL* pDoll);
    c_RAG_DOLL* GetRagDoll() const { return m_pRagDoll; }

    int m_nLodMask = 7;
    // A character part's four colour slots (ARGB; opaque white by default), its effect and strength and
    // the lip-sync record its face follows (not owned).
    uint32_t m_anColours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    int m_nEffectId = 0;
    float m_fEffectStrength = 0.0f;
    CLipSyncObject* m_pLipSync = nullptr;
    // Empties the model's trails: a new swing starts a new ribbon.
    void ResetTrails();
    // The weapon trails' colour (RGB; 0 draws nothing).
    uint32_t m_nTrailColour = 0xFFFFFF;
    // The tint the whole model is multiplied by (red, green, blue, alpha, each 0..1; white leaves it as is).
    float m_afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fHighlightParam = 0.0f;
    // The second animation of a blend (ENTITY_BLEND_MODE); not owned.
    c_ANIMATION_TREE* m_pBlendAnimation = nullptr;

private:
    // A pair of trail locators and its trail (owned; listed in the global trail list while it lives).
    struct STrail {
        int nStart;
        int nEnd;
        WeaponTrail* pTrail;
    };

    void BuildNodeRecords();
    void BuildSkeletonRecords(const c_ANIMATION_NODE& node);
    // Applies a tree change left by SetAnimationTree; 0 while the tree is loading and bWait is 0.
    int ApplyPendingAnimationTree(int bWait);
    // Locators from the tree's skeleton (the object's nodes without a tree), then trails and children.
    void RebuildRecords();
    // Bone bindings of the tree, then the tree posed at the animation time (mEntity: where it stands).
    void AnimateTree(const c_MATRIX& mEntity, bool bReportUnbound);
    // Takes the speaking face's bone bindings over the model's own, by name.
    void MergeLipSync();
    // The object's box carried by mBoxMatrix; always true while a rag doll poses the model.
    bool IsInView(const c_MATRIX& mBoxMatrix);
    void CreateTrails();
    void FreeTrails();
    void UpdateTrails();
    // Refreshes the record matrices from the object's nodes.
    void RefreshRecords();
    void RootUpdate();
    void RefreshUpdate();
    void Draw(const c_MATRIX& mDraw);
    // The own locator's inverse record matrix, or null without one.
    bool GetOwnInverse(c_MATRIX& out) const;
    // Where the tree is posed: R for a child, G x R for a root.
    c_MATRIX PoseMatrix() const;
    // R = W, W x P for a child, then O^-1 x R.
    void PlaceRender();
    bool IsHiddenCharacter() const;
    const c_MATRIX* RecordMatrix(int nLocator) const;
    void DropObject();

    std::string m_strObjectName;
    c_OBJECT* m_pObject = nullptr;
    int m_bObjectReady = 0;
    // One reference.
    c_D3DTEXTURE* m_pSkinTexture = nullptr;
    std::vector<SEntityInstance> m_arrInstances;
    c_MATRIX m_mRender{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    std::vector<std::string> m_arrHiddenMeshes;
    std::vector<STrail> m_arrTrails;
    c_RAG_DOLL* m_pRagDoll = nullptr;
    c_ANIMATION_TREE* m_pAnimTree = nullptr;
    std::vector<SNodeAdjustment> m_arrBoneBindings;
    std::vector<int> m_arrBindings;
    std::vector<MeshBinding> m_arrMeshBindings;
};

// The base orientation G that carries model-file axes into world axes.
const c_MATRIX& GetEntityAxisMatrix();
// out = first, then second (row vectors): first x second.
c_MATRIX MatrixThen(const c_MATRIX& first, const c_MATRIX& second);
// A local matrix carried by a parent's locator (the local alone without a parent).
c_MATRIX PlaceOnParent(const c_MATRIX& mLocal, c_ENTITY_MODEL* pParent, int nParentLocator);

// Frames of the model's animation: the end frame less the start frame of its tree, 0 without one.
int GetModelAnimationLength(const c_ENTITY_MODEL& model);
// The draw paths' level-of-detail choice for an entry of the model, asked of the object it shows: the
// level (0 without an object, -1 for none), and for point-sprite meshes the nearest level they have
// (the level unchanged without an object).
int SelectEntityLOD(const SQueueEntry& entry, const c_ENTITY_MODEL& model, int bSimple);
int GetEntityNearestLOD(const c_ENTITY_MODEL& model, int nLevel);
