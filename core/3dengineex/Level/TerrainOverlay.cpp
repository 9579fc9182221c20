/*
 * Draws editing and debug marks over a level terrain: selected cells and quads, mark squares,
 * tinted cells and line work, using one effect that is loaded on first need. RenderTerrainOverlay
 * gathers the visible nodes and cells into scratch lists, runs the effect techniques over them in
 * a fixed order, then rebuilds the line list and draws it last. Everything passes through one
 * static module object, so the lists hold the data of the terrain drawn last and nothing here may
 * run on two threads at once. The draw steps rely on their caller having checked the renderer and
 * the device and having loaded the effect.
 */
#include "3dengineex/Level/TerrainOverlay.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "3dengineex/Level/TerrainNodes.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "platform/gfx/GfxEffect.h"

namespace {

// Colours are packed as 0xAARRGGBB, the layout a DIFFUSE vertex colour has.
constexpr uint32_t OVERLAY_RED = 0xFFFF0000, OVERLAY_YELLOW = 0xFFFFFF00, OVERLAY_WHITE = 0xFFFFFFFF,
                   OVERLAY_BLUE = 0xFF0000FF;
constexpr uint32_t LINE_FVF = 0x42;  // XYZ | DIFFUSE
// The whole altitude range (raw 0 to 0xFFFF) that a run's culling box spans in z.
constexpr float LOWEST = -640.0f, HIGHEST = 9599.84375f;

constexpr uint32_t POSITION_FVF = 0x2;   // XYZ
constexpr uint32_t PM_FVF = 0x4002;      // XYZW

// All state of the overlay. The integers from nSelection to nPMRestore are technique handles and
// the rest are parameter handles. They belong to the loaded effect, so they have to be fetched
// again whenever pEffect changes. A technique handle of 0 means there is none, and RunTechnique
// then draws nothing.
struct SOverlayModule {
    SEffectHolder* pEffect = nullptr;
    // Remembers that a load was attempted, whatever came of it, so a failed load is not repeated
    // on every draw.
    bool bLoadTried = false;
    int nSelection = 0, nSelectionRestore = 0, nTinySelection = 0, nTinySelectionRestore = 0;
    int nLines = 0, nLinesRestore = 0, nTinyGP = 0, nGP = 0, nGPRestore = 0, nPM = 0, nPMRestore = 0;
    int nWVP = 0, nOffset = 0, nAlpha = 0, nCamera = 0, nGPColor = 0, nSelectionTexture = 0;
    std::vector<SOverlayLineVertex> arrLines;
    // Rebuilt by every terrain's draw: its visible big nodes, its visible cells with a selection group,
    // with selected quads and with marks, and the scratch geometry of the quads and the marks.
    std::vector<const c_LEVEL_TERRAIN_NODE_BIG*> arrVisibleBig;
    // These lists point into the terrain's own node arrays and own nothing. They are valid for the
    // draw that filled them and must not be read after the terrain's nodes change.
    std::vector<const c_LEVEL_TERRAIN_NODE_SMALL*> arrSelectedCells;
    std::vector<const c_LEVEL_TERRAIN_NODE_SMALL*> arrQuadCells;
    std::vector<const c_LEVEL_TERRAIN_NODE_SMALL*> arrMarkedCells;
    // Cleared and refilled rather than recreated, so the capacity carries over from one draw to
    // the next.
    std::vector<SOverlayPosition> arrQuads;
    std::vector<SOverlayLineVertex> arrMarks;
};

SOverlayModule s_overlay;

// Builds the runs of one terrain.
class COverlayLines {
public:
    COverlayLines(const c_LEVEL_TERRAIN& terrain, const c_MATRIX& mCull) : m_terrain(terrain), m_mCull(mCull) {}

