/*
 * Keeps a model's locator records, pose, placement and weapon trails in step with its mesh object
 * and its optional animation tree. Most operations first go through EnsureLoaded, which does the
 * one-time set-up and applies tree changes left as marks in m_nFlags. A parentless model then
 * poses, places, culls and draws in one Update; a child, or an explicit call, only refreshes its
 * records there and leaves the rest to UpdateWorldMatrix and UpdateVisibility. Locator queries
 * combine the records with the base orientation, the own locator and the parent chain.
 */
#include "3dengineex/Entity/EntityModel.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "3dengineex/lipsync/LipSyncObject.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const DEFAULT_SKIN_TEXTURE = "hs_texture_default.dds";

c_MATRIX Inverse(const c_MATRIX& m)
{
    c_MATRIX inverse = m;
    InvertMatrix4x4(inverse);
    return inverse;
}

// G^-1: G is a pure rotation, so its transpose.
c_MATRIX AxisInverse()
{
    const c_MATRIX& g = GetEntityAxisMatrix();
    c_MATRIX t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = g.m[c][r];
    return t;
}

constexpr const char* INVALID_LOCATOR = "Invalid locator index !";

} // namespace

// Views the settings' orientation array as a matrix in place, without a copy, so that array must
// keep the layout of c_MATRIX.
const c_MATRIX& GetEntityAxisMatrix()
{
    return *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation);
}

c_MATRIX MatrixThen(const c_MATRIX& first, const c_MATRIX& second)
{
    c_MATRIX out;
    // MatrixMultiply gets the operands in reverse, so that callers can write them in the order in
    // which they act on a row vector.
    MatrixMultiply(out, second, first);
    return out;
}

c_MATRIX PlaceOnParent(const c_MATRIX& mLocal, c_ENTITY_MODEL* pParent, int nParentLocator)
{
    if (!pParent)
        return mLocal;
    c_MATRIX mParent;
    // Flag 0 asks for the full chain, including the world matrix of the topmost parent; a non-zero
    // flag would leave that one out.
    pParent->GetLocatorMatrix(mParent, nParentLocator, 0);
    return MatrixThen(mLocal, mParent);
}

c_ENTITY_MODEL::c_ENTITY_MODEL(const char* szObjectName)
    : c_ENTITY_MODEL(szObjectName, c_MESH_MANAGER::GetObject(szObjectName ? szObjectName : ""))
{
}

// Does not touch the records: ENTITY_SET_UP is still unset, so the object may go on loading until
// EnsureLoaded finds it done.
c_ENTITY_MODEL::c_ENTITY_MODEL(const char* szObjectName, c_OBJECT* pObject)
    : c_ENTITY(ENTITY_MODEL), m_strObjectName(szObjectName ? szObjectName : ""), m_pObject(pObject)
{
    m_nFlags |= ENTITY_LIGHTS_ON | 0x20000 | 0x40000;
}

c_ENTITY_MODEL::~c_ENTITY_MODEL()
{
    FreeTrails();
    DropObject();
    // The texture can only be given back through the interface, so the release is skipped once the
    // device interface is gone.
    if (m_pSkinTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(m_pSkinTexture, 1);
}

void c_ENTITY_MODEL::SetSkinTexture(const char* szName)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    // The new texture is loaded before the old one is released, so naming the texture already worn
    // does not give up its reference first. A null result still replaces the old texture.
    c_D3DTEXTURE* pTexture = pInterface->LoadTexture(szName ? szName : DEFAULT_SKIN_TEXTURE, 1, 1, 0, 1, 0, 0);
    if (m_pSkinTexture)
        pInterface->ReleaseTexture(m_pSkinTexture, 1);
    m_pSkinTexture = pTexture;
}

void c_ENTITY_MODEL::DropObject()
{
    if (!m_pObject)
        return;
    // The mesh manager frees unreferenced objects with the device: a load still running would miss that.
    m_pObject->WaitUntilLoaded();
    m_pObject->Release();
    m_pObject = nullptr;
}

int c_ENTITY_MODEL::IsObjectLoaded() const
{
    return m_pObject && m_pObject->IsLoaded();
}

