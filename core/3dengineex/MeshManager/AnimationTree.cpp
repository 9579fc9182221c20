/*
 * Reads a node hierarchy with its key frames from a binary file and turns a time into model-space
 * matrices. Loading fills a separate content record, which is taken over whole, bound to plug
 * locators and posed before the ready flag is published. An evaluation wraps the time to a frame,
 * writes node locals from the interpolators, then runs a world pass from the root that applies
 * adjustments. The evaluation functions share the tree's last frame and in-place values to skip
 * repeated work, so code that changes a pose or an adjustment by another route has to set the last
 * frame to -1.
 */
#include "3dengineex/MeshManager/AnimationTree.h"

#include "3dengineex/MeshManager/RagDoll.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/MeshManager/Locator.h"
#include "3dengineex/MeshManager/LocatorNames.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"

#include <cmath>
#include <cstring>

namespace {

// Besides frames, this is the tolerance for blend weights and for the components of adjustment
// values.
constexpr float FRAME_EPSILON = 0.0001f;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
// Nesting the reader can follow (its section levels, the root and the chunk taken off).
constexpr int MAX_NODE_DEPTH = 120;
constexpr int NAME_LENGTH = 256;

std::string ReadName(c_PARSER& parser, const char* szKey, int bRequired)
{
    // Starting with an empty string means that a read which writes nothing gives an empty name,
    // and FindByName refuses to match those.
    char szText[NAME_LENGTH] = "";
    parser.GetString(szKey, szText, NAME_LENGTH, bRequired);
    return szText;
}

// The interpolated local of a node at a wrapped frame, with the hips rule.
void NodeLocal(c_ANIMATION_NODE& node, float fFrame, int bInPlace, c_MATRIX& out)
{
    // The fraction is cut off, so frames 12.0 and 12.9 both sample frame 12 and the pose moves in
    // whole-frame steps.
    node.Interpolator().Evaluate(int32_t(fFrame), out);
    // In place, the hips keep only their height: the entity's own movement carries the rest.
    if (bInPlace && (node.GetFlags() & ANIM_NODE_HIPS)) {
        out.m[3][0] = 0.0f;
        out.m[3][2] = 0.0f;
    }
}

bool IsNear(const c_VECTOR& a, float x, float y, float z, float w)
{
    return std::fabs(a.x - x) < FRAME_EPSILON && std::fabs(a.y - y) < FRAME_EPSILON &&
           std::fabs(a.z - z) < FRAME_EPSILON && std::fabs(a.w - w) < FRAME_EPSILON;
}

// Scale is accepted with w 1 or 0 because both occur for an unadjusted node: the struct default
// has w 0, while ResetAdjustment leaves w 1. Rotation and translation need w 0, and a flag other
// than 1 makes the record count as a real adjustment.
bool IsIdentityAdjustment(const SAdjustValues& v)
{
    return v.nFlag == 1 && IsNear(v.vRotation, 0, 0, 0, 0) &&
           (IsNear(v.vScale, 1, 1, 1, 1) || IsNear(v.vScale, 1, 1, 1, 0)) && IsNear(v.vTranslation, 0, 0, 0, 0);
}

// Starts with unit scale and nothing inherited, so unadjusted nodes take the short path in
// UpdateWorld until the first adjusted node on their branch.
void RootWorldPass(c_ANIMATION_TREE& tree, bool bPlugsOnly)
{
    tree.GetRoot()->UpdateWorld(IDENTITY_MATRIX, c_VECTOR{1, 1, 1, 0}, false, bPlugsOnly);
}

// Every node in pre-order.
template <class Fn>
void ForEachPreOrder(c_ANIMATION_NODE& node, Fn&& fn)
{
    fn(node);
    for (int i = 0; i < node.GetChildCount(); ++i)
        ForEachPreOrder(*node.GetChild(i), fn);
}

}  // namespace

// MatrixMultiply gets the operands swapped, which is what makes a the transform applied first.
// RecomputeAdjustment passes one matrix as both out and a, so the multiplication underneath has to
// cope with an output that is also an input.
void MatrixProduct(c_MATRIX& out, const c_MATRIX& a, const c_MATRIX& b)
{
    MatrixMultiply(out, b, a);
}

// ---- nodes ----

