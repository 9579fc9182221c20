#pragma once
// The drawable ground of one level: a grid of width x height cells (4 x 4 altitude samples each, 10
// units apart) read from the level's own tables, which the terrain borrows and reads whenever its nodes
// are (re)built. It owns the cell records, the node hierarchy that turns the tables into vertices
// (TerrainNodes.h), the texture list and the stamp slots, and a lock shared with the render worker.
//
// Heights: a raw 16-bit sample s is ((s & 0x7FFF) - 4096) * 0.15625 engine units. Terrain-local
// position of sample (c, r) is (10 c, 10 r); world position adds the origin (x and y).
//
// Threads: the main thread makes, edits and destroys terrains (cell setters only flag nodes for
// rebuild); the render worker runs UpdateNodes and WorkerUpdate under the lock; the passes draw inside
// the frame commit. The level manager walks the process-wide list of live terrains.
#include "3dengineex/Level/DistantObjects.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Level/TerrainOverlay.h"
#include "enginecore/StdLib/StringA.h"
#include "platform/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class c_D3DTEXTURE;
class c_DISTANT_LAND;
class c_OBJECT;

// The per-cell record.
struct STerrainCell {
    uint16_t nWaterLevel = 0;  // raw altitude, at most 0x7FFF; 0 = no water
    uint32_t nWaterColor = 0;  // 0x00RRGGBB
    float fWaterValue = 0.0f;
    uint32_t nFogColor = 0;    // 0xFFRRGGBB, 0 = no fog
    float fFogBottom = 0.0f;
    float fFogTop = 0.0f;
};

// The level tables a terrain borrows. A null colour table reads white, null blend and texture-set
// tables read 0, null border tables fall back to the grid's last row and column.
struct STerrainTables {
    const uint16_t* pAltitudes = nullptr;    // 4W x 4H samples
    const uint32_t* pColors = nullptr;       // 4W x 4H (or nColorStride a row), low 24 bits RGB
    int nColorStride = 0;                    // 0: 4W
    const uint32_t* pBlend = nullptr;        // (4W + 4W/16) x (4H + 4H/16): a 17 x 17 block per big node
    const uint32_t* pTextureSets = nullptr;  // (W/4) x (H/4): four texture indices, byte 0 first
    const uint16_t* pBorderRow = nullptr;    // 4W + 1 samples of sample row 4H
    const uint16_t* pBorderColumn = nullptr; // 4H + 1 samples of sample column 4W
};

// Raw altitude to engine units.
inline float TerrainHeightOfSample(uint32_t nSample)
{
    return (float(int(nSample & 0x7FFF) - 4096)) * 0.15625f;
}

class c_LEVEL_TERRAIN {
public:
    // A terrain of nWidth x nHeight cells named szName (may be null) over the level's tables. pNames:
    // the texture names followed by the 16 stamp mesh names.
    c_LEVEL_TERRAIN(int nWidth, const char* szName, int nHeight, const CSStringA* pNames, int nNames,
                    const STerrainTables& tables, int bDistantLand);
    ~c_LEVEL_TERRAIN();
    c_LEVEL_TERRAIN(const c_LEVEL_TERRAIN&) = delete;
    c_LEVEL_TERRAIN& operator=(const c_LEVEL_TERRAIN&) = delete;

    // Takes another level's tables and names for a terrain of the same size; every cell is cleared.
    void ReuseForLevel(const STerrainTables& tables, const char* szName, const CSStringA* pNames, int nNames);
    // Lets go of the level's tables, name, cells and distant objects but keeps the ground built from the
    // tables, off the list of terrains (neither drawn nor updated), for a level that reads the same
    // tables to take back.
    void SetGroundAside();
    // Back on the list over tables equal to those the ground was built from: the built nodes stay, the
    // cells start cleared.
    void TakeGroundBack(const STerrainTables& tables, const char* szName);
    // World position of sample (0, 0).
    void SetOrigin(float x, float y);
    void WaitUntilReady() const;
    bool IsReady() const { return m_bReady.load() != 0; }