int c_ENTITY_MODEL::EnsureLoaded(int bWait)
{
    // Tree changes come first, so that whatever the caller does next sees the locators of the tree
    // now bound.
    if (!ApplyPendingAnimationTree(bWait))
        return 0;
    // A model without an object counts as ready, and the set-up below runs once only.
    if (!m_pObject || m_bObjectReady)
        return 1;
    if (bWait)
        m_pObject->WaitUntilLoaded();
    else if (!m_pObject->IsLoaded())
        return 0;
    // Must be set before the steps below: CreateTrails calls EnsureLoaded again and relies on this
    // mark to return at once instead of starting the set-up anew.
    m_bObjectReady = 1;
    // A model whose owner names no skin texture wears the default one: without any, the skin effects
    // would lay black over its skin parts.
    if (!m_pSkinTexture)
        SetSkinTexture(nullptr);
    BuildNodeRecords();
    CreateTrails();
    if (m_pAnimTree)
        RebuildRecords();
    ResolvePendingNames();
    // From here on ApplyPendingAnimationTree acts on the tree marks; until now it only reported
    // whether the tree had loaded.
    m_nFlags |= ENTITY_SET_UP;
    return ApplyPendingAnimationTree(bWait);
}

int c_ENTITY_MODEL::ApplyPendingAnimationTree(int bWait)
{
    if (!(m_nFlags & ENTITY_SET_UP))
        return m_pAnimTree && !bWait ? m_pAnimTree->IsReady() : 1;
    // While a new tree is loading the marks stay set and the model counts as not ready; a later
    // call tries again.
    if (m_pAnimTree && !bWait && !m_pAnimTree->IsReady())
        return 0;
    // A rebuild includes a rebind, so only one of the two is ever run.
    if (m_nFlags & ENTITY_TREE_REBUILD)
        RebuildRecords();
    else if (m_nFlags & ENTITY_TREE_REBIND) {
        m_nFlags &= ~ENTITY_TREE_REBIND;
        RebindAnimation();
    }
    return 1;
}

void c_ENTITY_MODEL::RebuildRecords()
{
    // Clearing both marks here also spares the second rebuild a tree set before the set-up would get.
    m_nFlags &= ~(ENTITY_TREE_REBUILD | ENTITY_TREE_REBIND);
    m_nFlags |= ENTITY_LOCATORS_STALE;
    m_arrBindings.clear();
    m_arrMeshBindings.clear();
    if (m_pAnimTree) {
        m_arrInstances.clear();
        // Callers that wait get here without a check that the tree is loaded, and the skeleton
        // can't be walked before it is.
        m_pAnimTree->WaitReady();
        BuildSkeletonRecords(*m_pAnimTree->GetRoot());
        RebindAnimation();
        // During the first set-up the ready mark is already set, so a character's meshes are bound
        // to the tree in this same pass.
        if (m_pObject && m_bObjectReady)
            m_pObject->PrepareEntityMeshes(m_pAnimTree, *this);
    } else {
        // Without a tree the locators are the object's nodes again, so attached entities keep a place.
        BuildNodeRecords();
    }
    // Trails hold record indices, which the rebuild has just renumbered, so they are looked up
    // again by name.
    CreateTrails();
    OnSkeletonRebuilt();
}

// Adds children before their parent, so the root gets the last index. For example, a root with
// children A and C, where A has a child B, gives B 0, A 1, C 2 and the root 3. Each record also
// keeps a pointer to its node, whose pose RefreshRecords reads later.
void c_ENTITY_MODEL::BuildSkeletonRecords(const c_ANIMATION_NODE& node)
{
    for (int i = 0; i < node.GetChildCount(); ++i)
        BuildSkeletonRecords(*node.GetChild(i));
    m_arrInstances.push_back({node.GetName(), node.GetModel(), &node});
}

void c_ENTITY_MODEL::SetAnimationTree(c_ANIMATION_TREE* pTree)
{
    // Before the set-up there are no records to replace, so the tree is only stored; EnsureLoaded
    // builds from it later.
    if (!(m_nFlags & ENTITY_SET_UP)) {
        m_pAnimTree = pTree;
        m_nFlags |= ENTITY_TREE_REBUILD;
        return;
    }
    m_nFlags |= pTree == m_pAnimTree ? ENTITY_TREE_REBIND : (ENTITY_TREE_REBUILD | ENTITY_LOCATORS_STALE);
    // The meshes' bindings point into the tree they were made for.
    if (pTree != m_pAnimTree)
        m_arrMeshBindings.clear();
    m_pAnimTree = pTree;
    // The bindings were mapped to the tree that was bound. Left empty, they make AnimateTree skip
    // the adjustments until the pending rebind has run.
    m_arrBindings.clear();
}