c_ANIMATION_NODE::c_ANIMATION_NODE(c_ANIMATION_TREE& tree, c_ANIMATION_NODE* pParent)
    : m_tree(tree), m_pStructuralParent(pParent), m_mLocal(IDENTITY_MATRIX), m_mModel(IDENTITY_MATRIX),
      m_mPreAdjust(IDENTITY_MATRIX), m_mPostAdjust(IDENTITY_MATRIX)
{
    m_nFlags = ANIM_NODE_NO_ADJUSTMENT;
    // Registration writes to the content being read, so a node can be constructed only while
    // ReadContent has m_pReading set. A parent registers before its children are built, which puts
    // the tree's node array in pre-order.
    tree.RegisterNode(this);
}

c_ANIMATION_NODE::c_ANIMATION_NODE(c_ANIMATION_TREE& tree, c_PARSER& parser, int nSection, c_ANIMATION_NODE* pParent,
                                   int nDepth, bool* pbDamaged)
    : c_ANIMATION_NODE(tree, pParent)
{
    m_nFlags = 0;
    // The depth is tested first so that a section nested too deep is never entered. The early
    // return leaves out EndSection, which belongs only to a section that was opened.
    if (nDepth > MAX_NODE_DEPTH || !parser.BeginSection(nSection)) {
        REPORT_ERROR("Animation node section %i missing in [%s] !", nSection, tree.GetFileName().c_str());
        *pbDamaged = true;
        m_nFlags = ANIM_NODE_NO_ADJUSTMENT;
        return;
    }
    if (!m_interpolator.Load(parser))
        *pbDamaged = true;
    // Has to run before the plug test below: GetPlugName chooses between the game name and the
    // node name by the locator flag that ReadKeys sets.
    ReadKeys(parser);
    if (IsKnownLocatorName(GetPlugName().c_str()))
        m_nFlags |= ANIM_NODE_PLUG_PATH;
    if (m_strName == "Hips")
        m_nFlags |= ANIM_NODE_HIPS;
    const int nChildren = ReadInt(parser, "ChildCount", 0);
    // Damage anywhere below ends the loop at every level on the way up. A child's constructor
    // finishes its whole subtree before it returns, so looking at the direct child's flag is
    // enough to carry the plug path up to the root.
    for (int i = 0; i < nChildren && !*pbDamaged; ++i) {
        m_arrChildren.push_back(std::make_unique<c_ANIMATION_NODE>(tree, parser, i, this, nDepth + 1, pbDamaged));
        if (m_arrChildren.back()->m_nFlags & ANIM_NODE_PLUG_PATH)
            m_nFlags |= ANIM_NODE_PLUG_PATH;
    }
    parser.EndSection();
    // With the default adjustment this yields two identity matrices, and the flag set next keeps
    // the node on the unadjusted path.
    RecomputeAdjustment();
    m_nFlags |= ANIM_NODE_NO_ADJUSTMENT;
}

void c_ANIMATION_NODE::ReadKeys(c_PARSER& parser)
{
    // Nodes of a motion file keep an empty name, so they never get the hips flag and cannot be
    // found by name.
    if (!m_tree.IsMotionFile())
        m_strName = ReadName(parser, "Name", 1);
    int32_t bBarrel = 0;
    parser.GetBool("Barrel", &bBarrel, 1);
    if (bBarrel)
        m_nFlags |= ANIM_NODE_BARREL;
    m_nParentId = ReadInt(parser, "ParentID", 1);
    m_nSelfID = ReadInt(parser, "SelfID", 1);
    parser.GetVector("RotPivot", &m_vRotPivot, 1);
    m_nBarrelBaseId = ReadInt(parser, "BarrelBase", 0);
    // The remaining keys are read for locator nodes only; other nodes keep an empty game name, a
    // zero position and zero limits.
    if (!ReadInt(parser, "IsLocator", 0))
        return;
    m_nFlags |= ANIM_NODE_LOCATOR;
    m_strGameName = ReadName(parser, "GameName", 0);
    parser.GetVector("LPos", &m_vLocatorPosition, 0);
    // Each block is 20 bytes, five floats, so the three axes fill elements 0 to 4, 5 to 9 and 10
    // to 14 of the fifteen limits.
    parser.GetData("LocLimX", m_arrLimits, 20, 1);
    parser.GetData("LocLimY", m_arrLimits + 5, 20, 1);
    parser.GetData("LocLimZ", m_arrLimits + 10, 20, 1);
}