    // The box of a sample rectangle over the whole altitude range passes the culling.
    bool Passes(int c0, int r0, int c1, int r1) const
    {
        // Takes just the x and y translation of the world matrix, so the box is right for a
        // terrain that is moved but not rotated or scaled. Samples lie 10 units apart: sample 16
        // of a terrain at x offset 1000 is at world x 1160.
        const float ox = m_terrain.m_mWorld.m[3][0], oy = m_terrain.m_mWorld.m[3][1];
        const SBoundingBox box{{10.0f * float(c0) + ox, 10.0f * float(r0) + oy, LOWEST, 0.0f},
                               {10.0f * float(c1) + ox, 10.0f * float(r1) + oy, HIGHEST, 0.0f}};
        return ClipTestBox(box, m_mCull) != 0;
    }
    // A cell is 4 samples wide, so cell column 3 covers samples 12 to 16, and its last sample is
    // the first of cell 4.
    bool CellPasses(int nCol, int nRow) const { return Passes(4 * nCol, 4 * nRow, 4 * nCol + 4, 4 * nRow + 4); }

    SOverlayLineVertex Point(int c, int r, float fLift, uint32_t nColor, bool bRaised) const
    {
        // The low 15 bits are the altitude and the top bit is masked off. A raised point is one
        // raw step higher, added before the conversion to a height. GetAltitudeSample takes the
        // row first, while Point takes the column first.
        const uint32_t nRaw = (m_terrain.GetAltitudeSample(r, c) & 0x7FFF) + (bRaised ? 1u : 0u);
        return {10.0f * float(c), 10.0f * float(r), TerrainHeightOfSample(nRaw) + fLift, nColor};
    }
    // A run of nSegments along x (bAlongX) or y from sample (c, r).
    void Run(int c, int r, bool bAlongX, int nSegments, float fLift, uint32_t nColor, bool bRaised) const
    {
        // Uses one segment per sample step so that the line follows the ground instead of cutting
        // through it. Four segments append eight vertices, with inner points stored twice because
        // the list is drawn as separate segments.
        for (int i = 0; i < nSegments; ++i) {
            const int dc = bAlongX ? i : 0, dr = bAlongX ? 0 : i;
            AddOverlayLine(Point(c + dc, r + dr, fLift, nColor, bRaised),
                           Point(c + dc + (bAlongX ? 1 : 0), r + dr + (bAlongX ? 0 : 1), fLift, nColor, bRaised));
        }
    }

    // Two passes: first the cell lines in red or yellow, then the big-node edges in white. Each
    // cell draws its low-x and low-y edges, so a line between two cells is added once.
    void Grid(int m) const
    {
        const int W = m_terrain.m_nWidth, H = m_terrain.m_nHeight;
        for (int row = 0; row < H; ++row)
            for (int col = 0; col < W; ++col) {
                if (!CellPasses(col, row))
                    continue;
                // Inner cells are at least m cells away from all four borders. With W = 128 and m
                // = 40 they are columns 40 to 87. With W = 64 and m = 40 no column fits (40 to
                // 23), so the whole grid turns yellow.
                const bool bInner = col >= m && col <= W - m - 1 && row >= m && row <= H - m - 1;
                const uint32_t nColor = bInner ? OVERLAY_RED : OVERLAY_YELLOW;
                // Lines on a multiple of 4 cells are big-node edges. They are left to the white
                // pass, otherwise two colours would lie on the same samples.
                if (row % 4 != 0)
                    Run(4 * col, 4 * row, true, 4, 1.5f, nColor, bInner);
                if (col % 4 != 0)
                    Run(4 * col, 4 * row, false, 4, 1.5f, nColor, false);
            }
        // A big node is 4 by 4 cells, or 16 by 16 samples. The integer division drops a remainder,
        // so cells beyond the last whole big node get no white edges.
        for (int by = 0; by < H / 4; ++by)
            for (int bx = 0; bx < W / 4; ++bx) {
                if (!Passes(16 * bx, 16 * by, 16 * bx + 17, 16 * by + 17))
                    continue;
                Run(16 * bx, 16 * by, true, 16, 1.5f, OVERLAY_WHITE, false);
                // A node draws its low edges, and the last node of a row or column also closes the
                // far side. With W = 128, node 31 adds the line at sample 512.
                if (bx == W / 4 - 1)
                    Run(16 * bx + 16, 16 * by, false, 16, 1.5f, OVERLAY_WHITE, true);
                Run(16 * bx, 16 * by, false, 16, 1.5f, OVERLAY_WHITE, true);
                if (by == H / 4 - 1)
                    Run(16 * bx, 16 * by + 16, true, 16, 1.5f, OVERLAY_WHITE, true);
            }
    }