void c_ENTITY_MODEL::SetBoneBindings(const std::vector<SNodeAdjustment>& arrBindings)
{
    m_arrBoneBindings = arrBindings;
    // Without this mark RefreshUpdate would skip an attached model, and the new adjustments would
    // not reach its locators.
    m_nFlags |= ENTITY_LOCATORS_STALE;
    RebindAnimation();
}

void c_ENTITY_MODEL::RebindAnimation()
{
    // An empty list is what tells AnimateTree that there is nothing to adjust, so it is cleared
    // even when no mapping follows.
    m_arrBindings.clear();
    if (!m_pAnimTree || m_arrBoneBindings.empty())
        return;
    MapNodeAdjustments(*m_pAnimTree, m_arrBoneBindings, m_arrBindings);
    m_nFlags |= ENTITY_LOCATORS_STALE;
}

// Needs m_pLipSync to be set. The face wins over equal names and its other nodes are appended: own
// {jaw, arm} and face {jaw, brow} give {jaw with the face's values, arm, brow}. The result is
// written into m_arrBoneBindings itself, so on the next update these names match and are
// overwritten, and the list does not grow.
void c_ENTITY_MODEL::MergeLipSync()
{
    const std::vector<SNodeAdjustment>& arrFace = m_pLipSync->Update();
    if (m_arrBoneBindings.empty())
        m_arrBoneBindings = arrFace;
    else {
        for (const SNodeAdjustment& face : arrFace) {
            bool bMatched = false;
            for (SNodeAdjustment& own : m_arrBoneBindings) {
                if (own.strNode == face.strNode) {
                    own.values = face.values;
                    bMatched = true;
                }
            }
            if (!bMatched)
                m_arrBoneBindings.push_back(face);
        }
    }
    // The face can change with each update, so the records are marked for a refresh every time.
    m_nFlags |= ENTITY_LOCATORS_STALE;
    RebindAnimation();
}

// Needs a bound tree. The adjustments have to be in the tree before it is evaluated, as the
// evaluation is what turns them into a pose.
void c_ENTITY_MODEL::AnimateTree(const c_MATRIX& mEntity, bool bReportUnbound)
{
    c_ANIMATION_TREE& tree = *m_pAnimTree;
    if (!m_arrBindings.empty()) {
        ApplyNodeAdjustments(tree, m_arrBoneBindings, m_arrBindings);
        SetAnimationAdjusted(tree, 1);
    } else {
        // Bindings were given but none are mapped to the tree; only the refresh path asks for this
        // report, the per-frame drawing paths stay silent.
        if (bReportUnbound && !m_arrBoneBindings.empty())
            REPORT_ERROR(nullptr);
        SetAnimationAdjusted(tree, 0);
    }
    const int bLoop = (m_nFlags & ENTITY_LOOP) ? 1 : 0;
    // The blend takes neither the rag doll nor mEntity, so a doll has no say in the pose while
    // ENTITY_BLEND_MODE is set.
    if (m_nFlags & ENTITY_BLEND_MODE)
        EvaluateAnimationBlend(tree, m_fAnimTime, m_fBlendTime, m_fBlendWeight, m_pBlendAnimation, bLoop);
    else
        EvaluateAnimationTree(tree, m_fAnimTime, m_pRagDoll, mEntity, bLoop);
}

void c_ENTITY_MODEL::AttachRagDoll(c_RAG_DOLL* pDoll)
{
    m_pRagDoll = pDoll;
    // The explicit form refreshes even a root without drawing it, and the call after it does the
    // placing that the refresh leaves out.
    Update(1);
    UpdateWorldMatrix(1);
}

int c_ENTITY_MODEL::IsReady()
{
    if (!m_pObject)
        return 0;
    // Only the object's load is polled. Once that is done EnsureLoaded may finish the set-up, and
    // a pending rebuild then waits for its tree.
    if (m_bObjectReady || m_pObject->IsLoaded())
        return EnsureLoaded(1);
    return 0;
}

// Gives record i to object node i, an equality RefreshRecords depends on. The matrices stay
// identity until the first refresh, and a character gets no records because its locators come from
// a tree.
void c_ENTITY_MODEL::BuildNodeRecords()
{
    m_arrInstances.clear();
    if (!m_pObject || m_pObject->IsCharacter())
        return;
    const int nCount = m_pObject->GetNodeCount();
    m_arrInstances.reserve(size_t(nCount));
    for (int i = 0; i < nCount; ++i)
        m_arrInstances.push_back({m_pObject->GetNodeName(i), IDENTITY_MATRIX});
}