c_ANIMATION_NODE* c_ANIMATION_NODE::FindById(int32_t nId)
{
    if (m_nSelfID == nId)
        return this;
    for (auto& pChild : m_arrChildren) {
        if (c_ANIMATION_NODE* pFound = pChild->FindById(nId))
            return pFound;
    }
    return nullptr;
}

c_ANIMATION_NODE* c_ANIMATION_NODE::FindByName(const std::string& strName)
{
    if (strName.empty())
        return nullptr;
    if (m_strName == strName)
        return this;
    for (auto& pChild : m_arrChildren) {
        if (c_ANIMATION_NODE* pFound = pChild->FindByName(strName))
            return pFound;
    }
    return nullptr;
}

void c_ANIMATION_NODE::ResolveLinks(c_ANIMATION_NODE& root)
{
    // Id 0 means no link. An id that is not found is reported and leaves the pointer null, but
    // does not refuse the file; GetRelativeNodeMatrix then treats the node as one without a
    // parent.
    if (m_nParentId && !(m_pParentById = root.FindById(m_nParentId)))
        REPORT_ERROR("Cannot find parent node !");
    if (m_nBarrelBaseId && !(m_pBarrelBase = root.FindById(m_nBarrelBaseId)))
        REPORT_ERROR("Cannot find barrel node !");
    for (auto& pChild : m_arrChildren)
        pChild->ResolveLinks(root);
}

// Multiplies plain locals only: adjustments and the model matrices of the last world pass play no
// part.
void c_ANIMATION_NODE::GetLocalChain(c_MATRIX& out) const
{
    if (!m_pStructuralParent) {
        out = m_mLocal;
        return;
    }
    c_MATRIX mParent;
    m_pStructuralParent->GetLocalChain(mParent);
    MatrixProduct(out, m_mLocal, mParent);
}

// Parents must be done before children, because a child's chain is built from the locals already
// rewritten above it. Nodes without an external matrix keep their animated local and so follow
// their moved parent.
void c_ANIMATION_NODE::RebuildLocalsFromWorld()
{
    if (m_nFlags & ANIM_NODE_EXTERNAL) {
        if (!m_pStructuralParent)
            m_mLocal = m_mExternalModel;
        else {
            c_MATRIX mChain;
            m_pStructuralParent->GetLocalChain(mChain);
            InvertMatrix4x4(mChain);
            // Solves local x chain = external model for the local. With translations only, a
            // parent chain at x 10 and a dictated model at x 13 give a local offset of 3.
            MatrixProduct(m_mLocal, m_mExternalModel, mChain);
        }
    }
    for (auto& pChild : m_arrChildren)
        pChild->RebuildLocalsFromWorld();
}

void c_ANIMATION_NODE::CollectPlugs(std::vector<std::unique_ptr<SPlugSlot>>& arrSlots)
{
    if (!(m_nFlags & ANIM_NODE_PLUG_PATH))
        return;
    for (auto& pChild : m_arrChildren)
        pChild->CollectPlugs(arrSlots);
    // The slot borrows the locator, which the tree owns. Nodes that are merely on the way to a
    // plug have no locator and add no slot.
    if (m_pLocator) {
        arrSlots.push_back(std::make_unique<SPlugSlot>());
        arrSlots.back()->pLocator = m_pLocator;
    }
}