    // Outlines the inner cells of Grid. With W = 128 and m = 40 the sides in x lie at samples 160
    // and 352. The lift of 3.0 keeps the blue above the grid lines, which run along the same
    // samples at 1.5. If the margins meet or overlap, the loops do not run and no boundary
    // appears.
    void MarginBoundary(int m) const
    {
        const int W = m_terrain.m_nWidth, H = m_terrain.m_nHeight;
        for (int r = m; r <= H - m - 1; ++r) {
            if (CellPasses(m, r))
                Run(4 * m, 4 * r, false, 4, 3.0f, OVERLAY_BLUE, false);
            // The far side is the low edge of cell W - m, the first cell past the inner ones, so
            // that cell's box decides the culling.
            if (CellPasses(W - m, r))
                Run(4 * (W - m), 4 * r, false, 4, 3.0f, OVERLAY_BLUE, false);
        }
        for (int c = m; c <= W - m - 1; ++c) {
            if (CellPasses(c, m))
                Run(4 * c, 4 * m, true, 4, 3.0f, OVERLAY_BLUE, false);
            if (CellPasses(c, H - m))
                Run(4 * c, 4 * (H - m), true, 4, 3.0f, OVERLAY_BLUE, false);
        }
    }

    void Ticks(const std::vector<STerrainOverlayTick>& arrTicks) const
    {
        for (const STerrainOverlayTick& tick : arrTicks) {
            // At most one of dx and dy is 1. Another direction value leaves both 0 and the tick is
            // skipped.
            const int dx = tick.nDirection == 1 ? 1 : 0, dy = tick.nDirection == -1 ? 1 : 0;
            if (dx == 0 && dy == 0)
                continue;
            const int nLimit = dx ? m_terrain.m_nSamplesX : m_terrain.m_nSamplesY;
            const int v = dx ? tick.x : tick.y;
            const SOverlayLineVertex a = Point(tick.x, tick.y, 1.5f, OVERLAY_RED, false);
            // A tick is up to two segments, one to each neighbour along its axis. At coordinate 0
            // the lower neighbour does not exist and one segment remains.
            if (v - 1 >= 0)
                AddOverlayLine(a, Point(tick.x - dx, tick.y - dy, 1.5f, OVERLAY_RED, false));
            if (v + 1 <= nLimit)
                AddOverlayLine(a, Point(tick.x + dx, tick.y + dy, 1.5f, OVERLAY_RED, false));
        }
    }