int c_ENTITY_MODEL::GetLocatorCount()
{
    return EnsureLoaded(0) ? int(m_arrInstances.size()) : 0;
}

// A result of 0 means either the first locator or a model that is not ready, so callers that must
// tell them apart check readiness first; -1 is a definite miss.
int c_ENTITY_MODEL::FindLocator(const char* szName)
{
    if (!EnsureLoaded(0))
        return 0;
    if (!szName)
        return -1;
    for (size_t i = 0; i < m_arrInstances.size(); ++i)
        if (m_arrInstances[i].strName == szName)
            return int(i);
    return -1;
}

int c_ENTITY_MODEL::IsValidLocatorIndex(int nLocator)
{
    return EnsureLoaded(0) && nLocator >= 0 && nLocator < int(m_arrInstances.size());
}

const char* c_ENTITY_MODEL::GetLocatorName(int nLocator)
{
    // The pointer leads into the record's own string, so it is good only until the records are
    // next rebuilt or cleared.
    return IsValidLocatorIndex(nLocator) ? m_arrInstances[size_t(nLocator)].strName.c_str() : nullptr;
}

void c_ENTITY_MODEL::SetMeshListed(const char* szName, int bRemove)
{
    // A call that comes before the model is ready is dropped, not remembered.
    if (!EnsureLoaded(0) || !szName)
        return;
    // A name is added only when it is absent, so the list has no duplicates and a single erase
    // shows the mesh again.
    const auto it = std::find(m_arrHiddenMeshes.begin(), m_arrHiddenMeshes.end(), szName);
    if (bRemove && it != m_arrHiddenMeshes.end())
        m_arrHiddenMeshes.erase(it);
    else if (!bRemove && it == m_arrHiddenMeshes.end())
        m_arrHiddenMeshes.emplace_back(szName);
}

int c_ENTITY_MODEL::IsMeshListed(const char* szName)
{
    // A model that is not ready answers 0, the same as for a hidden mesh.
    if (!EnsureLoaded(0))
        return 0;
    if (!szName || !*szName || m_arrHiddenMeshes.empty())
        return 1;
    return std::find(m_arrHiddenMeshes.begin(), m_arrHiddenMeshes.end(), szName) == m_arrHiddenMeshes.end();
}

void c_ENTITY_MODEL::UnloadObject()
{
    // Finishes a load still running before the reference is given up. The object's name, the tree
    // and the hidden meshes are kept, so LoadObject can bring the model back.
    EnsureLoaded(1);
    FreeTrails();
    m_nFlags |= ENTITY_LOCATORS_STALE;
    m_arrInstances.clear();
    m_arrMeshBindings.clear();
    if (m_pObject)
        m_pObject->Release();
    m_pObject = nullptr;
}

void c_ENTITY_MODEL::LoadObject()
{
    // Expects UnloadObject to have run, as the pointer is overwritten without a release. The ready
    // mark from the first set-up is still in place, so EnsureLoaded would not wait for this load;
    // the wait below does.
    m_pObject = c_MESH_MANAGER::GetObject(m_strObjectName.c_str());
    m_nFlags |= ENTITY_LOCATORS_STALE;
    if (m_pObject) {
        // The records are the object's nodes: build them once the reloaded object has its nodes.
        m_pObject->WaitUntilLoaded();
        BuildNodeRecords();
    }
    // A bound tree's locators are its skeleton's: rebuild them, or a character would lose its locators.
    if (m_pAnimTree)
        m_nFlags |= ENTITY_TREE_REBUILD;
    CreateTrails();
}

void c_ENTITY_MODEL::CreateTrails()
{
    FreeTrails();
    if (!EnsureLoaded(0))
        return;
    char szBegin[] = "TRAILBEG_0", szEnd[] = "TRAILEND_0";
    for (char k = '0'; k <= '3'; ++k) {
        // Only the digit at index 9 changes, which gives up to four pairs. With TRAILBEG_2 at
        // record 5 and TRAILEND_2 at record 8 the trail is {5, 8}; a pair with one end missing is
        // left out.
        szBegin[9] = szEnd[9] = k;
        int nStart = -1, nEnd = -1;
        for (size_t i = 0; i < m_arrInstances.size() && (nStart < 0 || nEnd < 0); ++i) {
            if (m_arrInstances[i].strName == szBegin)
                nStart = int(i);
            if (m_arrInstances[i].strName == szEnd)
                nEnd = int(i);
        }
        if (nStart >= 0 && nEnd >= 0)
            m_arrTrails.push_back({nStart, nEnd, CreateWeaponTrail()});
    }
}