// vScale is the adjustment scale of the direct parent, and bInherited tells that some ancestor on
// this branch was adjusted. Once it is set, the whole subtree takes the long path, adjusted or
// not.
void c_ANIMATION_NODE::UpdateWorld(const c_MATRIX& mParent, const c_VECTOR& vScale, bool bInherited, bool bPlugsOnly)
{
    if (bPlugsOnly && !(m_nFlags & ANIM_NODE_PLUG_PATH))
        return;
    if (!bInherited && (m_nFlags & ANIM_NODE_NO_ADJUSTMENT)) {
        MatrixProduct(m_mModel, m_mLocal, mParent);
        for (auto& pChild : m_arrChildren)
            pChild->UpdateWorld(m_mModel, c_VECTOR{1, 1, 1, 0}, false, bPlugsOnly);
        return;
    }
    // An adjustment's rotation and translation act before the animation and are inherited; its scale
    // shapes only this node's own matrix, and reaches the children only as a scaling of their offsets.
    c_MATRIX mScaled = m_mLocal;
    // Only the offset from the parent is stretched, not the node's own axes: a parent scale of 2
    // along x turns a local offset of 5 into 10.
    mScaled.m[3][0] *= vScale.x;
    mScaled.m[3][1] *= vScale.y;
    mScaled.m[3][2] *= vScale.z;
    const bool bAdjusted = !(m_nFlags & ANIM_NODE_NO_ADJUSTMENT);
    c_MATRIX mA = mScaled;
    if (bAdjusted)
        MatrixProduct(mA, m_mPreAdjust, mScaled);
    c_MATRIX mT;
    // mT is the matrix without this node's own scale. It is what the children build on, while
    // m_mModel may also contain the scale.
    MatrixProduct(mT, mA, mParent);
    if (bAdjusted) {
        c_MATRIX mShaped;
        MatrixProduct(mShaped, m_mPostAdjust, mA);
        MatrixProduct(m_mModel, mShaped, mParent);
    } else {
        m_mModel = mT;
    }
    // An unadjusted node holds a unit scale here, so the stretching of offsets reaches one
    // generation and then stops, while the rotation and translation in mT go on down.
    for (auto& pChild : m_arrChildren)
        pChild->UpdateWorld(mT, m_adjust.vScale, true, bPlugsOnly);
}

void c_ANIMATION_NODE::SetAdjustment(const SAdjustValues& values)
{
    // The comparison is by bytes, including the w components. Values equal to those held change
    // nothing, so an unadjusted node given its own defaults stays flagged as unadjusted.
    if (std::memcmp(&values, &m_adjust, sizeof(SAdjustValues)) == 0)
        return;
    m_adjust = values;
    m_nFlags &= ~ANIM_NODE_NO_ADJUSTMENT;
    RecomputeAdjustment();
}

void c_ANIMATION_NODE::ResetAdjustment()
{
    if (m_nFlags & ANIM_NODE_NO_ADJUSTMENT)
        return;
    m_mPreAdjust = m_mPostAdjust = IDENTITY_MATRIX;
    m_adjust = SAdjustValues{};
    // Differs from the struct default of 0 and counts in the bytewise test of SetAdjustment: after
    // this reset, an identity record with w 1 is taken as unchanged, one with w 0 as a new
    // adjustment.
    m_adjust.vScale.w = 1.0f;
    m_nFlags |= ANIM_NODE_NO_ADJUSTMENT;
}

void c_ANIMATION_NODE::RecomputeAdjustment()
{
    // The scale goes into the post matrix alone, so that UpdateWorld can keep it out of what the
    // children inherit.
    m_mPostAdjust = IDENTITY_MATRIX;
    m_mPostAdjust.m[0][0] = m_adjust.vScale.x;
    m_mPostAdjust.m[1][1] = m_adjust.vScale.y;
    m_mPostAdjust.m[2][2] = m_adjust.vScale.z;
    const c_VECTOR& r = m_adjust.vRotation;
    const c_VECTOR& t = m_adjust.vTranslation;
    MatrixTranslation(m_mPreAdjust, t.x, t.y, t.z);
    // Turns below a degree are noise of the tools that write adjustments.
    if (std::fabs(r.x) < 1.0f && std::fabs(r.y) < 1.0f && std::fabs(r.z) < 1.0f)
        return;
    // One axis of a degree or more brings in all three: (0.5, 0, 2) also applies the half degree
    // about x, while (0.9, 0.9, 0.9) leaves just the translation.
    c_MATRIX mX, mY, mZ;
    MatrixRotationX(mX, r.x * DEGREES_TO_RADIANS);
    MatrixRotationY(mY, r.y * DEGREES_TO_RADIANS);
    MatrixRotationZ(mZ, r.z * DEGREES_TO_RADIANS);
    // The order is translation, then z, y and x. As the translation comes first it is turned as
    // well: an offset along x with a 90 degree turn about z ends up along the y axis.
    MatrixProduct(m_mPreAdjust, m_mPreAdjust, mZ);
    MatrixProduct(m_mPreAdjust, m_mPreAdjust, mY);
    MatrixProduct(m_mPreAdjust, m_mPreAdjust, mX);
}