    // Marks a rectangle measured in samples, not quads: a size of 2 by 2 is one quad, and 3 by 3
    // is four quads with 24 segments. It is not culled, so its cost grows with the rectangle even
    // when it is out of view.
    void WireRect(const STerrainOverlay& overlay) const
    {
        const int X = overlay.nWireRectX, Y = overlay.nWireRectY, W = overlay.nWireRectWidth,
                  H = overlay.nWireRectHeight;
        // A side needs two samples to form a quad. A rectangle that does not fit is reported and
        // dropped whole, not clipped.
        if (X < 0 || Y < 0 || W < 2 || H < 2 || X + W > m_terrain.m_nSamplesX || Y + H > m_terrain.m_nSamplesY) {
            REPORT_ERROR("Wireframe mark parameters are invalid !");
            return;
        }
        for (int j = Y; j <= Y + H - 2; ++j)
            for (int i = X; i <= X + W - 2; ++i) {
                const SOverlayLineVertex A = Point(i, j, 1.5f, OVERLAY_RED, false),
                                         B = Point(i + 1, j, 1.5f, OVERLAY_RED, false),
                                         C = Point(i + 1, j + 1, 1.5f, OVERLAY_RED, false),
                                         D = Point(i, j + 1, 1.5f, OVERLAY_RED, false);
                // The outlines of the quad's two triangles, which share the diagonal B-D.
                for (const auto& [p, q] : {std::pair{A, B}, {B, D}, {D, A}, {B, C}, {C, D}, {D, B}})
                    AddOverlayLine(p, q);
            }
    }

private:
    // Held by reference, so this object must not outlive the terrain or the matrix it was built
    // with.
    const c_LEVEL_TERRAIN& m_terrain;
    const c_MATRIX& m_mCull;
};

// An optional technique: kept only when the effect has it and it validates.
int OptionalTechnique(const char* szName, const char* szEffect)
{
    // A result of 0 is a normal outcome here: RunTechnique returns for it before it begins the
    // effect, so the restore step is simply left out.
    const int nTechnique = GetEffectTechnique(s_overlay.pEffect, szName, 0, szEffect);
    return ValidateEffectTechnique(nTechnique, s_overlay.pEffect, szEffect) ? nTechnique : 0;
}

// Loads the effect and looks up its handles once, then answers from the stored result. Both the
// holder and the effect inside it are tested, since a holder can exist without a usable effect.
bool LoadOverlayEffect()
{
    if (s_overlay.bLoadTried)
        return s_overlay.pEffect && s_overlay.pEffect->m_pEffect;
    // Set before anything can fail, so a refused load also counts as tried. ReleaseTerrainOverlay
    // clears it, and so does ReloadTerrainOverlay when there is a holder.
    s_overlay.bLoadTried = true;
    if (!CanLoadTerrainResources())
        return false;
    constexpr const char* EFFECT_NAME = "terrainoverlay.efx";
    s_overlay.pEffect = LoadEffect(EFFECT_NAME);
    s_overlay.nSelection = GetEffectTechnique(s_overlay.pEffect, "RenderMainSelection", 1, EFFECT_NAME);
    s_overlay.nSelectionRestore = OptionalTechnique("RenderMainSelectionRestore", EFFECT_NAME);
    s_overlay.nTinyGP = GetEffectTechnique(s_overlay.pEffect, "RenderMainTinyGP", 1, EFFECT_NAME);
    s_overlay.nGP = GetEffectTechnique(s_overlay.pEffect, "RenderMainGP", 1, EFFECT_NAME);
    s_overlay.nGPRestore = OptionalTechnique("RenderMainGPRestore", EFFECT_NAME);
    s_overlay.nPM = GetEffectTechnique(s_overlay.pEffect, "RenderMainPM", 1, EFFECT_NAME);
    s_overlay.nPMRestore = OptionalTechnique("RenderMainPMRestore", EFFECT_NAME);
    s_overlay.nLines = GetEffectTechnique(s_overlay.pEffect, "RenderMainLines", 1, EFFECT_NAME);
    s_overlay.nLinesRestore = OptionalTechnique("RenderMainLinesRestore", EFFECT_NAME);
    s_overlay.nTinySelection = GetEffectTechnique(s_overlay.pEffect, "RenderMainTinySelection", 1, EFFECT_NAME);
    s_overlay.nTinySelectionRestore = OptionalTechnique("RenderMainTinySelectionRestore", EFFECT_NAME);
    s_overlay.nSelectionTexture = GetEffectParameter(s_overlay.pEffect, "IN_SelectionTexture", 1);
    s_overlay.nWVP = GetEffectParameter(s_overlay.pEffect, "IN_WVPMatrix", 1);
    s_overlay.nOffset = GetEffectParameter(s_overlay.pEffect, "IN_OffsetMatrix", 1);
    s_overlay.nGPColor = GetEffectParameter(s_overlay.pEffect, "IN_GPColor", 1);
    s_overlay.nAlpha = GetEffectParameter(s_overlay.pEffect, "IN_AlphaFactors", 1);
    s_overlay.nCamera = GetEffectParameter(s_overlay.pEffect, "IN_CameraPosition", 1);
    return s_overlay.pEffect && s_overlay.pEffect->m_pEffect;
}

// Runs a technique with the common parameters; drawPass(effect) draws inside every pass, after the
// pass's CommitChanges unless the step commits per draw.
template <typename DrawPass>
void RunTechnique(int nTechnique, const c_MATRIX& mOffset, bool bCommitPerPass, DrawPass drawPass)
{
    // Dereferenced without a test: callers must have checked the renderer and had
    // LoadOverlayEffect succeed.
    c_RENDERER& renderer = *GetRenderer();
    SEffectHolder* pEffect = s_overlay.pEffect;
    EffectSetMatrix(pEffect, s_overlay.nWVP, renderer.GetCameraViewProjMatrix());
    EffectSetMatrix(pEffect, s_overlay.nOffset, mOffset);
    const c_VECTOR vAlpha = TerrainSettings().SimpleVertices ? c_VECTOR{0, 0, 1, 0} : GetViewRangeFadeFactors();
    const c_VECTOR vCamera = renderer.GetCameraPosition();
    EffectSetVector(pEffect, s_overlay.nAlpha, &vAlpha.x, 4);
    EffectSetVector(pEffect, s_overlay.nCamera, &vCamera.x, 4);
    uint32_t nPasses = 0;
    // A missing technique or a failed begin ends here, before any pass, so there is no End to
    // match.
    if (!nTechnique || EffectBegin(pEffect, nTechnique, nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        // Values set inside an open pass reach the device on CommitChanges. A step that sets a
        // parameter per draw passes false and commits for itself.
        if (bCommitPerPass)
            effect.CommitChanges();
        drawPass(effect);
        effect.EndPass();
    }
    effect.End();
}

// Runs the passes with an empty draw, so all that happens is what the passes themselves set. It
// follows the drawing steps that have such a technique.
void RunRestore(int nTechnique, const c_MATRIX& mOffset)
{
    RunTechnique(nTechnique, mOffset, true, [](CGfxEffect&) {});
}

// mOffset takes the vertices to world space: the terrain's matrix for terrain-local points, the
// identity for world points.
void DrawLines(const SOverlayLineVertex* pVertices, int nCount, const c_MATRIX& mOffset)
{
    // The count is tested before the load, so an empty list never causes the effect to be loaded.
    if (!pVertices || nCount < 2 || !LoadOverlayEffect() || !GetRenderer() || !GetD3DInterface())
        return;
    RunTechnique(s_overlay.nLines, mOffset, true, [pVertices, nCount](CGfxEffect&) {
        GetD3DInterface()->SetFVF(LINE_FVF);
        // Integer division ignores an unpaired last vertex: 5 vertices draw 2 segments. The stride
        // of 16 is the size of SOverlayLineVertex and must match LINE_FVF.
        GetD3DInterface()->DrawPrimitiveUP(GFXPT_LINELIST, uint32_t(nCount / 2), pVertices, 16);
    });
    RunRestore(s_overlay.nLinesRestore, mOffset);
}

// The big nodes in view and their cells in view with overlay input, culled large node, big node, cell.
void CollectOverlayCells(const c_LEVEL_TERRAIN& terrain, const c_MATRIX& mCull)
{
    // The module is shared by all terrains, so the lists must be emptied first or nodes of the
    // terrain drawn before would be drawn again.
    s_overlay.arrVisibleBig.clear();
    s_overlay.arrSelectedCells.clear();
    s_overlay.arrQuadCells.clear();
    s_overlay.arrMarkedCells.clear();
    const bool bSimple = TerrainSettings().SimpleVertices != 0;
    for (const c_LEVEL_TERRAIN_NODE_LARGE* pLarge : terrain.m_arrLargeNodes) {
        if (!pLarge || !pLarge->IsVisible(mCull))
            continue;
        for (const c_LEVEL_TERRAIN_NODE_BIG& big : pLarge->m_arrBig) {
            if (!big.m_pTerrain || !big.IsVisible(mCull))
                continue;
            // Added even when none of its cells has overlay input, because the tint step in
            // DrawMarks walks these nodes itself.
            s_overlay.arrVisibleBig.push_back(&big);
            for (const c_LEVEL_TERRAIN_NODE_SMALL& cell : big.m_arrSmall) {
                // Marks do not count as input with simple vertices, so arrMarkedCells stays empty
                // in that mode. The cheap flags are tested before the box, which spares most of
                // the clip tests on a terrain with few marks.
                const bool bInput = cell.m_nSelectionGroup || cell.m_nSelectionQuads || (!bSimple && cell.m_nOverlayMarks);
                if (!cell.IsUsed() || !bInput || !ClipTestBox(cell.GetWorldBox(), mCull))
                    continue;
                if (cell.m_nSelectionGroup)
                    s_overlay.arrSelectedCells.push_back(&cell);
                if (cell.m_nSelectionQuads)
                    s_overlay.arrQuadCells.push_back(&cell);
                if (!bSimple && cell.m_nOverlayMarks)
                    s_overlay.arrMarkedCells.push_back(&cell);
            }
        }
    }
}

// One cell of its big node, at low detail while the simple-vertex setting is on.
void DrawOverlayCell(const c_LEVEL_TERRAIN_NODE_SMALL& cell, int bLowDetail)
{
    // The mask picks a single cell of the big node by its slot: slot 5 gives 0x20.
    DrawTerrainBigNode(*cell.m_pBig, 1u << cell.GetSlot(), bLowDetail, 0);
}

// The selected cells by group: with selection textures above entry 0, first the cells with bit 0 under
// entry 0, then each group g that a cell names (up to the highest texture) under entry g; without,
// every selected cell once under entry 0.
void DrawSelectionGroups(const c_LEVEL_TERRAIN& terrain)
{
    const std::vector<c_D3DTEXTURE*>& arrTextures = terrain.m_overlay.arrTextures;
    int nLast = 0;
    // Finds the highest entry above 0 that has a texture: {A, null, B, null} gives 2. Entry 0 does
    // not count, so a list with just that entry leaves nLast at 0 and all selected cells go into
    // one run.
    for (int i = int(arrTextures.size()) - 1; i > 0 && !nLast; --i)
        nLast = arrTextures[size_t(i)] ? i : 0;
    std::vector<bool> arrGroupShown(size_t(nLast) + 1, false);
    for (const c_LEVEL_TERRAIN_NODE_SMALL* pCell : s_overlay.arrSelectedCells) {
        // The value holds the group in its upper bits and the plain selection in bit 0. A group
        // beyond nLast is ignored here, which also keeps the index inside the vector.
        if ((pCell->m_nSelectionGroup >> 1) <= nLast)
            arrGroupShown[pCell->m_nSelectionGroup >> 1] = true;
    }
    const int bLowDetail = TerrainSettings().SimpleVertices ? 1 : 0;
    for (int g = 0; g <= nLast; ++g) {
        if (g > 0 && !arrGroupShown[size_t(g)])
            continue;
        // An empty list gives a null texture for entry 0. A gap below nLast does too, and its
        // cells are still drawn.
        c_D3DTEXTURE* pTexture = g < int(arrTextures.size()) ? arrTextures[size_t(g)] : nullptr;
        EffectSetTexture(s_overlay.pEffect, s_overlay.nSelectionTexture, pTexture);
        RunTechnique(s_overlay.nSelection, terrain.m_mWorld, true, [g, nLast, bLowDetail](CGfxEffect&) {
            for (const c_LEVEL_TERRAIN_NODE_SMALL* pCell : s_overlay.arrSelectedCells) {
                const int nGroup = pCell->m_nSelectionGroup;
                // A value of 5 means plain selection plus group 2, so with nLast = 2 the cell is
                // drawn under entry 0 and again under entry 2. A value of 4 is drawn under entry 2
                // alone, and with nLast = 1 it is not drawn at all.
                if (nLast == 0 || (g == 0 ? (nGroup & 1) != 0 : (nGroup >> 1) == g))
                    DrawOverlayCell(*pCell, bLowDetail);
            }
        });
    }
    RunRestore(s_overlay.nSelectionRestore, terrain.m_mWorld);
}

// The selected sample quads of all cells in one draw per pass, under selection texture 0.
void DrawSelectedQuads(const c_LEVEL_TERRAIN& terrain)
{
    const std::vector<c_D3DTEXTURE*>& arrTextures = terrain.m_overlay.arrTextures;
    EffectSetTexture(s_overlay.pEffect, s_overlay.nSelectionTexture, arrTextures.empty() ? nullptr : arrTextures[0]);
    RunTechnique(s_overlay.nTinySelection, terrain.m_mWorld, true, [](CGfxEffect&) {
        // The draw runs once per pass, so without this clear a second pass would draw the quads
        // twice over.
        s_overlay.arrQuads.clear();
        for (const c_LEVEL_TERRAIN_NODE_SMALL* pCell : s_overlay.arrQuadCells)
            pCell->BuildSelectionGeometry(s_overlay.arrQuads);
        if (s_overlay.arrQuads.empty())
            return;
        // The stride of 12 below is the size of SOverlayPosition, three floats, as this format
        // requires.
        GetD3DInterface()->SetFVF(POSITION_FVF);
        GetD3DInterface()->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(s_overlay.arrQuads.size() / 3),
                                           s_overlay.arrQuads.data(), 12);
    });
    RunRestore(s_overlay.nTinySelectionRestore, terrain.m_mWorld);
}

// The mark squares in one draw per pass, then the tinted cells one by one at full detail.
void DrawMarks(const c_LEVEL_TERRAIN& terrain)
{
    // With simple vertices there are no marked cells, so the squares are skipped while the tints
    // below still run.
    if (!s_overlay.arrMarkedCells.empty()) {
        RunTechnique(s_overlay.nTinyGP, terrain.m_mWorld, true, [](CGfxEffect&) {
            s_overlay.arrMarks.clear();
            for (const c_LEVEL_TERRAIN_NODE_SMALL* pCell : s_overlay.arrMarkedCells)
                pCell->BuildOverlayMarkGeometry(s_overlay.arrMarks);
            if (s_overlay.arrMarks.empty())
                return;
            GetD3DInterface()->SetFVF(LINE_FVF);
            GetD3DInterface()->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(s_overlay.arrMarks.size() / 3),
                                               s_overlay.arrMarks.data(), 16);
        });
    }
    // Passes false because the colour changes from cell to cell inside one pass. Cells are taken
    // from the visible big nodes without a box test of their own.
    RunTechnique(s_overlay.nGP, terrain.m_mWorld, false, [](CGfxEffect& effect) {
        for (const c_LEVEL_TERRAIN_NODE_BIG* pBig : s_overlay.arrVisibleBig) {
            for (const c_LEVEL_TERRAIN_NODE_SMALL& cell : pBig->m_arrSmall) {
                if (!cell.m_bGP)
                    continue;
                const uint32_t c = cell.m_nGPColor;
                // Unpacks 0xAARRGGBB into red, green, blue, alpha from 0 to 1; the factor is
                // 1/255. 0x80FF0000 becomes (1, 0, 0, 0.502).
                const float arrColour[4] = {float((c >> 16) & 0xFF) * 0.003921569f, float((c >> 8) & 0xFF) * 0.003921569f,
                                            float(c & 0xFF) * 0.003921569f, float(c >> 24) * 0.003921569f};
                EffectSetVector(s_overlay.pEffect, s_overlay.nGPColor, arrColour, 4);
                // Must stand between setting the colour and drawing, or the cell would be drawn in
                // the colour of the one before it.
                effect.CommitChanges();
                DrawTerrainBigNode(*pBig, 1u << cell.GetSlot(), 0, 0);
            }
        }
    });
    RunRestore(s_overlay.nGPRestore, terrain.m_mWorld);
}