    // ---- queries ----
    uint16_t GetAltitudeSample(int nRow, int nCol) const;
    // Terrain-local x, y; bilinear height.
    float GetHeightBilinear(float x, float y) const;
    // Height of the sample at or below-left of a world point; bInside 0 and 0 outside the grid.
    float GetHeightAt(const c_VECTOR& vPoint, int& bInside) const;
    uint32_t GetSampleColor(int nCol, int nRow) const;
    // The colour of the sample (10 units square) at a world point; false outside the sample grid.
    bool GetSampleColorAt(const c_VECTOR& vPoint, uint32_t& nColor) const;
    // The blend word of sample (c, r) of the cell (nCol, nRow), the sample clamped into the grid.
    uint32_t GetBlendWord(int c, int r, int nCol, int nRow) const;
    uint32_t GetTextureSetWord(int nBigX, int nBigY) const;
    c_LEVEL_TERRAIN_NODE_SMALL* GetCellNode(int nCol, int nRow) const;
    const STerrainCell* GetCell(int nCol, int nRow) const;
    // {0, 0, 1 / (top - bottom), bottom} of the cell's fog at a world point; false outside the grid.
    bool GetLocalFogAt(const c_VECTOR& vPoint, c_VECTOR& vOut) const;
    // The water of the cell under the midpoint of a segment: its colour (w = 1) and (water height,
    // 1 / value); both left as they are for a dry cell. False when the midpoint lies off the cell grid.
    bool GetNodeValuesAt(const c_VECTOR arrSegment[2], c_VECTOR& vColour, c_VECTOR& vValues) const;
    // Nearest hit of a world ray with the ground, or -1.
    float IntersectRay(const SRay& ray, float fMaxDistance) const;
    // Nearest hit of a world ray with a water surface, or -1.
    float IntersectRayWater(const SRay& ray, float fMaxDistance) const;
    void InvalidateSampleRect(int x, int w, int y, int h);

    // ---- cell setters (a bad cell is reported and changes nothing) ----
    // nLevel raw altitude, nColour red in its lowest byte.
    void SetCellWater(int nCol, int nRow, uint16_t nLevel, uint32_t nColour, float fValue, int bLit,
                      const STerrainWaterKey& surface, const char* szName1, const char* szName2);
    void ClearCellWater(int nCol, int nRow);
    // fThickness and fBottom in raw altitude units, the thickness biased by 2048; -1: no fog.
    void SetCellFog(int nCol, int nRow, uint32_t nColour, float fThickness, int nValue, float fBottom);
    void SetCellGrass(int nCol, int nRow, const STerrainGrassKey* pDefinition);
    // Slot -1 clears the cell's 16 weights.
    void SetCellStamp(int nSlot, int nCol, int nRow, float fWeight);
    // The cell's 64 overlay mark squares (low word: rows 0..3); a cell outside the grid is reported and
    // nothing changes.
    bool SetNodeOverlayMark(int nCol, int nRow, uint32_t nLow, uint32_t nHigh);

    // ---- textures (TerrainTextures.cpp) ----
    c_D3DTEXTURE* GetTexture(int nIndex) const;
    c_D3DTEXTURE* GetTextureOrNull(int nIndex) const;
    // Replaces the names and reloads the textures.
    void XchTextureSet(const CSStringA* pNames, int nNames);
    // Loads the textures of the current names again (a device made after the terrain).
    void ReloadTextures();
    void SetStampMesh(int nSlot, const char* szName);
    void ClearStampMesh(int nSlot);
    // Writes the blend table as raw words into the debug folder; false when it cannot be written.
    bool DumpBlendMap(const char* szFolder) const;
    // ---- border texture (TerrainBorderTexture.cpp) ----
    // The baked water mask's host path: "DLandTextures/" + the name's file title + "_bdr.dds" in the
    // textures folder; empty before the data folder is known.
    std::string GetBorderTexturePath() const;
    // Takes the baked mask as m_pBorderTexture when its file exists (with the terrain's textures).
    void LoadBorderTexture();
    // A luminance mask of 2 x the samples, 255 over every water cell's 8 x 8 block, saved as the border
    // texture; false when nothing was written (no water, no device, or the file could not be written).
    bool BakeWaterMask() const;

