#include "gamecore/Graph/AnimatedFigure.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/DeformedMesh.h"
#include "3dengineex/MeshManager/Locator.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/WeaponTrail.h"
#include "3dengineex/lipsync/LipSyncObject.h"
#include "enginecore/Misc/Matrix.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* FIGURE_MODEL = "Humanoid\\Humanoid.vdf";
constexpr const char* FIGURE_SWORD = "Sword.vdf";
constexpr const char* FIGURE_HAND = "RightTool";
constexpr const char* FIGURE_SPEECH = "Greeting";
// The speech repeats every this many turns; a turn is a 30th of a second.
constexpr int SPEECH_TURNS = 105;
constexpr int MS_PER_TURN = 33;
// The moves in play order, each played for its turns (a cycle or more; death holds its last pose).
struct SMovePlay {
    const char* szFile;
    int nTurns;
    bool bHold;  // plays once and holds its last frame
};
// The blade of "Sword.vdf" along its y axis, from the guard to the tip (file units), and its trail's colour.
constexpr float BLADE_HILT = 0.38f, BLADE_TIP = 1.6f;
constexpr uint32_t TRAIL_COLOUR = 0xC8E0FF;
constexpr const char* ATTACK_MOVE = "Attack.ani";

constexpr SMovePlay MOVES[] = {{"Idle.ani", 20, false}, {"Walk.ani", 20, false}, {"Run.ani", 20, false},
                               {"Cast.ani", 20, false}, {"Hit.ani", 12, false},  {"Death.ani", 30, true},
                               {"Attack.ani", 40, false}};
constexpr int MOVE_COUNT = int(std::size(MOVES));

// The last game turn the figure was posed at (-1: never).
int s_nLastTurnPosed = -1;
int s_nRagDollsBuilt = 0;

// The figure's rag doll: its description below the physics folder and its force set. The doll lives in
// a world of its own: the model (y up) turned into physics space (z up), standing on a floor whose top
// is at height 0.
constexpr const char* FIGURE_RAG_DOLL = "RagDoll/Humanoid.ODE";
constexpr const char* FIGURE_FORCE_SET = "Humanoid";
constexpr int DEATH_MOVE = 5;
const c_MATRIX FIGURE_IN_PHYSICS = {{{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0.05f, 1}}};
const c_VECTOR FLOOR_SIZE = {40, 40, 2, 0};
const c_MATRIX FLOOR_PLACE = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 1}}};

// Queues the first line of the figure's force set at its minimums: no draw from the C generator, which
// the game's rules share.
void QueueFigureForces(c_RAG_DOLL& doll)
{
    const int nSet = FindRagDollForceSet(FIGURE_FORCE_SET);
    if (nSet < 0)
        return;
    constexpr int MINIMUMS = -1;
    for (const SRagDollForce& force : DrawForceSetForces(GetRagDollForceSets()[size_t(nSet)], 0, MINIMUMS, 0))
        RagDollAddForce(doll, force.strLocator.c_str(), force.vForce);
}

int CycleTurns()
{
    int nCycle = 0;
    for (const SMovePlay& move : MOVES)
        nCycle += move.nTurns;
    return nCycle;
}

// The locator of the tree's node whose plug name is szPlug, or null.
c_LOCATOR* FindPlugLocator(const c_ANIMATION_TREE& tree, const char* szPlug)
{
    for (int i = 0; i < tree.GetNodeCount(); ++i) {
        const c_ANIMATION_NODE* pNode = tree.GetNode(i);
        if (pNode->GetPlugName() == szPlug)
            return pNode->GetLocator();
    }
    return nullptr;
}

const c_MATRIX& BaseOrientation()
{
    return *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation);
}

}  // namespace

int CAnimatedFigure::GetMovesStarted()
{
    if (s_nLastTurnPosed < 0)
        return 0;
    // Counted from the turn, not from frames drawn, so runs that draw other frames agree.
    int nMove, nFrame, nPrevious, nPreviousFrame;
    MoveAt(s_nLastTurnPosed, nMove, nFrame, nPrevious, nPreviousFrame);
    return s_nLastTurnPosed / CycleTurns() * MOVE_COUNT + nMove + 1;
}

int CAnimatedFigure::GetRagDollsBuilt()
{
    return s_nRagDollsBuilt;
}

