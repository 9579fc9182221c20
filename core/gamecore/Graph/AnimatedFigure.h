#pragma once
// The demo's animated figure: the skinned humanoid of "Models/Humanoid", playing its moves one after the
// other by game turn (idle, walk, run, cast, hit, death, attack, then again), blending into each move over
// its first turns, with its head enlarged by a node adjustment, its jaw following a lip-sync track and a
// sword held at its "RightTool" locator, whose blade leaves a weapon trail while the attack move plays. Its skin is posed on the processor and drawn through the material shaders like any model.
// When it dies it goes rag doll for the length of its death move: its body falls by physics, pushed by the
// first line of the "Humanoid" force set, onto a floor of its own, and then plays on.
// Main thread only; made with the render device and dropped before it.
#include "3dengineex/Entity/Entity.h"
#include "enginecore/Misc/Math3D.h"

#include <memory>
#include <vector>

class CLipSyncObject;
class c_RAG_DOLL;
class c_ANIMATION_TREE;
class c_DEFORMED_MESH;
class c_OBJECT;
struct WeaponTrail;

// Turns a move blends in over.
constexpr int FIGURE_BLEND_TURNS = 6;

class CAnimatedFigure final : public c_ENTITY {
public:
    // Asks the mesh manager for the model, its moves and the sword; IsComplete tells whether all came.
    CAnimatedFigure();
    ~CAnimatedFigure() override;
    bool IsComplete() const { return m_bComplete; }

    // Poses the figure for the game turn at the world matrix.
    void Pose(int nTurn, const c_MATRIX& mWorld);
    // Queues the skin and the sword into their materials.
    void UpdateVisibility(int) override;

    // Moves started up to the last turn a figure was posed at.
    static int GetMovesStarted();
    // Rag dolls the figures have built.
    static int GetRagDollsBuilt();
    // The move and its frame at a game turn, and the move before it (-1 at the start).
    static void MoveAt(int nTurn, int& nMove, int& nFrame, int& nPrevious, int& nPreviousFrame);

private:
    // Builds, ages and ends the death move's rag doll; true while the doll poses the figure.
    bool StepRagDoll(int nTurn, int nMove, c_ANIMATION_TREE& tree);
    // Feeds the trail with the blade's hilt and tip where the sword now is.
    void SampleTrail();

    c_OBJECT* m_pModel = nullptr;
    c_OBJECT* m_pSword = nullptr;
    std::vector<c_ANIMATION_TREE*> m_arrMoves;
    std::vector<std::unique_ptr<c_DEFORMED_MESH>> m_arrSkins;
    int m_nBoundMove = -1;
    std::unique_ptr<CLipSyncObject> m_pSpeech;
    c_MATRIX m_mSword{};
    // The blade's trail, listed with the renderer's trails while the figure lives.
    WeaponTrail* m_pTrail = nullptr;
    bool m_bComplete = false;
    std::unique_ptr<c_RAG_DOLL> m_pRagDoll;
    // Turns the doll has lived (0: none) and the last turn it was stepped at.
    int m_nRagDollAge = 0;
    int m_nRagDollTurn = -1;
};