void c_ENTITY_MODEL::FreeTrails()
{
    for (STrail& trail : m_arrTrails) {
        // A living trail is listed globally, so it is taken down first and its memory freed after
        // that.
        DestroyWeaponTrail(trail.pTrail);
        delete trail.pTrail;
    }
    m_arrTrails.clear();
}

void c_ENTITY_MODEL::ResetTrails()
{
    for (STrail& trail : m_arrTrails)
        trail.pTrail->arrPoints.clear();
}

void c_ENTITY_MODEL::UpdateTrails()
{
    // A zero divisor switches trails off for the whole engine, the flag for this model alone.
    if (m_arrTrails.empty() || !EngineVars().TrailDivisor || !(m_nFlags & ENTITY_TRAILS_ON))
        return;
    // Blade speed is measured against the wielder's root, so walking is no swing.
    const c_VECTOR vOrigin = GetRootPosition();
    for (STrail& trail : m_arrTrails) {
        c_MATRIX mStart, mEnd;
        // The 1 asks for an update of the parent chain first. Those updates are explicit and take
        // the refresh path, which never draws, so they cannot lead back into this method.
        GetLocatorWorldMatrix(mStart, trail.nStart, 1);
        GetLocatorWorldMatrix(mEnd, trail.nEnd, 1);
        // The colour travels as the fourth component of both end points.
        const float fColour = TrailColourWord(m_nTrailColour);
        AddWeaponTrailSample(trail.pTrail, {mStart.m[3][0], mStart.m[3][1], mStart.m[3][2], fColour},
                             {mEnd.m[3][0], mEnd.m[3][1], mEnd.m[3][2], fColour}, vOrigin);
    }
}

bool c_ENTITY_MODEL::IsHiddenCharacter() const
{
    return m_pObject && m_pObject->IsCharacter() && !m_pAnimTree;
}

// Null stands for an index out of range, and each caller picks its own fallback. The pointer leads
// into the record vector and must not be kept across a rebuild.
const c_MATRIX* c_ENTITY_MODEL::RecordMatrix(int nLocator) const
{
    return nLocator >= 0 && nLocator < int(m_arrInstances.size()) ? &m_arrInstances[size_t(nLocator)].mMatrix
                                                                    : nullptr;
}

bool c_ENTITY_MODEL::GetOwnInverse(c_MATRIX& out) const
{
    if (m_nOwnLocator == -1)
        return false;
    const c_MATRIX* pOwn = RecordMatrix(m_nOwnLocator);
    // An own locator that has no record still counts as present, with identity as its inverse, so
    // the placement is left unchanged.
    out = pOwn ? Inverse(*pOwn) : IDENTITY_MATRIX;
    return true;
}

void c_ENTITY_MODEL::RefreshRecords()
{
    const int nObjectNodes = m_pObject ? m_pObject->GetNodeCount() : 0;
    for (size_t i = 0; i < m_arrInstances.size(); ++i) {
        SEntityInstance& record = m_arrInstances[i];
        // Skeleton records follow the pose of their tree node, the others the object node of the
        // same index. A record beyond the object's node count keeps its last matrix.
        if (record.pNode)
            record.mMatrix = record.pNode->GetModel();
        else if (int(i) < nObjectNodes)
            record.mMatrix = m_pObject->GetNodeMatrix(int(i));
    }
}

void c_ENTITY_MODEL::Update(int bExplicit)
{
    if (!EnsureLoaded(0))
        return;
    // The face must be merged before either path below poses the tree, or it would show one update
    // late.
    if (m_pLipSync)
        MergeLipSync();
    ResolvePendingNames();
    if (!m_pParent && !bExplicit)
        RootUpdate();
    else
        RefreshUpdate();
}

