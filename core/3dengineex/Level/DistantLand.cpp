/*
 * Builds and draws coarse pieces of land, each a grid of quads made from every fourth altitude
 * sample, with its own texture, water marks and buffers. Build queues the texture load when
 * needed, fills the vertices and the full index list, and returns only once the load has ended.
 * UpdateVisibility then packs the quads in view into the dynamic index buffer, which DrawVisible
 * and DrawWater use, while DrawFull draws every quad from the static one. The free functions at
 * the end manage the terrain's list, which owns its pieces through plain pointers.
 */
#include "3dengineex/Level/DistantLand.h"
#include "3dengineex/Level/AltitudeGrid.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr float BOX_RESET = 100000000.0f;
// Quads per side of a visibility block, and the block's half size in engine units.
constexpr int BLOCK_QUADS = 8;
// Eight quads of 40 units make a block 320 units wide. This value and the block centres in
// UpdateVisibility must change together with BLOCK_QUADS.
constexpr float BLOCK_HALF = 160.0f;
constexpr float VIEW_TOLERANCE = 0.0001f;

CGfxDevice* Device()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->GetDevice() : nullptr;
}

// Buffers are released with the state cache forgotten first, so no cached binding names a freed buffer.
void ReleaseDrawnBuffer(CGfxBuffer*& pBuffer)
{
    if (!pBuffer)
        return;
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->InvalidateStateCache(0);
    pBuffer->Release();
    // The null tells Build and CreateDynamicIB that the buffer has to be made again.
    pBuffer = nullptr;
}

bool IsOutOfMemory(GfxResult nResult)
{
    return nResult == GFX_E_OUTOFMEMORY || nResult == GFXERR_OUTOFVIDEOMEMORY;
}

CGfxBuffer* CreateIndexBuffer(uint32_t nBytes, uint32_t nUsage, uint32_t nFormat)
{
    CGfxDevice* pDevice = Device();
    CGfxBuffer* pBuffer = nullptr;
    const GfxResult nResult = pDevice ? pDevice->CreateIndexBuffer(nBytes, nUsage, nFormat, &pBuffer) : GFXERR_INVALIDCALL;
    if (nResult == GFX_OK && pBuffer)
        return pBuffer;
    if (IsOutOfMemory(nResult))
        REPORT_ERROR("Cannot create index buffer (out of memory) !");
    REPORT_ERROR(nullptr);
    return nullptr;
}

bool ViewMatches(const c_MATRIX& a, const c_MATRIX& b)
{
    // The tolerance is absolute and applies to every element, so a camera change smaller than it
    // keeps the old list of quads.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > VIEW_TOLERANCE)
                return false;
    return true;
}

c_MATRIX WithTerrainOrigin(const c_MATRIX& mMatrix, const c_LEVEL_TERRAIN& terrain)
{
    c_MATRIX m = mMatrix;
    // Only the terrain's translation is added; its other rows do not enter the result.
    for (int i = 0; i < 3; ++i)
        m.m[3][i] += terrain.m_mWorld.m[3][i];
    return m;
}

SDistantLandData OwnData(const c_LEVEL_TERRAIN& terrain)
{
    // The pointers are borrowed from the terrain. Build reads through them while it fills the
    // vertices and keeps only a copy of the placement.
    SDistantLandData data;
    data.pAltitudes = terrain.m_tables.pAltitudes;
    data.pCells = terrain.m_pCells;
    data.pExtraRow = terrain.m_tables.pBorderRow;
    data.pExtraColumn = terrain.m_tables.pBorderColumn;
    data.mPlacement = terrain.m_mWorld;
    return data;
}

} // namespace

c_DISTANT_LAND::c_DISTANT_LAND()
{
    // The box starts inside out, so the first vertex replaces both corners.
    m_vBoxMin = {BOX_RESET, BOX_RESET, BOX_RESET, 0.0f};
    m_vBoxMax = {-BOX_RESET, -BOX_RESET, -BOX_RESET, 0.0f};
    m_mWorld = IDENTITY_MATRIX;
}