// Tests what is requested, not what will be produced: the grid flag counts even when simple
// vertices suppress the grid. The list is then empty and DrawLines returns.
bool HasLineWork(const STerrainOverlay& overlay)
{
    return overlay.bGrid || overlay.bMarginLines || !overlay.arrTicks.empty() || overlay.bWireRect;
}

} // namespace

// The list is read in pairs, so vertices must be added two at a time to keep the later segments
// aligned. Segments added from outside last until the next BuildTerrainOverlayLines, which clears
// the list.
void AddOverlayLine(const SOverlayLineVertex& a, const SOverlayLineVertex& b)
{
    s_overlay.arrLines.push_back(a);
    s_overlay.arrLines.push_back(b);
}

// Refers to the live list, whose contents change with the next build, reload or release.
const std::vector<SOverlayLineVertex>& GetOverlayLines()
{
    return s_overlay.arrLines;
}

void BuildTerrainOverlayLines(const c_LEVEL_TERRAIN& terrain, const c_MATRIX& mCull)
{
    s_overlay.arrLines.clear();
    const STerrainOverlay& overlay = terrain.m_overlay;
    const COverlayLines lines(terrain, mCull);
    // Simple vertices switch off the grid, the margin boundary and the ticks; the wireframe
    // rectangle is still built.
    const bool bSimple = TerrainSettings().SimpleVertices != 0;
    if (overlay.bGrid && !bSimple)
        lines.Grid(overlay.nMargin);
    if (overlay.bMarginLines && !bSimple)
        lines.MarginBoundary(overlay.nMargin);
    if (!bSimple)
        lines.Ticks(overlay.arrTicks);
    if (overlay.bWireRect)
        lines.WireRect(overlay);
}

