#pragma once
// Distant land: whole levels drawn beyond the detailed terrain as one coarse grid each (a vertex per
// terrain square corner, one pre-made texture "DLandTextures/<level title>.dds"). A level terrain owns
// an ordered list of pieces: with distant land on, the first is its own level; the level loading adds
// one per neighbouring level and removes them again.
//
// A piece keeps its whole grid in managed buffers (vertices and every quad) and rewrites only the index
// list of the 8 x 8 quad blocks in view, when the view-projection has moved.
//
// Threads: the texture is loaded by a mesh loader task (run inline when no loader thread runs); the
// piece's m_bReady word is the only hand-off, and builds and destruction wait for it. Builds and the
// visibility update run on the main thread or under the terrain's lock on the render worker; drawing
// runs inside the frame commit.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/StdLib/StringA.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CGfxBuffer;
class c_D3DTEXTURE;
class c_LEVEL_TERRAIN;
struct STerrainCell;

// One vertex: terrain-local position, the packed normal with the water index in the top byte, and the
// water colour with its opacity in the top byte.
struct SDistantLandVertex {
    float x, y, z;
    uint32_t nDiffuse;
    uint32_t nSpecular;
};
static_assert(sizeof(SDistantLandVertex) == 20);

constexpr int DISTANT_LAND_WATER_LEVELS = 16;
constexpr uint32_t DISTANT_LAND_FVF = 0x1C2; // XYZ | DIFFUSE | SPECULAR

// The level data a piece is built from; the tables are read only while the build runs.
struct SDistantLandData {
    const uint16_t* pAltitudes = nullptr;   // 4W x 4H raw samples
    const STerrainCell* pCells = nullptr;   // W x H cell records, or null: no water
    const uint16_t* pExtraRow = nullptr;    // 4W + 1 samples of sample row 4H, or null
    const uint16_t* pExtraColumn = nullptr; // 4H + 1 samples of sample column 4W, or null
    c_MATRIX mPlacement{};                  // translation: the level's origin in engine units
};

class c_DISTANT_LAND final : private c_ASYNCTASK_ITEM {
public:
    c_DISTANT_LAND();
    // Waits for a pending texture task, then releases every buffer and the texture.
    ~c_DISTANT_LAND();
    c_DISTANT_LAND(const c_DISTANT_LAND&) = delete;
    c_DISTANT_LAND& operator=(const c_DISTANT_LAND&) = delete;

    // (Re)builds the grid of nWidth x nHeight squares. With bKeep and an unchanged size the texture is
    // kept; otherwise it is loaded again. Returns once the texture task has run.
    void Build(const char* szName, int nWidth, int nHeight, int bKeep, const SDistantLandData& data);
    // "DLandTextures/" + the name's file title (after the last separator) + ".dds".
    CSStringA GetTextureName() const;
    // Writes the piece's texture as a DDS file under its name in the textures folder; false (reported
    // when the file could not be written) without a texture or data folder.
    bool SaveTexture() const;
    void SetMatrix(const c_MATRIX& mWorld);
    // Marks the piece as one of the level's own distant-land list (culled from 10 units on).
    void SetFullRange(int bFullRange);
    // Device loss and reset: only the dynamic index buffer lives in the default pool.
    void ReleaseDynamicIB();
    void CreateDynamicIB();
    // Once per frame: rebuilds the visible quad list when the view-projection moved.
    void UpdateVisibility();
    void DrawVisible();
    void DrawFull();
    void DrawWater(int nWaterOffsetParameter);
    bool IsReady() const { return m_bReady.load() != 0; }
    void WaitUntilReady() const;
    // Height of water level index i (entry 0 is the dry level 0).
    float GetWaterHeight(int i) const;

    c_MATRIX m_mLastViewProj{};
    c_VECTOR m_vBoxMin{}, m_vBoxMax{};
    int m_nWidth = 0, m_nHeight = 0;
    int m_nSamplesX = 0, m_nSamplesY = 0;
    c_MATRIX m_mWorld{};
    int m_nVertices = 0;
    int m_nVisibleQuads = 0;
    CGfxBuffer* m_pDynamicIB = nullptr;
    CGfxBuffer* m_pStaticIB = nullptr;
    CGfxBuffer* m_pVB = nullptr;
    c_D3DTEXTURE* m_pTexture = nullptr;
    int m_bWaterVisible = 0;
    uint16_t m_aWaterLevels[DISTANT_LAND_WATER_LEVELS] = {};
    // Bit (row x width + column): that cell's vertex took a water level; empty when none did.
    std::vector<uint32_t> m_bitsWaterQuads;
    int m_nQuads = 0;
    int m_bFullRange = 0;
    std::vector<uint8_t> m_arrIndexScratch;
    // 1 while no texture task is pending (a piece never built waits for nothing).
    std::atomic<int> m_bReady{1};
    CSStringA m_strName;

private:
    // c_ASYNCTASK_ITEM: the texture load.
    void Run() override;
    const char* GetName() const override { return m_strName.GetText(); }
    int IsUrgent() const override { return 0; }
    int GetPriority() const override { return 0; }

    bool Uses32BitIndices() const { return m_nVertices >= 65536; }
    int BytesPerQuad() const { return Uses32BitIndices() ? 24 : 12; }
    void QueueTextureLoad();
    void ReleaseBuffers();
    bool CreateIndexBuffers();
    bool FillVertices(const SDistantLandData& data);
    // The raw sample at (row i, column j) by the border rules of the level data.
    uint16_t Sample(const SDistantLandData& data, int i, int j) const;
    // The water of vertex (c, r): its level index (0 none), colour and opacity into the vertex.
    void ApplyWater(const STerrainCell* pCells, int c, int r, SDistantLandVertex& vertex);
    // Appends quad (c, r)'s six indices to the scratch at quad slot nSlot.
    void WriteQuad(int c, int r, int nSlot);
    void CopyScratch(CGfxBuffer* pBuffer, int nQuads, uint32_t nFlags);
    void DrawWith(CGfxBuffer* pIndices, int nQuads) const;
};

// ---- a terrain's piece list ----
int AddDistantLandObject(c_LEVEL_TERRAIN& terrain, const char* szName, int nWidth, int nHeight,
                         const SDistantLandData& data);
void CreateOwnDistantLand(c_LEVEL_TERRAIN& terrain);
void RebuildOwnDistantLand(c_LEVEL_TERRAIN& terrain, int bKeep);
void SetDistantLandObjectMatrix(const c_MATRIX& mMatrix, c_LEVEL_TERRAIN& terrain, int nIndex);
void RemoveDistantLandObject(int nIndex, c_LEVEL_TERRAIN& terrain);
c_DISTANT_LAND* GetDistantLandObject(const c_LEVEL_TERRAIN& terrain, int nIndex);
void DestroyDistantLands(c_LEVEL_TERRAIN& terrain);
void DistantLandOnLostDevice(c_LEVEL_TERRAIN& terrain);
void DistantLandOnResetDevice(c_LEVEL_TERRAIN& terrain);
bool HasVisibleDistantWater(const c_LEVEL_TERRAIN& terrain);
// SaveTexture for every piece, in list order; the number of textures written.
int SaveDistantLandTextures(const c_LEVEL_TERRAIN& terrain);
// Height of the first visible water of the pieces, or -1.
float GetDistantWaterHeight(const c_LEVEL_TERRAIN& terrain);