void c_ENTITY_MODEL::RootUpdate()
{
    if (IsHiddenCharacter())
        return;
    // The pose follows last frame's placement; the box test below takes the new one.
    if (m_pAnimTree)
        AnimateTree(PoseMatrix(), false);
    // The tree is posed on each pass, but the records are copied only when marked stale or while a
    // rag doll moves them.
    if ((m_pRagDoll || (m_nFlags & ENTITY_LOCATORS_STALE)) && !m_arrInstances.empty()) {
        m_nFlags &= ~ENTITY_LOCATORS_STALE;
        RefreshRecords();
    }
    PlaceRender();
    if (IsInView(m_mRender))
        Draw(m_mRender);
}

void c_ENTITY_MODEL::RefreshUpdate()
{
    // A doll moves the model without setting any mark, so the records count as stale on each pass.
    if (m_pRagDoll)
        m_nFlags |= ENTITY_LOCATORS_STALE;
    if (!(m_nFlags & ENTITY_LOCATORS_STALE))
        return;
    // Cleared even when nothing is refreshed below. A hidden character loses no update by this,
    // since RebuildRecords sets the mark again when a tree arrives.
    m_nFlags &= ~ENTITY_LOCATORS_STALE;
    if (m_arrInstances.empty() || IsHiddenCharacter())
        return;
    if (m_pAnimTree)
        AnimateTree(PoseMatrix(), true);
    RefreshRecords();
}

c_MATRIX c_ENTITY_MODEL::PoseMatrix() const
{
    return m_pParent ? m_mRender : MatrixThen(GetEntityAxisMatrix(), m_mRender);
}

void c_ENTITY_MODEL::PlaceRender()
{
    m_mRender = PlaceOnParent(m_mWorld, m_pParent, m_nParentLocator);
    c_MATRIX mOwnInverse;
    // Putting the inverse first makes the own locator, not the model's origin, land on the target.
    // For a child whose parent matrix is identity, with O moving by (0,0,2) and W by (10,0,0), R
    // moves by (10,0,-2), and the locator's point (0,0,2) ends at (10,0,0).
    if (GetOwnInverse(mOwnInverse))
        m_mRender = MatrixThen(mOwnInverse, m_mRender);
}

bool c_ENTITY_MODEL::IsInView(const c_MATRIX& mBoxMatrix)
{
    c_RENDERER* pRenderer = GetRenderer();
    // True only means not culled: without an object or a renderer Draw returns by itself.
    if (!m_pObject || !pRenderer || m_pRagDoll)
        return true;
    // The object's box is kept in world axes already (G applied), so the draw matrix carries it.
    SBoundingBox box;
    m_pObject->GetBox(box);
    TransformAABB(box, mBoxMatrix);
    return pRenderer->IsBoxVisible(box);
}

void c_ENTITY_MODEL::Draw(const c_MATRIX& mDraw)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!m_pObject || !pRenderer)
        return;
    m_pObject->RenderInstance(mDraw, this, m_arrHiddenMeshes);
    pRenderer->AddDrawnModel(this);
    // Reached only for a model that passed the view test, so a trail gets no samples while its
    // model is out of view.
    UpdateTrails();
}

void c_ENTITY_MODEL::UpdateWorldMatrix(int bExplicit)
{
    // A root is skipped unless asked explicitly, because RootUpdate has already placed it.
    if ((!m_pParent && !bExplicit) || !EnsureLoaded(0) || IsHiddenCharacter())
        return;
    PlaceRender();
}

// For a child the object's own G cancels out: G x (G^-1 x R) = R.
c_MATRIX c_ENTITY_MODEL::GetDrawMatrix() const
{
    // The object applies G itself; a child's R already holds it through its parent's locator.
    return m_pParent ? MatrixThen(AxisInverse(), m_mRender) : m_mRender;
}

void c_ENTITY_MODEL::UpdateVisibility(int bExplicit)
{
    if ((!m_pParent && !bExplicit) || !EnsureLoaded(0) || IsHiddenCharacter())
        return;
    const c_MATRIX mDraw = GetDrawMatrix();
    // Tested before the tree is posed, so a child out of view costs no evaluation. The test relies
    // on UpdateWorldMatrix having placed the model beforehand.
    if (!IsInView(mDraw))
        return;
    if (m_pAnimTree)
        AnimateTree(PoseMatrix(), false);
    Draw(mDraw);
}

void c_ENTITY_MODEL::SubmitToObject()
{
    // Objects that batch their instances (trees, light sprites) are not part of the mesh manager yet;
    // the others ignore the hand-over.
}