bool CAnimatedFigure::StepRagDoll(int nTurn, int nMove, c_ANIMATION_TREE& tree)
{
    if (nMove != DEATH_MOVE) {
        m_pRagDoll.reset();
        m_nRagDollAge = 0;
        return false;
    }
    if (!m_pRagDoll) {
        m_pRagDoll = std::make_unique<c_RAG_DOLL>(FIGURE_RAG_DOLL);
        if (!m_pRagDoll->GetWorld())
            return false;
        // Placed at the animated pose first, then free of it.
        EvaluateAnimationTree(tree, 0.0f, m_pRagDoll.get(), FIGURE_IN_PHYSICS, 1);
        m_pRagDoll->SetTeleport(0);
        RagDollAddStaticBox(*m_pRagDoll, FLOOR_SIZE, FLOOR_PLACE);
        QueueFigureForces(*m_pRagDoll);
        m_nRagDollAge = 1;
        m_nRagDollTurn = nTurn;
        ++s_nRagDollsBuilt;
    }
    if (!m_pRagDoll->GetWorld())
        return false;
    // The doll ages and its world steps once a game turn, so every run shows the same fall.
    if (nTurn != m_nRagDollTurn) {
        m_nRagDollTurn = nTurn;
        if (++m_nRagDollAge == RagDollSettings().nActivateAge)
            m_pRagDoll->SetPhysicsPhase(1);
        if (m_pRagDoll->IsInPhysicsPhase()) {
            CPhysicsLockScope lock(m_pRagDoll->GetWorld());
            m_pRagDoll->GetWorld()->Step();
        }
    }
    return true;
}

void CAnimatedFigure::MoveAt(int nTurn, int& nMove, int& nFrame, int& nPrevious, int& nPreviousFrame)
{
    const int nCycle = CycleTurns();
    int nLeft = nTurn < 0 ? 0 : nTurn % nCycle;
    const bool bFirstCycle = nTurn < nCycle;
    nMove = 0;
    while (nLeft >= MOVES[nMove].nTurns)
        nLeft -= MOVES[nMove++].nTurns;
    nFrame = nLeft;
    nPrevious = nMove > 0 ? nMove - 1 : (bFirstCycle ? -1 : MOVE_COUNT - 1);
    nPreviousFrame = nPrevious < 0 ? 0 : MOVES[nPrevious].bHold ? MOVES[nPrevious].nTurns - 1 : MOVES[nPrevious].nTurns + nLeft;
}

CAnimatedFigure::CAnimatedFigure() : c_ENTITY(ENTITY_MODEL)
{
    m_pModel = c_MESH_MANAGER::GetObject(FIGURE_MODEL);
    m_pSword = c_MESH_MANAGER::GetObject(FIGURE_SWORD);
    const std::string strFolder = "Humanoid\\";
    for (const SMovePlay& move : MOVES) {
        if (c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation((strFolder + move.szFile).c_str()))
            m_arrMoves.push_back(pTree);
    }
    auto* pGeometry = dynamic_cast<c_OBJECT_GEOMETRY*>(m_pModel);
    if (!pGeometry || int(m_arrMoves.size()) != MOVE_COUNT)
        return;
    pGeometry->WaitUntilLoaded();
    WaitAnimationReady(*m_arrMoves[0]);
    for (int i = 0; i < pGeometry->GetMeshCount(); ++i) {
        auto* pRaw = dynamic_cast<c_MESH_RAW*>(pGeometry->GetMesh(i));
        if (pRaw && pRaw->IsSkinned() && !pRaw->GetSkinVertices().empty())
            m_arrSkins.push_back(std::make_unique<c_DEFORMED_MESH>(*pRaw, *m_arrMoves[0]));
    }
    m_nBoundMove = 0;
    m_pSpeech = std::make_unique<CLipSyncObject>(FIGURE_SPEECH);
    m_bComplete = !m_arrSkins.empty();
    m_pTrail = CreateWeaponTrail();
}