// ---- trees ----

c_ANIMATION_TREE::c_ANIMATION_TREE(const char* szFileName) : m_strFileName(szFileName) {}

c_ANIMATION_TREE::~c_ANIMATION_TREE()
{
    // A queued load still uses this object, so it must finish before the members go. A tree whose
    // load was neither queued nor run would wait here forever.
    WaitReady();
}

void c_ANIMATION_TREE::QueueLoad()
{
    if (!c_MESH_MANAGER::QueueTask({MESH_TASK_ANIMATION, static_cast<c_ASYNCTASK_ITEM*>(this)}))
        Load();
}

bool c_ANIMATION_TREE::IsMotionFile() const
{
    return PathEndsWithNoCase(m_strFileName.c_str(), MOTION_FILE_EXTENSION) != 0;
}

void c_ANIMATION_TREE::ReadContent(SContent& content)
{
    // Lets the node constructors reach the content being filled. The tree's current nodes stay
    // untouched, which is what allows Reload to drop a refused result.
    m_pReading = &content;
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, m_strFileName.c_str(), DATA_MODELS, szPath);
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(szPath, nullptr));
    bool bDamaged = !pParser;
    if (pParser) {
        content.nFirstFrame = ReadInt(*pParser, "FirstFrame", 1);
        content.nLastFrame = ReadInt(*pParser, "LastFrame", 1);
        // Equal first and last frames are valid and mean a single frame. The length test after
        // this one subtracts in 64 bits, since two 32-bit ends can lie further apart than 32 bits
        // can express.
        if (content.nLastFrame < content.nFirstFrame) {
            REPORT_ERROR("Animation [%s] ends at frame %i before it starts at %i !", m_strFileName.c_str(),
                         content.nLastFrame, content.nFirstFrame);
            bDamaged = true;
        } else if (int64_t(content.nLastFrame) - content.nFirstFrame >= ANIMATION_MAX_FRAMES) {
            // No chunk holds that many keys, and the range's length must fit the frame arithmetic.
            REPORT_ERROR("Animation [%s] claims frames %i to %i, more than %i !", m_strFileName.c_str(),
                         content.nFirstFrame, content.nLastFrame, ANIMATION_MAX_FRAMES);
            bDamaged = true;
        }
    }
    if (!bDamaged)
        content.pRoot = std::make_unique<c_ANIMATION_NODE>(*this, *pParser, 0, nullptr, 0, &bDamaged);
    if (bDamaged) {
        REPORT_ERROR("Animation file [%s] refused !", m_strFileName.c_str());
        // The raw pointers must go before the new root is made: that root registers itself and has
        // to remain as the only entry.
        content.arrNodes.clear();
        content.pRoot.reset();
        content.pRoot = std::make_unique<c_ANIMATION_NODE>(*this, nullptr);
        // Frames 0 to 0 give WrapFrame a range of 1, so its fmod never divides by zero.
        content.nFirstFrame = content.nLastFrame = 0;
        content.bRefused = true;
    }
    // Runs once the hierarchy is complete, because an id may name a node that is read later than
    // the one referring to it.
    content.pRoot->ResolveLinks(*content.pRoot);
    m_pReading = nullptr;
}

void c_ANIMATION_TREE::TakeContent(SContent& content)
{
    m_nFirstFrame = content.nFirstFrame;
    m_nLastFrame = content.nLastFrame;
    // This frees the previous nodes. Moving the owning pointer leaves the new nodes at their
    // addresses, so the raw pointers in the node array remain valid.
    m_pRoot = std::move(content.pRoot);
    m_arrNodes = std::move(content.arrNodes);
    m_bRefused = content.bRefused;
    BindPlugLocators();
}

