#pragma once
// The horizon: what lies beyond the playable level: low-detail copies of surrounding land with water
// and forest billboards (clusters), single objects placed by matrix, and a pentagram of textured bands
// through five points. One horizon exists, owned by the level manager. The game loads a level's horizon
// file when the level is entered; developers build clusters from the loaded terrain, place objects and
// save the file with the level console commands.
//
// The horizon file is a binary key file: the root holds the clusters (ChildCount, chunks 0..n-1); chunk
// -247 the objects (ChildCount, ParentID = next id, one chunk each with SelfID, SelfMatrix, Name) and
// the pentagram points (FrameData, 80 bytes). Files that keep FrameData at the root read as well.
//
// Threads: main thread; drawing inside the frame commit.
#include "3dengineex/Level/HorizonCluster.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGfxBuffer;
class c_D3DTEXTURE;
class c_LEVEL_TERRAIN;
class c_HORIZON_OBJECT;
struct SEffectHolder;

constexpr int HORIZON_OBJECTS_CHUNK = -247;
constexpr uint32_t HORIZON_NO_OBJECT = 0xFFFFFFFF;

struct SHorizonObject {
    int32_t nId = 0;
    c_MATRIX mWorld{};
    CSStringA strName;
    c_HORIZON_OBJECT* pObject = nullptr;  // one reference, shared by name through the mesh manager
};

class c_LEVEL_HORIZON {
public:
    c_LEVEL_HORIZON();
    ~c_LEVEL_HORIZON();
    c_LEVEL_HORIZON(const c_LEVEL_HORIZON&) = delete;
    c_LEVEL_HORIZON& operator=(const c_LEVEL_HORIZON&) = delete;

    // Loads "horizon.efx" and the three textures once a device and data folder exist (later calls do
    // nothing).
    void LoadResources();
    // The effect and its handles again, once the resources are loaded (effect reload).
    void ReloadEffect();
    void OnLostDevice();
    void OnResetDevice();

    // ---- content ----
    void Clear();
    // False when the file cannot be opened (reported).
    bool Load(const char* szPath);
    bool Save(const char* szPath) const;
    void AddCluster(const c_LEVEL_TERRAIN& terrain, int X, int Y, int Z, int bWaterOnly);
    // Adds an object of the mesh manager at a matrix; its id, or HORIZON_NO_OBJECT when it cannot load.
    uint32_t AddObject(const c_MATRIX& mWorld, const char* szName);
    // Removes the first object with the id; false when there is none.
    bool RemoveObjectById(int32_t nId);
    void RemoveAllObjects();
    void SetPentagram(const c_VECTOR arrPoints[5]);
    void SetFade(float fFade) { m_fFade = fFade; }
    // Reads chunks 0..15 of "horizon_forest_config.cfg" in the levels folder; a missing chunk keeps its
    // slot's defaults.
    void LoadForestConfig();
    const SHorizonTreeKind& GetTreeKind(int nKind) const;
    // The first land cluster whose cell rectangle holds (x, y), or null.
    c_LEVEL_HORIZON_CLUSTER* FindClusterAt(int x, int y) const;

    // ---- drawing (X, Y in cells, Z in engine units) ----
    void Render(int X, int Y, int Z);
    void RenderPentagram(int X, int Y, int Z);
    bool HasContent() const { return !m_arrClusters.empty() || !m_arrObjects.empty(); }
    // Indices written into the billboard index buffer by the last rebuild.
    int GetBillboardIndexCount() const { return m_nBillboardIndices; }
    int GetPentagramVertexCount() const { return int(m_arrPentagram.size() / 5); }

    std::vector<std::unique_ptr<c_LEVEL_HORIZON_CLUSTER>> m_arrClusters;
    std::vector<SHorizonObject> m_arrObjects;
    int32_t m_nNextId = 1;
    SHorizonTreeKind m_arrTreeKinds[HORIZON_TREE_KINDS];
    c_VECTOR m_arrPentagramPoints[5] = {};
    float m_fFade = 0.0f;

private:
    void LoadHorizonEffect();
    void InvalidateCaches();
    void ReleaseBillboardBuffers();
    void CreateBillboardBuffers();
    void ReleaseObjects();
    void ReadObjects(c_PARSER& parser);
    void BuildPentagram();
    void SetFrameConstants(const c_MATRIX& mViewProj, const c_VECTOR& vFog);
    void DrawClusters(const c_MATRIX& mViewProj, int X, int Y, int Z, bool bRebuild);
    void DrawBillboards(int X, int Y, int Z);
    void DrawObjects(const c_MATRIX& mViewProj, int X, int Y, int Z);
    int Parameter(const char* szName) const;

    CGfxBuffer* m_pBillboardVB = nullptr;
    CGfxBuffer* m_pBillboardIB = nullptr;
    int m_nBillboardVBSize = 0, m_nBillboardIBSize = 0;
    int m_nBillboardIndices = 0;
    c_MATRIX m_mCachedViewProj{};
    c_VECTOR m_vCachedFog{};
    std::vector<float> m_arrPentagram;  // x, y, z, u, v
    SEffectHolder* m_pEffect = nullptr;
    bool m_bResourcesLoaded = false;
    c_D3DTEXTURE* m_pHorizonTexture = nullptr;
    c_D3DTEXTURE* m_pTreesTexture = nullptr;
    c_D3DTEXTURE* m_pPentaTexture = nullptr;
};

// The level manager's horizon, made with the level manager; null without one.
c_LEVEL_HORIZON* GetLevelHorizon();
void CreateLevelHorizon();
void DestroyLevelHorizon();