// Builds record x O^-1 x W x P, with G after the record for a root only, since a child receives it
// through its parent. With pure moves of (1,0,0) for the record, (0,0,2) for O, (10,0,0) for W and
// (0,5,0) for P, the result moves by (11,5,-2). The records are used as they stand, without a
// refresh.
c_MATRIX& c_ENTITY_MODEL::GetLocatorMatrix(c_MATRIX& out, int nLocator, int nFlag)
{
    if (!EnsureLoaded(0)) {
        out = IDENTITY_MATRIX;
        return out;
    }
    const c_MATRIX* pRecord = RecordMatrix(nLocator);
    c_MATRIX mLocal;
    if (!m_pParent)
        mLocal = pRecord ? MatrixThen(*pRecord, GetEntityAxisMatrix()) : IDENTITY_MATRIX;
    else
        mLocal = pRecord ? *pRecord : GetEntityAxisMatrix();
    // With the flag set a root stops before its own locator and W. The flag is passed up the
    // chain, so a child's result then leaves out the root's W as well.
    if (nFlag && !m_pParent) {
        out = mLocal;
        return out;
    }
    c_MATRIX mParent = IDENTITY_MATRIX;
    if (m_pParent)
        m_pParent->GetLocatorMatrix(mParent, m_nParentLocator, nFlag);
    c_MATRIX mOwnInverse;
    if (GetOwnInverse(mOwnInverse))
        mLocal = MatrixThen(mLocal, mOwnInverse);
    out = MatrixThen(MatrixThen(mLocal, m_mWorld), mParent);
    return out;
}

void c_ENTITY_MODEL::UpdateHierarchy()
{
    if (!EnsureLoaded(0))
        return;
    // Parents go first, as a child is placed by locators that have to be up to date already.
    if (m_pParent)
        m_pParent->UpdateHierarchy();
    Update(1);
}

c_MATRIX& c_ENTITY_MODEL::GetLocatorWorldMatrix(c_MATRIX& out, int nLocator, int bUpdate)
{
    out = IDENTITY_MATRIX;
    if (!EnsureLoaded(0))
        return out;
    if (!m_pObject) {
        REPORT_ERROR(nullptr);
        return out;
    }
    if (IsHiddenCharacter())
        return out;
    if (bUpdate)
        UpdateHierarchy();
    // Collects what follows the record: G for a root, then O^-1, then the parent's locator. The
    // model's own m_mWorld is not multiplied in; GetLocatorMatrix does that.
    c_MATRIX mBase = IDENTITY_MATRIX;
    if (m_pParent)
        m_pParent->GetLocatorMatrix(mBase, m_nParentLocator, 0);
    c_MATRIX mOwnInverse;
    if (GetOwnInverse(mOwnInverse))
        mBase = MatrixThen(mOwnInverse, mBase);
    if (!m_pParent)
        mBase = MatrixThen(GetEntityAxisMatrix(), mBase);
    const c_MATRIX* pRecord = RecordMatrix(nLocator);
    // A bad index is reported and then treated as an identity record, so the result is the base
    // alone.
    if (!pRecord)
        REPORT_ERROR(INVALID_LOCATOR);
    out = MatrixThen(pRecord ? *pRecord : IDENTITY_MATRIX, mBase);
    return out;
}

c_MATRIX& c_ENTITY_MODEL::GetLocatorLocalMatrix(int nLocator, c_MATRIX& out)
{
    out = IDENTITY_MATRIX;
    if (!EnsureLoaded(0))
        return out;
    // This is the raw record, in model-file axes for a root and as of the last refresh; nothing is
    // updated here.
    if (const c_MATRIX* pRecord = RecordMatrix(nLocator))
        out = *pRecord;
    else
        REPORT_ERROR(INVALID_LOCATOR);
    return out;
}