void CAnimatedFigure::SampleTrail()
{
    // A file point goes through the base orientation, then the sword's placement (row vectors).
    c_MATRIX mBlade;
    MatrixProduct(mBlade, BaseOrientation(), m_mSword);
    const auto bladePoint = [&mBlade](float y) {
        const float* r1 = mBlade.m[1];
        const float* r3 = mBlade.m[3];
        return c_VECTOR{y * r1[0] + r3[0], y * r1[1] + r3[1], y * r1[2] + r3[2], TrailColourWord(TRAIL_COLOUR)};
    };
    const float* w = m_mWorld.m[3];
    AddWeaponTrailSample(m_pTrail, bladePoint(BLADE_HILT), bladePoint(BLADE_TIP), {w[0], w[1], w[2], w[3]});
}

CAnimatedFigure::~CAnimatedFigure()
{
    DestroyWeaponTrail(m_pTrail);
    delete m_pTrail;
    m_pRagDoll.reset();
    m_arrSkins.clear();
    for (c_ANIMATION_TREE* pTree : m_arrMoves)
        pTree->Release();
    for (c_OBJECT* pObject : {m_pModel, m_pSword}) {
        if (pObject) {
            pObject->WaitUntilLoaded();
            pObject->Release();
        }
    }
}

void CAnimatedFigure::Pose(int nTurn, const c_MATRIX& mWorld)
{
    if (!m_bComplete)
        return;
    int nMove, nFrame, nPrevious, nPreviousFrame;
    MoveAt(nTurn, nMove, nFrame, nPrevious, nPreviousFrame);
    s_nLastTurnPosed = std::max(nTurn, 0);
    c_ANIMATION_TREE& tree = *m_arrMoves[size_t(nMove)];
    if (m_nBoundMove != nMove) {
        for (auto& pSkin : m_arrSkins)
            pSkin->BindTree(tree);
        m_nBoundMove = nMove;
    }
    // The shared tree takes this figure's adjustment right before it is evaluated.
    SNodeAdjustment bigHead;
    bigHead.strNode = "Head";
    bigHead.values.vScale = {1.35f, 1.35f, 1.35f, 0.0f};
    // The speech goes by turn, not by the clock, so every run shows the same mouth.
    std::vector<SNodeAdjustment> arrAdjustments = m_pSpeech->UpdateAt(uint32_t(nTurn % SPEECH_TURNS * MS_PER_TURN));
    arrAdjustments.push_back(bigHead);
    std::vector<int> arrIndices;
    SetAnimationAdjusted(tree, 1);
    MapNodeAdjustments(tree, arrAdjustments, arrIndices);
    ApplyNodeAdjustments(tree, arrAdjustments, arrIndices);
    const float fBlend = float(nFrame) / float(FIGURE_BLEND_TURNS);
    if (StepRagDoll(nTurn, nMove, tree))
        EvaluateAnimationTree(tree, float(nFrame), m_pRagDoll.get(), FIGURE_IN_PHYSICS, 1);
    else if (nPrevious >= 0 && fBlend < 1.0f)
        EvaluateAnimationBlend(tree, float(nFrame), float(nPreviousFrame), 1.0f - fBlend, m_arrMoves[size_t(nPrevious)], 1);
    else
        EvaluateAnimationTree(tree, float(nFrame), 1);
    for (auto& pSkin : m_arrSkins)
        pSkin->Deform();
    m_mWorld = mWorld;

    // The sword follows the hand locator: locator space is the model file's, so the sword goes through
    // the locator, then the base orientation, then the figure's world matrix (the stamp applies the base
    // orientation first, which is its own inverse).
    c_MATRIX mLocator;
    if (c_LOCATOR* pHand = FindPlugLocator(tree, FIGURE_HAND))
        ::GetLocatorMatrix(*pHand, mLocator, 0.0f);
    else
        MatrixTranslation(mLocator, 0, 0, 0);
    c_MATRIX mStep;
    MatrixProduct(mStep, BaseOrientation(), mLocator);
    MatrixProduct(mStep, mStep, BaseOrientation());
    MatrixProduct(m_mSword, mStep, mWorld);
    if (m_pTrail && std::string(MOVES[nMove].szFile) == ATTACK_MOVE)
        SampleTrail();
}

void CAnimatedFigure::UpdateVisibility(int)
{
    if (!m_bComplete)
        return;
    for (auto& pSkin : m_arrSkins)
        pSkin->QueueDraw(m_mWorld);
    if (m_pSword)
        m_pSword->RenderStamp(m_mSword);
}
