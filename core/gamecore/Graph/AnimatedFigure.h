#pragma once
// The demo's animated figure: the skinned humanoid of "Models/Humanoid", playing its moves one after the
// other by game turn (idle, walk, run, cast, hit, death, attack, then again), blending into each move over
// its first turns, with its head enlarged by a node adjustment, its jaw following a lip-sync track and a
// sword held at its "RightTool" locator. Its skin is posed on the processor and drawn through the material shaders like any model.
// Main thread only; made with the render device and dropped before it.
#include "3dengineex/Entity/Entity.h"
#include "enginecore/Misc/Math3D.h"

#include <memory>
#include <vector>

class CLipSyncObject;
class c_ANIMATION_TREE;
class c_DEFORMED_MESH;
class c_OBJECT;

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
    // The move and its frame at a game turn, and the move before it (-1 at the start).
    static void MoveAt(int nTurn, int& nMove, int& nFrame, int& nPrevious, int& nPreviousFrame);

private:
    c_OBJECT* m_pModel = nullptr;
    c_OBJECT* m_pSword = nullptr;
    std::vector<c_ANIMATION_TREE*> m_arrMoves;
    std::vector<std::unique_ptr<c_DEFORMED_MESH>> m_arrSkins;
    int m_nBoundMove = -1;
    std::unique_ptr<CLipSyncObject> m_pSpeech;
    c_MATRIX m_mSword{};
    bool m_bComplete = false;
};