    // The whole terrain from straight above, water blue and lava red over it, scaled into the texture
    // (A8R8G8B8 or X8R8G8B8) (TerrainToTexture.cpp). False (reported, unless the destination is missing)
    // when the picture could not be drawn or read back.
    bool RenderToTexture(c_D3DTEXTURE* pDestination);
    // The same picture in a square of the map render size, written as a BMP file at the host path; false
    // (reported) when it could not be drawn or written.
    bool SavePicture(const char* szPath);

    // ---- frame and device (TerrainFrame.cpp) ----
    // Rebuilds dirty large nodes and lets unused leases expire (render worker, under the lock).
    void UpdateNodes();
    // Hands the visible big nodes to the renderer (render worker, under the lock).
    void WorkerUpdate(int bWithWater);
    // Adds the stamp instances of the cells in reach of the frame camera to the stamp meshes (frame
    // commit, no lock: reads boxes and weights, writes only the meshes' instance lists).
    void FrameUpdate();
    // Drops textures, nodes and shared buffers (level manager shutdown); RestoreResources rebuilds them.
    void ReleaseResources();
    void RestoreResources();

    // ---- fields read by the nodes and passes ----
    CCriticalSection m_csLock;
    int m_bDistantLand = 0;
    int m_nVertexMode = 0;
    std::atomic<int> m_bReady{0};
    std::vector<c_LEVEL_TERRAIN_NODE_LARGE*> m_arrLargeNodes;
    std::vector<c_LEVEL_TERRAIN_NODE_SMALL*> m_arrCellNodes;
    std::vector<CSStringA> m_arrNames;
    CSStringA m_strName;
    int m_bStampsChanged = 1;
    int m_bHasLava = 0;
    std::vector<c_D3DTEXTURE*> m_arrTextures;
    c_D3DTEXTURE* m_pBorderTexture = nullptr;
    STerrainTables m_tables;
    int m_nSamplesX = 0, m_nSamplesY = 0;
    int m_nWidth = 0, m_nHeight = 0;
    STerrainCell* m_pCells = nullptr;
    int m_bCoarseEdges = 0;
    c_MATRIX m_mWorld{};
    // Distant land: the pieces in drawing order (the terrain's own level first when m_bDistantLand).
    std::vector<c_DISTANT_LAND*> m_arrDistantLand;
    // Last seen distant-land switch; a change rebuilds the own piece at the next node update.
    int m_bDistantLandState = 1;
    // Developer marks drawn over the terrain.
    STerrainOverlay m_overlay;
    // Billboards standing on the distant land.
    SDistantObjectList m_distantObjects;
    // The stamp slots: each a shared mesh of the mesh manager (null while empty, or while no mesh manager
    // runs: the names stay) and its name.
    c_OBJECT* m_apStampMeshes[16] = {};
    CSStringA m_astrStampNames[16];

private:
    bool CheckCell(int nCol, int nRow) const;
    // Puts the terrain back on the list of terrains when it was set aside.
    void JoinTerrainList();
    // Runs a neighbour update on the cell and its eight neighbours inside the grid.
    void UpdateNeighbourhood(int nCol, int nRow, void (c_LEVEL_TERRAIN_NODE_SMALL::*pfnUpdate)());
    void BuildNameLists(const CSStringA* pNames, int nNames);
    void LoadTextures();
    void ReleaseTextures();
    // Each stamp mesh loses the slot's use; the names stay.
    void ReleaseStampMeshes();
    void CreateNodes();
    void DeleteNodes();
    void ClearCells();
    // The shared buffers are held while the terrain has nodes.
    void HoldShared();
    void DropShared();
    bool m_bHoldsShared = false;
};

// The live terrains in creation order.
const std::vector<c_LEVEL_TERRAIN*>& GetLevelTerrainList();

// The ground the level camera can see: the x and y of its frustum box (engine units) widened on every
// side by the engine's visibility margin, as x0, y0, x1, y1; all zero, and false, without a level camera.
bool GetCameraGroundRect(int arrRect[4]);