void RenderTerrainOverlay(const c_LEVEL_TERRAIN& terrain)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer || !GetD3DInterface())
        return;
    const STerrainOverlay& overlay = terrain.m_overlay;
    const bool bSimple = TerrainSettings().SimpleVertices != 0;
    // The setting changes the matrix used for culling here; RunTechnique draws with the camera
    // matrix in both modes.
    CollectOverlayCells(terrain, bSimple ? pRenderer->GetCameraViewProjMatrix() : pRenderer->GetViewProjectionMatrix());
    // Marks count by the terrain's flag alone. Cells that carry marks are not drawn while bMarks
    // is 0.
    const bool bCells = !s_overlay.arrSelectedCells.empty() || !s_overlay.arrQuadCells.empty() || overlay.bMarks ||
                        (overlay.bPM && !bSimple);
    // The effect is loaded the first time a terrain has something to show.
    if (!bCells && !HasLineWork(overlay))
        return;
    if (!LoadOverlayEffect()) {
        REPORT_ERROR(nullptr);
        return;
    }
    // Comes after the load, so the effect is loaded even if the terrain is out of view. It also
    // skips the line work.
    if (s_overlay.arrVisibleBig.empty())
        return;
    if (!s_overlay.arrSelectedCells.empty())
        DrawSelectionGroups(terrain);
    if (!s_overlay.arrQuadCells.empty())
        DrawSelectedQuads(terrain);
    if (overlay.bMarks)
        DrawMarks(terrain);
    if (overlay.bPM && !bSimple) {
        // Sets the vertex format and draws nothing, so the passes run without geometry.
        RunTechnique(s_overlay.nPM, terrain.m_mWorld, true, [](CGfxEffect&) { GetD3DInterface()->SetFVF(PM_FVF); });
        RunRestore(s_overlay.nPMRestore, terrain.m_mWorld);
    }
    // Needed again because cell work alone may have brought the draw this far.
    if (!HasLineWork(overlay))
        return;
    BuildTerrainOverlayLines(terrain, pRenderer->GetViewProjectionMatrix());
    DrawLines(s_overlay.arrLines.data(), int(s_overlay.arrLines.size()), terrain.m_mWorld);
}

// Holds what the last pass of the last marked draw built. A later draw without marked cells leaves
// it as it was.
const std::vector<SOverlayLineVertex>& GetOverlayMarkVertices()
{
    return s_overlay.arrMarks;
}

void DrawLineList(const SOverlayLineVertex* pVertices, int nCount)
{
    // The identity leaves the caller's points in world space. The braces zero the matrix, so just
    // the diagonal has to be set.
    c_MATRIX mIdentity{};
    for (int i = 0; i < 4; ++i)
        mIdentity.m[i][i] = 1.0f;
    DrawLines(pVertices, nCount, mIdentity);
}

void ReleaseTerrainOverlay()
{
    // Assigning a fresh module clears the handles, the lists and bLoadTried together, so the next
    // terrain with something to show loads the effect again. The holder pointer is dropped here,
    // not released.
    s_overlay = SOverlayModule();
}

void ReloadTerrainOverlay()
{
    // Without a holder there is nothing to renew, and the first draw that needs the effect loads
    // it.
    if (!s_overlay.pEffect)
        return;
    // Must be cleared first, or LoadOverlayEffect would return its earlier answer and keep the old
    // handles.
    s_overlay.bLoadTried = false;
    s_overlay.arrLines.clear();
    LoadOverlayEffect();
}