c_DISTANT_LAND::~c_DISTANT_LAND()
{
    // A queued load holds a pointer to this object and writes m_pTexture, so it has to end before
    // anything is released.
    WaitUntilReady();
    ReleaseBuffers();
    if (m_pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(m_pTexture, 1);
    m_pTexture = nullptr;
}

void c_DISTANT_LAND::WaitUntilReady() const
{
    while (!IsReady()) {
        c_MESH_MANAGER::WaitForLoaderProgress();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CSStringA c_DISTANT_LAND::GetTextureName() const
{
    const char* szName = m_strName.GetText();
    // Keeps what follows the last slash of either kind: "levels/north" gives
    // "DLandTextures/north.dds".
    const char* szTitle = szName;
    for (const char* p = szName; *p; ++p) {
        if (*p == '/' || *p == '\\')
            szTitle = p + 1;
    }
    return CSStringA((std::string("DLandTextures/") + szTitle + ".dds").c_str());
}

void c_DISTANT_LAND::Run()
{
    c_D3DTEXTURE* pLoaded = nullptr;
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        pLoaded = pInterface->LoadTexture(GetTextureName().GetText(), 0, 0, 0, 1, 0, 0);
        if (m_pTexture)
            pInterface->ReleaseTexture(m_pTexture, 1);
    }
    m_pTexture = pLoaded;
    // Set last, because a waiting thread uses m_pTexture as soon as it sees the flag. It is set
    // whatever the load returned, so a failed load also ends the wait.
    m_bReady.store(1);
}

void c_DISTANT_LAND::QueueTextureLoad()
{
    // Must come before the queueing: the loader may finish Run before QueueTask returns, and
    // clearing the flag afterwards would leave waiters without an end.
    m_bReady.store(0);
    // Without a loader thread the load runs here, so the piece never waits for a task that is not queued.
    if (!c_MESH_MANAGER::QueueTask({MESH_TASK_DISTANT_LAND, static_cast<c_ASYNCTASK_ITEM*>(this)}))
        Run();
}

void c_DISTANT_LAND::ReleaseBuffers()
{
    ReleaseDrawnBuffer(m_pDynamicIB);
    ReleaseDrawnBuffer(m_pStaticIB);
    ReleaseDrawnBuffer(m_pVB);
    m_arrIndexScratch.clear();
}

bool c_DISTANT_LAND::CreateIndexBuffers()
{
    const uint32_t nBytes = uint32_t(m_nWidth) * uint32_t(m_nHeight) * uint32_t(BytesPerQuad());
    const uint32_t nFormat = Uses32BitIndices() ? GFXFMT_INDEX32 : GFXFMT_INDEX16;
    m_pDynamicIB = CreateIndexBuffer(nBytes, GFXUSAGE_DYNAMIC, nFormat);
    // Holds every quad of the piece, so any visible subset fits. ReleaseDynamicIB leaves it alone,
    // and a dynamic buffer made after a device reset is filled from it again.
    m_arrIndexScratch.assign(nBytes + 16, 0);
    m_pStaticIB = CreateIndexBuffer(nBytes, 0, nFormat);
    return true;
}

uint16_t c_DISTANT_LAND::Sample(const SDistantLandData& data, int i, int j) const
{
    // The indexes count altitude samples, not quads. Those outside the grid are clamped or served
    // by the extra runs, so FillVertices may ask for neighbours beyond the border.
    return SAltitudeGrid{data.pAltitudes, data.pExtraRow, data.pExtraColumn, m_nSamplesX, m_nSamplesY}.At(i, j);
}

float c_DISTANT_LAND::GetWaterHeight(int i) const
{
    return TerrainHeightOfSample(m_aWaterLevels[std::clamp(i, 0, DISTANT_LAND_WATER_LEVELS - 1)]);
}

void c_DISTANT_LAND::ApplyWater(const STerrainCell* pCells, int c, int r, SDistantLandVertex& vertex)
{
    // There is one more corner than cells each way, so the far border uses the last cell: with a
    // width of 8, corner 8 looks at cell 7.
    const int cc = std::min(c, m_nWidth - 1), cr = std::min(r, m_nHeight - 1);
    const auto cellAt = [&](int x, int y) -> const STerrainCell& { return pCells[int64_t(y) * m_nWidth + x]; };
    const STerrainCell* pCell = &cellAt(cc, cr);
    // A corner takes the water of the first wet cell around it: its own, left, above, above-left (the
    // border corners of a piece one cell wide or high have no such neighbours).
    if ((pCell->nWaterLevel & 0x7FFF) == 0 && cc >= 1)
        pCell = &cellAt(cc - 1, cr);
    if ((pCell->nWaterLevel & 0x7FFF) == 0 && cr >= 1)
        pCell = &cellAt(cc, cr - 1);
    if ((pCell->nWaterLevel & 0x7FFF) == 0 && cc >= 1 && cr >= 1)
        pCell = &cellAt(cc - 1, cr - 1);
    // Only the low 15 bits are the level; the top bit is masked off wherever wetness is decided.
    const uint16_t nLevel = pCell->nWaterLevel & 0x7FFF;
    if (nLevel == 0)
        return;
    // Slot 0 is left for dry corners. The search stops at the first empty slot or at one already
    // holding this level, so levels met as 5000, 5200, 5000 get slots 1, 2 and 1.
    int nIndex = 1;
    while (nIndex < DISTANT_LAND_WATER_LEVELS && m_aWaterLevels[nIndex] != 0 && m_aWaterLevels[nIndex] != nLevel)
        ++nIndex;
    if (nIndex == DISTANT_LAND_WATER_LEVELS) {
        REPORT_ERROR("Too many water levels on distant land !");
        return;
    }
    m_aWaterLevels[nIndex] = nLevel;
    // The slot number goes into the top byte, above the three packed normal bytes, and is combined
    // with them; the normal must therefore be written first.
    vertex.nDiffuse |= uint32_t(nIndex) << 24;
    // The mark goes to the corner's own quad even when a neighbour supplied the water. With a
    // width of 16, row 2 and column 3 give bit 35, which is bit 3 of word 1; UpdateVisibility
    // computes the same number.
    const int nBit = cr * m_nWidth + cc;
    m_bitsWaterQuads[size_t(nBit / 32)] |= 1u << (nBit % 32);
    vertex.nSpecular = pCell->nWaterColor & 0xFFFFFF;
    // Opacity grows with depth: water at height 12 over ground at 7 with a value of 10 gives 0.5,
    // stored as 127. A value near zero would break the division, so the top byte then stays 0.
    if (std::fabs(pCell->fWaterValue) > 0.0001f) {
        const float fOpacity = std::clamp((TerrainHeightOfSample(nLevel) - vertex.z) / pCell->fWaterValue, 0.0f, 1.0f);
        vertex.nSpecular |= uint32_t(fOpacity * 255.0f) << 24;
    }
}

bool c_DISTANT_LAND::FillVertices(const SDistantLandData& data)
{
    void* pData = nullptr;
    if (m_pVB->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
        REPORT_ERROR("Cannot lock vertex buffer !");
        return false;
    }
    auto* pVertices = static_cast<SDistantLandVertex*>(pData);
    // One bit per quad, rounded up to whole words: 100 quads take 4 words. ApplyWater indexes this
    // array, so it must be sized before the loop.
    if (data.pCells)
        m_bitsWaterQuads.assign(size_t(m_nWidth * m_nHeight + 31) / 32, 0u);
    const auto height = [&](int i, int j) { return TerrainHeightOfSample(Sample(data, i, j)); };
    const float k = TerrainSettings().DistantNormalScale;
    for (int r = 0; r <= m_nHeight; ++r) {
        for (int c = 0; c <= m_nWidth; ++c) {
            // A quad spans four samples and 40 units, so samples lie 10 units apart.
            const int i = 4 * r, j = 4 * c;
            SDistantLandVertex& v = pVertices[r * (m_nWidth + 1) + c];
            v.x = float(c) * 40.0f;
            v.y = float(r) * 40.0f;
            v.z = height(i, j);
            // Slopes are taken across one quad to either side. With 1 as the upward part, (F, G,
            // 1) is the normal before scaling to unit length; ground rising from 10 to 14 along x
            // gives F = -4k, leaning away from the climb.
            const float F = k * (height(i, j - 4) - height(i, j + 4));
            const float G = k * (height(i - 4, j) - height(i + 4, j));
            const float fLength = std::sqrt(F * F + G * G + 1.0f);
            v.nDiffuse = PackDirectionByte(F / fLength) << 16 | PackDirectionByte(G / fLength) << 8 |
                         PackDirectionByte(1.0f / fLength);
            v.nSpecular = 0;
            if (data.pCells)
                ApplyWater(data.pCells, c, r, v);
            // The bounds are in the piece's own space; the clip tests get the world matrix
            // separately, so moving the piece does not spoil them.
            m_vBoxMin = {std::min(m_vBoxMin.x, v.x), std::min(m_vBoxMin.y, v.y), std::min(m_vBoxMin.z, v.z), 0.0f};
            m_vBoxMax = {std::max(m_vBoxMax.x, v.x), std::max(m_vBoxMax.y, v.y), std::max(m_vBoxMax.z, v.z), 0.0f};
        }
    }
    m_pVB->Unlock();
    // An empty array stands for a piece without water and spares UpdateVisibility the bit tests.
    if (std::all_of(m_bitsWaterQuads.begin(), m_bitsWaterQuads.end(), [](uint32_t n) { return n == 0; }))
        m_bitsWaterQuads.clear();
    return true;
}

// nSlot is the position in the packed output, not the quad's number in the grid, so visible quads
// can be written without gaps.
void c_DISTANT_LAND::WriteQuad(int c, int r, int nSlot)
{
    // t is the quad's first corner and u the one in the next row. With a width of 8, column 2 of
    // row 1 has t = 11 and u = 20, giving the triangles 11, 12, 21 and 11, 21, 20.
    const uint32_t t = uint32_t(c + r * (m_nWidth + 1));
    const uint32_t u = t + uint32_t(m_nWidth) + 1;
    const uint32_t arrQuad[6] = {t, t + 1, u + 1, t, u + 1, u};
    uint8_t* pOut = m_arrIndexScratch.data() + size_t(nSlot) * size_t(BytesPerQuad());
    for (int n = 0; n < 6; ++n) {
        if (Uses32BitIndices()) {
            std::memcpy(pOut + 4 * n, &arrQuad[n], 4);
        } else {
            const uint16_t nIndex = uint16_t(arrQuad[n]);
            std::memcpy(pOut + 2 * n, &nIndex, 2);
        }
    }
}

void c_DISTANT_LAND::CopyScratch(CGfxBuffer* pBuffer, int nQuads, uint32_t nFlags)
{
    void* pData = nullptr;
    if (pBuffer->Lock(0, 0, &pData, nFlags) != GFX_OK || !pData) {
        REPORT_ERROR("Cannot lock index buffer !");
        return;
    }
    // The indices are prepared in ordinary memory, so the buffer stays locked for just this one
    // copy.
    std::memcpy(pData, m_arrIndexScratch.data(), size_t(nQuads) * size_t(BytesPerQuad()));
    pBuffer->Unlock();
}

// Rebuilds the piece in place from new data. bKeep asks to hold on to the loaded texture and is
// honoured only while the size stays the same; vertices, bounds and water marks are always made
// anew.
void c_DISTANT_LAND::Build(const char* szName, int nWidth, int nHeight, int bKeep, const SDistantLandData& data)
{
    // Run reads m_strName and replaces m_pTexture, possibly on another thread, so an earlier load
    // ends before the name changes.
    if (m_pTexture)
        WaitUntilReady();
    m_bWaterVisible = 0;
    m_strName = szName ? szName : "";
    const bool bSizeChanged = nWidth != m_nWidth || nHeight != m_nHeight;
    if (bSizeChanged || !bKeep) {
        bKeep = 0;
        // The name must be set by now, since Run derives the file name from it and may run at
        // once.
        QueueTextureLoad();
    }
    std::fill(std::begin(m_aWaterLevels), std::end(m_aWaterLevels), uint16_t(0));
    m_bitsWaterQuads.clear();
    // Forgets the view the quads were chosen for, so that the next UpdateVisibility chooses them
    // again.
    m_mLastViewProj = {};
    // Buffers are created below only where the pointer is null, so those of the old size have to
    // go first.
    if (bSizeChanged)
        ReleaseBuffers();
    m_nWidth = std::max(nWidth, 0);
    m_nHeight = std::max(nHeight, 0);
    m_mWorld = data.mPlacement;
    m_nSamplesX = 4 * m_nWidth;
    m_nSamplesY = 4 * m_nHeight;
    // Each side has one more corner than quads: 8 by 8 quads need 81 vertices.
    m_nVertices = (m_nWidth + 1) * (m_nHeight + 1);
    m_nVisibleQuads = 0;
    m_vBoxMin = {BOX_RESET, BOX_RESET, BOX_RESET, 0.0f};
    m_vBoxMax = {-BOX_RESET, -BOX_RESET, -BOX_RESET, 0.0f};

    const bool bIndexBuffersMade = !m_pDynamicIB && CreateIndexBuffers();
    if (!m_pVB) {
        CGfxDevice* pDevice = Device();
        const uint32_t nBytes = uint32_t(m_nVertices) * sizeof(SDistantLandVertex);
        const GfxResult nResult =
            pDevice ? pDevice->CreateVertexBuffer(nBytes, 0, DISTANT_LAND_FVF, &m_pVB) : GFXERR_INVALIDCALL;
        if (nResult != GFX_OK || !m_pVB) {
            if (IsOutOfMemory(nResult))
                REPORT_ERROR("Cannot create vertex buffer (out of memory) !");
            REPORT_ERROR("Cannot create vertex buffer with specified size (%i) !", int(nBytes));
            m_pVB = nullptr;
            // The failing exits wait as well, so the caller does not get back a piece whose load
            // is still running.
            WaitUntilReady();
            return;
        }
    }
    if (!FillVertices(data)) {
        WaitUntilReady();
        return;
    }
    // The full list depends on the grid size alone, so it is written once after the buffers are
    // made and reused by later builds of the same size.
    if (!bKeep && bIndexBuffersMade && m_pStaticIB) {
        int nSlot = 0;
        for (int r = 0; r < m_nHeight; ++r)
            for (int c = 0; c < m_nWidth; ++c)
                WriteQuad(c, r, nSlot++);
        m_nQuads = m_nWidth * m_nHeight;
        CopyScratch(m_pStaticIB, m_nQuads, 0);
    }
    while (!IsReady()) {
        PrintEngineMessage("THWaited til ready [%s]", GetTextureName().GetText());
        c_MESH_MANAGER::WaitForLoaderProgress();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool c_DISTANT_LAND::SaveTexture() const
{
    const char* szRoot = GetEngineDataRoot();
    CGfxTexture* pTexture = m_pTexture ? m_pTexture->m_pTexture : nullptr;
    // A missing texture, surface or data root gives false without a report; only a failed write is
    // reported.
    if (!pTexture || !pTexture->Level(0) || !szRoot || !*szRoot)
        return false;
    const CSStringA strPath = ToHostPath((std::string(szRoot) + "/textures/" + GetTextureName().GetText()).c_str());
    if (SaveSurfaceToFile(strPath.GetText(), IMAGE_FILE_DDS, *pTexture->Level(0)))
        return true;
    REPORT_ERROR("Cannot save distant land texture [%s] !", strPath.GetText());
    return false;
}

void c_DISTANT_LAND::SetMatrix(const c_MATRIX& mWorld)
{
    m_mWorld = mWorld;
    // Blocks are culled at their world position, so a moved piece needs a new list even when the
    // camera stands still.
    m_mLastViewProj = {};
}

void c_DISTANT_LAND::SetFullRange(int bFullRange)
{
    // Switching on drops the remembered view to force a new list. Switching off leaves it to the
    // matrix comparison to notice the other projection.
    if (bFullRange && !m_bFullRange)
        m_mLastViewProj = IDENTITY_MATRIX;
    m_bFullRange = bFullRange ? 1 : 0;
}

void c_DISTANT_LAND::ReleaseDynamicIB()
{
    // Only the dynamic buffer goes; the vertices and the static indices stay. With the count at 0,
    // DrawVisible and DrawWater do nothing until a new list is made.
    ReleaseDrawnBuffer(m_pDynamicIB);
    m_nVisibleQuads = 0;
    m_mLastViewProj = {};
}

void c_DISTANT_LAND::CreateDynamicIB()
{
    if (!m_pDynamicIB && m_nWidth > 0 && m_nHeight > 0)
        m_pDynamicIB = CreateIndexBuffer(uint32_t(m_nWidth * m_nHeight * BytesPerQuad()), GFXUSAGE_DYNAMIC,
                                         Uses32BitIndices() ? GFXFMT_INDEX32 : GFXFMT_INDEX16);
    // The new buffer has no contents yet, so nothing may be drawn from it before UpdateVisibility
    // has filled it.
    m_nVisibleQuads = 0;
    m_mLastViewProj = {};
}

void c_DISTANT_LAND::UpdateVisibility()
{
    if (!m_pDynamicIB || !m_pVB)
        return;
    c_RENDERER* pRenderer = GetRenderer();
    if (pRenderer && pRenderer->m_bInterior) {
        // Replaces the remembered outdoor view, so the list is built again after leaving the
        // interior even if the camera has not moved.
        m_mLastViewProj = IDENTITY_MATRIX;
        m_nVisibleQuads = 0;
        m_bWaterVisible = 0;
        return;
    }
    if (!pRenderer)
        return;
    c_MATRIX mViewProj;
    MatrixMultiply(mViewProj, pRenderer->GetDistantLandProjection(m_bFullRange), pRenderer->GetViewMatrix());
    if (ViewMatches(mViewProj, m_mLastViewProj))
        return;
    // Remembered before the box test, so a piece out of view is not tested again until the view or
    // its placement changes.
    m_mLastViewProj = mViewProj;
    m_nVisibleQuads = 0;
    m_bWaterVisible = 0;
    if (!ClipTestBoxExpanded(m_mWorld, mViewProj, {m_vBoxMin, m_vBoxMax}, 0.0f))
        return;
    // Rounded up, so a partial block counts: 20 quads make 3 blocks, and the loops below cut the
    // last one to 4 quads.
    const int nBlocksX = (m_nWidth + BLOCK_QUADS - 1) / BLOCK_QUADS;
    const int nBlocksY = (m_nHeight + BLOCK_QUADS - 1) / BLOCK_QUADS;
    for (int by = 0; by < nBlocksY; ++by) {
        for (int bx = 0; bx < nBlocksX; ++bx) {
            // Block 0 is centred at 160 and block 1 at 480, relative to the placement's
            // translation, the only part of the matrix used here.
            const float cx = (16.0f + 32.0f * float(bx)) * 10.0f + m_mWorld.m[3][0];
            const float cy = (16.0f + 32.0f * float(by)) * 10.0f + m_mWorld.m[3][1];
            // The fixed height range makes this a test of the block's place on the ground; actual
            // heights enter only through the box of the whole piece above.
            const SBoundingBox box{{cx - BLOCK_HALF, cy - BLOCK_HALF, -10000.0f, 0.0f},
                                   {cx + BLOCK_HALF, cy + BLOCK_HALF, 10000.0f, 0.0f}};
            if (!ClipTestBox(box, mViewProj))
                continue;
            for (int r = BLOCK_QUADS * by; r < std::min(BLOCK_QUADS * by + BLOCK_QUADS, m_nHeight); ++r) {
                for (int c = BLOCK_QUADS * bx; c < std::min(BLOCK_QUADS * bx + BLOCK_QUADS, m_nWidth); ++c) {
                    const int nBit = r * m_nWidth + c;
                    // One wet quad in view is enough, so the bits are no longer looked at once the
                    // flag is set.
                    if (!m_bitsWaterQuads.empty() && !m_bWaterVisible &&
                        (m_bitsWaterQuads[size_t(nBit / 32)] >> (nBit % 32) & 1u))
                        m_bWaterVisible = 1;
                    WriteQuad(c, r, m_nVisibleQuads++);
                }
            }
        }
    }
    // Discarding the old contents lets the driver hand out fresh memory while earlier draws may
    // still read the old; this works because the whole visible list is written again.
    if (m_nVisibleQuads > 0)
        CopyScratch(m_pDynamicIB, m_nVisibleQuads, GFXLOCK_DISCARD);
}

void c_DISTANT_LAND::DrawWith(CGfxBuffer* pIndices, int nQuads) const
{
    // Callers have already checked the interface, the vertex buffer and the indices. Each quad
    // counts as two triangles.
    c_D3DINTERFACE& device = *GetD3DInterface();
    device.SetFVF(DISTANT_LAND_FVF);
    device.SetStreamSource(0, m_pVB, 0, sizeof(SDistantLandVertex));
    device.SetIndices(pIndices);
    device.DrawIndexedPrimitive(0, uint32_t(m_nVertices), uint32_t(2 * nQuads));
}

void c_DISTANT_LAND::DrawVisible()
{
    if (m_pDynamicIB && m_pVB && m_nVisibleQuads > 0 && GetD3DInterface())
        DrawWith(m_pDynamicIB, m_nVisibleQuads);
}

void c_DISTANT_LAND::DrawFull()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!m_pStaticIB || !m_pVB || m_nQuads <= 0 || !pRenderer || !GetD3DInterface())
        return;
    // Tests the piece as a whole against the renderer's main view, independent of the list and the
    // remembered view of UpdateVisibility.
    if (ClipTestBoxExpanded(m_mWorld, pRenderer->GetViewProjectionMatrix(), {m_vBoxMin, m_vBoxMax}, 0.0f))
        DrawWith(m_pStaticIB, m_nQuads);
}

void c_DISTANT_LAND::DrawWater(int nWaterOffsetParameter)
{
    if (!m_pDynamicIB || !m_pVB || m_nVisibleQuads <= 0 || !m_bWaterVisible || !GetD3DInterface())
        return;
    SEffectHolder* pEffect = GetTerrainRenderState().pEffect;
    // The table is indexed by the slot number that ApplyWater put into the top byte of the diffuse
    // colour.
    float arrHeights[DISTANT_LAND_WATER_LEVELS];
    for (int i = 0; i < DISTANT_LAND_WATER_LEVELS; ++i)
        arrHeights[i] = GetWaterHeight(i);
    EffectSetVector(pEffect, nWaterOffsetParameter, arrHeights, DISTANT_LAND_WATER_LEVELS);
    // A parameter changed inside an open effect pass reaches the device only through this call;
    // without it the draw would use the old heights.
    if (pEffect && pEffect->m_pEffect)
        pEffect->m_pEffect->CommitChanges();
    // All visible quads are sent, wet or not; dry corners carry slot number 0.
    DrawWith(m_pDynamicIB, m_nVisibleQuads);
}

// ---- the terrain's list ----

int AddDistantLandObject(c_LEVEL_TERRAIN& terrain, const char* szName, int nWidth, int nHeight,
                         const SDistantLandData& data)
{
    SDistantLandData placed = data;
    placed.mPlacement = WithTerrainOrigin(data.mPlacement, terrain);
    auto* pPiece = new c_DISTANT_LAND();
    pPiece->Build(szName, nWidth, nHeight, 0, placed);
    terrain.m_arrDistantLand.push_back(pPiece);
    // The index is a position in the list, so removing an earlier piece moves it down by one.
    return int(terrain.m_arrDistantLand.size()) - 1;
}

void CreateOwnDistantLand(c_LEVEL_TERRAIN& terrain)
{
    if (!terrain.m_bDistantLand)
        return;
    // Refusing a list that already has pieces guarantees that the terrain's own piece gets index
    // 0.
    if (!terrain.m_arrDistantLand.empty()) {
        REPORT_ERROR(nullptr);
        return;
    }
    auto* pPiece = new c_DISTANT_LAND();
    pPiece->Build(terrain.m_strName.GetText(), terrain.m_nWidth, terrain.m_nHeight, 0, OwnData(terrain));
    terrain.m_arrDistantLand.push_back(pPiece);
}

void RebuildOwnDistantLand(c_LEVEL_TERRAIN& terrain, int bKeep)
{
    if (!terrain.m_bDistantLand || terrain.m_arrDistantLand.empty())
        return;
    // Relies on index 0 still being the terrain's own piece, so that one must not be removed while
    // others remain.
    terrain.m_arrDistantLand[0]->Build(terrain.m_strName.GetText(), terrain.m_nWidth, terrain.m_nHeight, bKeep,
                                       OwnData(terrain));
}

void SetDistantLandObjectMatrix(const c_MATRIX& mMatrix, c_LEVEL_TERRAIN& terrain, int nIndex)
{
    if (nIndex < 0 || nIndex >= int(terrain.m_arrDistantLand.size())) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The same shift as in AddDistantLandObject, so both take matrices relative to the terrain's
    // origin.
    terrain.m_arrDistantLand[size_t(nIndex)]->SetMatrix(WithTerrainOrigin(mMatrix, terrain));
}

void RemoveDistantLandObject(int nIndex, c_LEVEL_TERRAIN& terrain)
{
    if (nIndex < 0 || nIndex >= int(terrain.m_arrDistantLand.size())) {
        REPORT_ERROR(nullptr);
        return;
    }
    // The destructor waits for a pending texture load, so this call may block for a while.
    delete terrain.m_arrDistantLand[size_t(nIndex)];
    terrain.m_arrDistantLand.erase(terrain.m_arrDistantLand.begin() + nIndex);
}

c_DISTANT_LAND* GetDistantLandObject(const c_LEVEL_TERRAIN& terrain, int nIndex)
{
    if (nIndex < 0 || nIndex >= int(terrain.m_arrDistantLand.size())) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    return terrain.m_arrDistantLand[size_t(nIndex)];
}

void DestroyDistantLands(c_LEVEL_TERRAIN& terrain)
{
    for (c_DISTANT_LAND* pPiece : terrain.m_arrDistantLand)
        delete pPiece;
    terrain.m_arrDistantLand.clear();
}

void DistantLandOnLostDevice(c_LEVEL_TERRAIN& terrain)
{
    for (c_DISTANT_LAND* pPiece : terrain.m_arrDistantLand)
        pPiece->ReleaseDynamicIB();
}

void DistantLandOnResetDevice(c_LEVEL_TERRAIN& terrain)
{
    for (c_DISTANT_LAND* pPiece : terrain.m_arrDistantLand)
        pPiece->CreateDynamicIB();
}

bool HasVisibleDistantWater(const c_LEVEL_TERRAIN& terrain)
{
    return std::any_of(terrain.m_arrDistantLand.begin(), terrain.m_arrDistantLand.end(),
                       [](const c_DISTANT_LAND* pPiece) { return pPiece->m_bWaterVisible != 0; });
}

float GetDistantWaterHeight(const c_LEVEL_TERRAIN& terrain)
{
    for (const c_DISTANT_LAND* pPiece : terrain.m_arrDistantLand) {
        // The first piece with water in view answers for all, with its slot 1, the first level met
        // while it was built. -1 means that no water is in view.
        if (pPiece->m_bWaterVisible)
            return pPiece->GetWaterHeight(1);
    }
    return -1.0f;
}

int SaveDistantLandTextures(const c_LEVEL_TERRAIN& terrain)
{
    int nSaved = 0;
    // A failed piece does not stop the others, so a result below the number of pieces shows that
    // some were not written.
    for (const c_DISTANT_LAND* pPiece : terrain.m_arrDistantLand)
        nSaved += pPiece->SaveTexture() ? 1 : 0;
    return nSaved;
}