void c_ANIMATION_TREE::BindPlugLocators()
{
    // Unbinding everything first makes a null node the sign of a locator that is free for reuse.
    // Locators that find no node afterwards stay in the array unbound.
    for (auto& pLocator : m_arrPlugLocators)
        pLocator->BindToNode(nullptr);
    for (c_ANIMATION_NODE* pNode : m_arrNodes) {
        const std::string& strPlug = pNode->GetPlugName();
        if (!IsKnownLocatorName(strPlug.c_str()))
            continue;
        c_LOCATOR* pLocator = nullptr;
        // Bound locators are passed over, so two nodes with the same plug name get two locators:
        // the second does not take the one just given to the first.
        for (auto& pKept : m_arrPlugLocators) {
            if (!pKept->GetNode() && pKept->GetName() == strPlug) {
                pLocator = pKept.get();
                break;
            }
        }
        if (!pLocator) {
            m_arrPlugLocators.push_back(std::make_unique<c_LOCATOR>(strPlug));
            pLocator = m_arrPlugLocators.back().get();
        }
        pLocator->SetPlace(pNode->GetLocatorPosition(), pNode->GetLocatorLimits());
        pLocator->BindToNode(pNode);
        pNode->SetLocator(pLocator);
    }
}

void c_ANIMATION_TREE::Load()
{
    SContent content;
    ReadContent(content);
    TakeContent(content);
    m_fLastFrame = -1.0f;
    // ResetAnimationPose would wait for the ready flag that is only set below, and so never
    // return.
    PoseFirstFrame(*this);
    // The release store pairs with the acquire load in IsReady: a thread that sees 1 also sees the
    // nodes and the first pose written before it.
    m_nReady.store(1, std::memory_order_release);
    m_nReady.notify_all();
}

bool c_ANIMATION_TREE::Reload()
{
    WaitReady();
    SContent content;
    ReadContent(content);
    // The refused content is still local and is freed on return, so the nodes, locators and
    // generation stay as they were.
    if (content.bRefused)
        return false;
    TakeContent(content);
    ++m_nGeneration;
    m_fLastFrame = -1.0f;
    PoseFirstFrame(*this);
    return true;
}

void c_ANIMATION_TREE::WaitReady() const
{
    if (IsReady())
        return;
    // Makes IsUrgent answer 1 for the queued task; it has to be set before this thread goes to
    // sleep.
    m_nWanted.store(1, std::memory_order_release);
    m_nReady.wait(0, std::memory_order_acquire);
}

void c_ANIMATION_TREE::Release()
{
    if (--m_nRefCount < 0)
        REPORT_ERROR(nullptr);
}

// The time counts from the first frame, and the last frame is included in the range. For frames 10
// to 19 the range is 10, so time 23 gives 3 + 10 = 13. Time -3 also gives 13, because the
// remainder loses its sign: negative times run mirrored.
float c_ANIMATION_TREE::WrapFrame(float fTime) const
{
    const float fRange = float(m_nLastFrame - m_nFirstFrame + 1);
    return std::fabs(std::fmod(fTime, fRange)) + float(m_nFirstFrame);
}

// ---- evaluation ----

void WaitAnimationReady(const c_ANIMATION_TREE& tree)
{
    tree.WaitReady();
}

namespace {

// Locals of every node (or of the plug path only) at a wrapped frame, then the world pass.
void PoseAt(c_ANIMATION_TREE& tree, float fFrame, int bInPlace, bool bPlugsOnly)
{
    for (int i = 0; i < tree.GetNodeCount(); ++i) {
        c_ANIMATION_NODE& node = *tree.GetNode(i);
        // Cleared even for nodes that the plug test skips, so no matrix dictated by a rag doll
        // outlives its evaluation.
        node.SetFlag(ANIM_NODE_EXTERNAL, false);
        if (bPlugsOnly && !(node.GetFlags() & ANIM_NODE_PLUG_PATH))
            continue;
        c_MATRIX mLocal;
        NodeLocal(node, fFrame, bInPlace, mLocal);
        node.SetLocal(mLocal);
    }
    RootWorldPass(tree, bPlugsOnly);
}

bool IsSameEvaluation(const c_ANIMATION_TREE& tree, float fFrame, int bInPlace)
{
    // A negative last frame means that no reusable pose is held. A file whose frames start below 0
    // is therefore evaluated again for those frames on every call.
    return tree.m_fLastFrame >= 0.0f && std::fabs(tree.m_fLastFrame - fFrame) < FRAME_EPSILON &&
           bInPlace == tree.m_nLastInPlace;
}

}  // namespace

