/*
 * Reads named attachment points, ties them to nodes of an animation tree and works out where they
 * are. A locator remembers its tree and that tree's generation, and the matrix functions fetch the
 * node through GetNode, which binds again when the generation has changed. The node matrices
 * reflect the tree's current pose, so the caller of GetLocatorMatrix evaluates the tree
 * beforehand, while GetLocatorRestPosition does so itself.
 */
#include "3dengineex/MeshManager/Locator.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"

#include <cstring>

std::unique_ptr<c_LOCATOR> c_LOCATOR::Read(c_PARSER& parser, int nSection)
{
    std::unique_ptr<c_LOCATOR> pLocator(new c_LOCATOR());
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        // The result is not null even here: it has id 0, an empty name and zero limits.
        return pLocator;
    }
    parser.GetInt("SelfID", &pLocator->m_nId, 0);
    char szName[256] = "";
    parser.GetString("GameName", szName, int(sizeof(szName)), 0);
    pLocator->m_strName = szName;
    parser.GetVector("LPos", &pLocator->m_vPosition, 0);
    // Each block is 20 bytes, five floats of 4, so the three start at elements 0, 5 and 10 and
    // fill all 15.
    parser.GetData("LocLimX", pLocator->m_arrLimits, 20, 1);
    parser.GetData("LocLimY", pLocator->m_arrLimits + 5, 20, 1);
    parser.GetData("LocLimZ", pLocator->m_arrLimits + 10, 20, 1);
    parser.EndSection();
    return pLocator;
}

void c_LOCATOR::SetPlace(const c_VECTOR& vPosition, const float* pLimits)
{
    m_vPosition = vPosition;
    // Copies the whole array, so pLimits must point to at least 15 floats.
    std::memcpy(m_arrLimits, pLimits, sizeof(m_arrLimits));
}

void c_LOCATOR::Bind(c_ANIMATION_TREE& tree)
{
    WaitAnimationReady(tree);
    m_pTree = &tree;
    // Stored even if no node is found below, so GetNode does not repeat a failed search until the
    // tree is reloaded.
    m_nGeneration = tree.GetGeneration();
    m_pNode = tree.GetRoot()->FindById(m_nId);
    if (m_pNode)
        return;
    REPORT_ERROR("Cannot find locator node (BY ID) (for %s --> %s) ! Trying by name !", m_strName.c_str(),
                 tree.GetFileName().c_str());
    m_pNode = tree.GetRoot()->FindByName(m_strName);
}

c_ANIMATION_NODE* c_LOCATOR::GetNode()
{
    // A reload replaced the tree's nodes: the old pointer must not be followed.
    if (m_pTree && m_pTree->GetGeneration() != m_nGeneration)
        Bind(*m_pTree);
    return m_pNode;
}

void GetLocatorMatrix(c_LOCATOR& locator, c_MATRIX& out, float fAngle)
{
    const c_ANIMATION_NODE* pNode = locator.GetNode();
    if (!pNode) {
        out = MathTables().mIdentity;
        return;
    }
    GetRelativeNodeMatrix(*pNode, out);
    const c_ANIMATION_NODE* pBase = pNode->GetBarrelBase();
    // Without the barrel flag or a base node the plain node matrix is the result and fAngle has no
    // effect.
    if (!(pNode->GetFlags() & ANIM_NODE_BARREL) || !pBase)
        return;
    // Into the base's frame, turned about the base's pivot, and back.
    const c_VECTOR& p = pBase->GetRotPivot();
    c_MATRIX mBase, mBaseInverse, mToPivot, mTurn, mFromPivot;
    GetRelativeNodeMatrix(*pBase, mBase);
    // The inversion works in place, so mBase is copied first; the last product still needs it.
    mBaseInverse = mBase;
    InvertMatrix4x4(mBaseInverse);
    MatrixTranslation(mToPivot, -p.x, -p.y, -p.z);
    MatrixRotationY(mTurn, fAngle);
    MatrixTranslation(mFromPivot, p.x, p.y, p.z);
    // Applied left to right. At angle 0 the turn is the identity and the other four cancel out,
    // leaving the node's matrix apart from rounding.
    for (const c_MATRIX* pNext : {&mBaseInverse, &mToPivot, &mTurn, &mFromPivot, &mBase})
        MatrixProduct(out, out, *pNext);
}

void GetLocatorRestPosition(c_VECTOR& out, c_LOCATOR& locator)
{
    out = {0, 0, 0, 1};
    c_ANIMATION_NODE* pNode = locator.GetNode();
    if (!pNode)
        return;
    // Poses the whole tree at its start, and that pose remains afterwards; code that needs another
    // one must evaluate the tree again.
    EvaluateAnimationTree(pNode->GetTree(), 0.0f, 0);
    c_MATRIX m;
    GetLocatorMatrix(locator, m, 0.0f);
    const float p[4] = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
    float r[3] = {};
    for (int j = 0; j < 3; ++j) {
        // Row vector times matrix; with p[3] = 1 the matrix's translation row is added too.
        for (int k = 0; k < 4; ++k)
            r[j] += p[k] * EngineSettings().m_arrBaseOrientation[k][j];
    }
    out = {r[0], r[1], r[2], 1.0f};
}
