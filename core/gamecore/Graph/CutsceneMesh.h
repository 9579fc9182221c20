#pragma once
// The models and particle effects of a cut-scene: each is made from a track event, placed in the world
// (or hung from a locator of the mesh before it), shown between two track ticks, animated from its
// animation start and, for an effect, stepped every tick until it ends. The cut-scene owns the array and
// its entities; main thread only.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/CameraTrackFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameMeshParams;
class CSStream;
class c_ENTITY;

struct SCutsceneEntityDeleter {
    void operator()(c_ENTITY* pEntity) const;
};

struct CCutsceneMesh {
    CSStringA m_strModelPath;
    std::unique_ptr<c_ENTITY, SCutsceneEntityDeleter> m_pEntity;
    const CGameMeshParams* m_pMeshParams = nullptr;
    int32_t m_bAttached = 0;
    // Attached to a parent that shows a particle effect: placed where that effect is.
    int32_t m_bFollowsParentEffect = 0;
    // 0..35, the parent's slot kind it hangs from; -1 none.
    int32_t m_nLocatorKind = -1;
    // Index of the parent in the cut-scene's mesh array; -1 none.
    int32_t m_nParent = -1;
    // An attached child shows a particle effect (saved, no other effect).
    int32_t m_bChildEffect = 0;
    // World position (world units) and direction steps (256 to a turn).
    int32_t m_nX = 0, m_nY = 0, m_nZ = 0;
    uint8_t m_anDirection[3] = {};
    int32_t m_nStart = 0;
    int32_t m_nAnimationStart = 0;
    // First tick no longer shown; 0x7FFFFFFF for open.
    int32_t m_nEnd = 0;
    int32_t m_nSpare = 0;
    int32_t m_nAnimationTime = 0;
};

// A mesh event's model path: a name starting with '\' without it, any other name under the folder.
CSStringA MakeCutsceneModelPath(const char* szName, const CSStringA& strFolder);
// Builds a mesh from an event, hanging from arrMeshes[nParent] when that is not -1, places it and
// appends it.
void AddCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, const CCutsceneMeshData& event,
                     const CSStringA& strFolder, int nParent);
// Shows, moves, animates or hides mesh i at track tick t.
void UpdateCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, int i, int t);
// True while the mesh is handed to the frame.
bool IsCutsceneMeshShown(const CCutsceneMesh& mesh);
// The levels are shown (the entity is made again from the model path and placed, unless it exists) or
// hidden (the entity and its links are dropped; the mesh's record stays). Parents come before their
// children in the array, so showing in order hangs every child on a parent that exists.
void ShowCutsceneMesh(std::vector<CCutsceneMesh>& arrMeshes, int i, bool bShow);

// The stored form of one mesh; restoring makes its entity again and places it (its parent, when it has
// one, must be restored before it). False on a damaged block.
void StoreCutsceneMesh(CSStream& stream, const CCutsceneMesh& mesh);
// bBuild: the mesh's entity is made and placed; otherwise the record is only read and checked.
bool RestoreCutsceneMesh(CSStream& stream, std::vector<CCutsceneMesh>& arrMeshes, bool bBuild = true);