void EvaluateAnimationTree(c_ANIMATION_TREE& tree, float fTime, int bInPlace)
{
    WaitAnimationReady(tree);
    const float fFrame = tree.WrapFrame(fTime);
    if (IsSameEvaluation(tree, fFrame, bInPlace))
        return;
    tree.m_fLastFrame = fFrame;
    tree.m_nLastInPlace = bInPlace;
    PoseAt(tree, fFrame, bInPlace, false);
}

void EvaluateAnimationTree(c_ANIMATION_TREE& tree, float fTime, c_RAG_DOLL* pRagDoll, const c_MATRIX& mEntity,
                           int bInPlace)
{
    if (!pRagDoll) {
        EvaluateAnimationTree(tree, fTime, bInPlace);
        return;
    }
    WaitAnimationReady(tree);
    const float fFrame = tree.WrapFrame(fTime);
    tree.m_fLastFrame = fFrame;
    tree.m_nLastInPlace = bInPlace;
    // The animated pose comes first in both phases: nodes that no body dictates need their
    // animated locals, and outside the physics phase the doll follows this pose.
    PoseAt(tree, fFrame, bInPlace, false);
    if (pRagDoll->IsInPhysicsPhase()) {
        RagDollDriveAnimation(tree, *pRagDoll, mEntity);
        // Turns the dictated model matrices into locals, from which the second world pass rebuilds
        // the whole tree.
        tree.GetRoot()->RebuildLocalsFromWorld();
        RootWorldPass(tree, false);
    } else
        RagDollFollowAnimation(tree, *pRagDoll, mEntity);
    // The doll's bodies move between calls: the next evaluation must run again.
    tree.m_fLastFrame = -1.0f;
}

void EvaluateAnimationPlugs(c_ANIMATION_TREE& tree, float fTime, int bInPlace)
{
    WaitAnimationReady(tree);
    const float fFrame = tree.WrapFrame(fTime);
    // A full pose at this frame already contains the plug nodes. A repeated plug-only call is not
    // skipped, as the last frame is left at -1.
    if (IsSameEvaluation(tree, fFrame, bInPlace))
        return;
    // Only part of the tree is posed: a following full evaluation must not be skipped.
    tree.m_fLastFrame = -1.0f;
    tree.m_nLastInPlace = bInPlace;
    PoseAt(tree, fFrame, bInPlace, true);
}

void ResetAnimationPose(c_ANIMATION_TREE& tree)
{
    WaitAnimationReady(tree);
    PoseFirstFrame(tree);
}

void PoseFirstFrame(c_ANIMATION_TREE& tree)
{
    // Poses without asking whether the frame is already held, so it also replaces a blended pose.
    // A later evaluation at time 0 with bInPlace 0 wraps to this same frame.
    const float fFrame = float(tree.GetFirstFrame());
    tree.m_fLastFrame = fFrame;
    tree.m_nLastInPlace = 0;
    PoseAt(tree, fFrame, 0, false);
}