int c_ENTITY_MODEL::GetLocatorPositionAndAxis(int nLocator, c_VECTOR& vPosition, c_VECTOR& vAxis)
{
    if (!EnsureLoaded(0))
        return 0;
    if (!m_pObject) {
        REPORT_ERROR(nullptr);
        return 0;
    }
    if (IsHiddenCharacter())
        return 0;
    c_MATRIX mWorld;
    // Also refreshes the records, so it has to come before the record is read below: the rotation
    // would otherwise be out of date. The position is a world one, while the rotation is the
    // record's alone.
    GetLocatorWorldMatrix(mWorld, nLocator, 1);
    vPosition = {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 1.0f};
    const c_MATRIX* pRecord = RecordMatrix(nLocator);
    const c_MATRIX& r = pRecord ? *pRecord : IDENTITY_MATRIX;
    // The record's rotation: rows without their scale, as a quaternion, then axis x angle.
    float rows[3][3];
    for (int i = 0; i < 3; ++i) {
        const float fLength = std::sqrt(r.m[i][0] * r.m[i][0] + r.m[i][1] * r.m[i][1] + r.m[i][2] * r.m[i][2]);
        for (int j = 0; j < 3; ++j)
            rows[i][j] = fLength > 0.0f ? r.m[i][j] / fLength : 0.0f;
    }
    float w = 0, x = 0, y = 0, z = 0;
    const float fTrace = rows[0][0] + rows[1][1] + rows[2][2];
    // Here s is 4w. A quarter turn about z has the rows (0,1,0), (-1,0,0), (0,0,1) and trace 1, so
    // s = 2.828 and w = z = 0.707.
    if (fTrace > 0.0f) {
        const float s = std::sqrt(fTrace + 1.0f) * 2.0f;
        w = 0.25f * s;
        x = (rows[1][2] - rows[2][1]) / s;
        y = (rows[2][0] - rows[0][2]) / s;
        z = (rows[0][1] - rows[1][0]) / s;
    } else if (rows[0][0] > rows[1][1] && rows[0][0] > rows[2][2]) {
        // A trace of zero or less means a turn of 120 degrees or more, where w can be close to
        // zero. Dividing by the largest of x, y and z instead keeps the result stable: a half turn
        // about x gives s = 4, x = 1, w = 0.
        const float s = std::sqrt(1.0f + rows[0][0] - rows[1][1] - rows[2][2]) * 2.0f;
        w = (rows[1][2] - rows[2][1]) / s;
        x = 0.25f * s;
        y = (rows[1][0] + rows[0][1]) / s;
        z = (rows[2][0] + rows[0][2]) / s;
    } else if (rows[1][1] > rows[2][2]) {
        const float s = std::sqrt(1.0f + rows[1][1] - rows[0][0] - rows[2][2]) * 2.0f;
        w = (rows[2][0] - rows[0][2]) / s;
        x = (rows[1][0] + rows[0][1]) / s;
        y = 0.25f * s;
        z = (rows[2][1] + rows[1][2]) / s;
    } else {
        const float s = std::sqrt(1.0f + rows[2][2] - rows[0][0] - rows[1][1]) * 2.0f;
        w = (rows[0][1] - rows[1][0]) / s;
        x = (rows[2][0] + rows[0][2]) / s;
        y = (rows[2][1] + rows[1][2]) / s;
        z = 0.25f * s;
    }
    const float fNorm = std::sqrt(w * w + x * x + y * y + z * z);
    w /= fNorm, x /= fNorm, y /= fNorm, z /= fNorm;
    // Rounding can push w slightly past 1, where acos has no result.
    const float fAngle = 2.0f * std::acos(std::clamp(w, -1.0f, 1.0f));
    const float fAxisLength = std::sqrt(x * x + y * y + z * z);
    // Without a rotation the axis has no length; it stays zero, and so does the output.
    if (fAxisLength > 0.0f)
        x /= fAxisLength, y /= fAxisLength, z /= fAxisLength;
    // The axis leaves in another order, (x, z, -y), scaled by the angle. The quarter turn about z
    // above becomes (0, 1.571, 0).
    vAxis = {x * fAngle, z * fAngle, -(y * fAngle), 1.0f};
    return 1;
}

int GetModelAnimationLength(const c_ENTITY_MODEL& model)
{
    const c_ANIMATION_TREE* pTree = model.GetAnimationTree();
    return pTree ? pTree->GetLastFrame() - pTree->GetFirstFrame() : 0;
}

int SelectEntityLOD(const SQueueEntry& entry, const c_ENTITY_MODEL& model, int bSimple)
{
    c_OBJECT* pObject = model.GetObject();
    return pObject ? pObject->SelectLOD(entry, &model, bSimple) : 0;
}

int GetEntityNearestLOD(const c_ENTITY_MODEL& model, int nLevel)
{
    c_OBJECT* pObject = model.GetObject();
    return pObject ? pObject->GetNearestLOD(nLevel) : nLevel;
}