void EvaluateAnimationBlend(c_ANIMATION_TREE& a, float fTimeA, float fTimeB, float fWeight, c_ANIMATION_TREE* pB,
                            int bInPlace)
{
    WaitAnimationReady(a);
    if (pB)
        WaitAnimationReady(*pB);
    // Catches negative weights too, which is why only the upper end is clamped further down.
    if (fWeight < FRAME_EPSILON) {
        EvaluateAnimationTree(a, fTimeA, bInPlace);
        return;
    }
    const float fFrameA = a.WrapFrame(fTimeA);
    // With a second tree even weight 1 goes through the blend, because nodes without a counterpart
    // in B still need the pose of A.
    if (!pB && fWeight > 1.0f - FRAME_EPSILON) {
        EvaluateAnimationTree(a, fTimeB, bInPlace);
        return;
    }
    const float fFrameB = pB ? pB->WrapFrame(fTimeB) : a.WrapFrame(fTimeB);
    // Wrapped frames less than one apart, such as 12.2 and 12.9, are not worth a blend and use
    // time A alone.
    if (!pB && std::fabs(fFrameA - fFrameB) < 1.0f) {
        EvaluateAnimationTree(a, fTimeA, bInPlace);
        return;
    }
    fWeight = std::min(fWeight, 1.0f);
    // A blend matches no single frame, so the next plain evaluation must not take it for one.
    a.m_fLastFrame = -1.0f;
    a.m_nLastInPlace = -1;
    ForEachPreOrder(*a.GetRoot(), [&](c_ANIMATION_NODE& node) {
        node.SetFlag(ANIM_NODE_EXTERNAL, false);
        c_MATRIX mA;
        NodeLocal(node, fFrameA, bInPlace, mA);
        // Only the keys of B are read; its locals and last frame are not written. Without B the
        // node is blended with itself at the second frame.
        c_ANIMATION_NODE* pOther = pB ? pB->GetRoot()->FindByName(node.GetName()) : &node;
        if (!pOther) {
            // A node that B does not have keeps the pose of A at full strength, whatever the
            // weight.
            node.SetLocal(mA);
            return;
        }
        // The hips rule shapes the first pose only; the second keeps its translation.
        c_MATRIX mB, mBlend;
        pOther->Interpolator().Evaluate(int32_t(fFrameB), mB);
        MatrixInterpolate(mBlend, mA, mB, fWeight);
        node.SetLocal(mBlend);
    });
    RootWorldPass(a, false);
}

void SetAnimationAdjusted(c_ANIMATION_TREE& tree, int bOn)
{
    WaitAnimationReady(tree);
    // Acts on a change of state only. Switching on just forces a new evaluation, while switching
    // off also clears the adjustments of all nodes.
    if (bOn && !tree.m_bAdjusted) {
        tree.m_bAdjusted = 1;
        tree.m_fLastFrame = -1.0f;
    } else if (!bOn && tree.m_bAdjusted) {
        tree.m_bAdjusted = 0;
        tree.m_fLastFrame = -1.0f;
        for (int i = 0; i < tree.GetNodeCount(); ++i)
            tree.GetNode(i)->ResetAdjustment();
    }
}

void MapNodeAdjustments(const c_ANIMATION_TREE& tree, const std::vector<SNodeAdjustment>& arrRecords,
                        std::vector<int>& arrIndices)
{
    WaitAnimationReady(tree);
    arrIndices.clear();
    for (const SNodeAdjustment& record : arrRecords) {
        int nIndex = -1;
        // The identity test stands in the loop condition, so such a record skips the search and
        // keeps -1. Every record still adds one index, which keeps both arrays parallel. The
        // indices are positions in the node array, so they have to be mapped again after a reload.
        for (int i = 0; !IsIdentityAdjustment(record.values) && i < tree.GetNodeCount(); ++i) {
            if (tree.GetNode(i)->GetName() == record.strNode) {
                nIndex = i;
                break;
            }
        }
        arrIndices.push_back(nIndex);
    }
}

void ApplyNodeAdjustments(c_ANIMATION_TREE& tree, const std::vector<SNodeAdjustment>& arrRecords,
                          const std::vector<int>& arrIndices)
{
    WaitAnimationReady(tree);
    if (tree.GetNodeCount() == 0)
        return;
    // The tree is shared, so adjustments left by its previous user are removed before the new ones
    // are set.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        tree.GetNode(i)->ResetAdjustment();
    for (size_t i = 0; i < arrRecords.size() && i < arrIndices.size(); ++i) {
        if (arrIndices[i] >= 0 && arrIndices[i] < tree.GetNodeCount())
            tree.GetNode(arrIndices[i])->SetAdjustment(arrRecords[i].values);
    }
    // Adjustments take effect in the world pass only; without this, an evaluation at the same
    // frame would be skipped and show the old ones.
    tree.m_fLastFrame = -1.0f;
}

// Reads the model matrices of the last evaluation, so the tree must be posed first. With
// unrotated, unscaled nodes, a parent at x 10 and a node at x 14 give an offset of 4.
void GetRelativeNodeMatrix(const c_ANIMATION_NODE& node, c_MATRIX& out)
{
    if (!node.GetParentById()) {
        out = node.GetModel();
        return;
    }
    c_MATRIX mInverse = node.GetParentById()->GetModel();
    InvertMatrix4x4(mInverse);
    MatrixProduct(out, node.GetModel(), mInverse);
}
