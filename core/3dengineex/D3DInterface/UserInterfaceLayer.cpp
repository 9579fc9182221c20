/*
 * Keeps the interface layer, a single heap object with cursor, add-on and selection images and a
 * list of line sets, and beside it a batch that gathers textured quads. InitUserInterface creates
 * the layer and takes its texture references, DestroyUserInterface gives them back, and the render
 * and lookup functions in between work on that one object. The quad batch is a separate static
 * that does not need the layer: quads collect until the state changes, the batch is full or
 * FlushUserInterfaceQuads is called. Neither is guarded by a lock.
 */
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int OVERLAY_LINES = 32;
constexpr uint32_t OVERLAY_COLOUR = 0xFF00FF00;

// The cursor images with their hot spots, the add-on marks and the selection images, as the textures
// folder names them. Repeated selection names share one texture, one reference per entry.
struct SCursorImage {
    const char* szName;
    int nHotX, nHotY;
};
constexpr SCursorImage CURSOR_IMAGES[UI_CURSORS] = {
    {"mouse/CursorPointer_00.tga", 2, 2}, {"mouse/CursorScroll_00.tga", 32, 32}, {"mouse/CursorBall.tga", 32, 32}};
constexpr const char* ADDON_IMAGES[UI_ADDONS] = {
    "mouse/addon_delete.tga", "mouse/addon_down.tga", "mouse/addon_pickup.tga", "mouse/addon_setplayer.tga",
    "mouse/addon_04.tga",     "mouse/addon_05.tga",   "mouse/addon_06.tga",     "mouse/addon_dragscroll.tga"};
constexpr const char* SINGLE = "Selections/Single.tga";
constexpr const char* SINGLE_SMALL = "Selections/Single_small.tga";
// The position in the table is the selection number GetSelectionTexture takes, so entries must not
// be reordered.
constexpr const char* SELECTION_IMAGES[UI_SELECTIONS] = {
    SINGLE, "Selections/Normal.tga", SINGLE, SINGLE, SINGLE, SINGLE, SINGLE, SINGLE, SINGLE, SINGLE,
    "Selections/Water.tga", "Selections/SingleWater.tga", "Selections/DownArrow.tga", "Selections/RightArrow.tga",
    "Selections/UpArrow.tga", "Selections/LeftArrow.tga", SINGLE_SMALL, "Selections/Normal_small.tga",
    SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL, SINGLE_SMALL,
    SINGLE_SMALL, "Selections/Camera_mark.tga", "Selections/DownArrow.tga", "Selections/RightArrow.tga",
    "Selections/UpArrow.tga", "Selections/LeftArrow.tga"};

struct SUserInterface {
    // Borrowed pointers, dereferenced at each render: a line set must be removed before its owner
    // destroys it.
    std::vector<const SLineSet*> arrLines;
    SScreenBitmap arrCursors[UI_CURSORS];
    int arrHotSpots[UI_CURSORS][2] = {};
    SScreenBitmap arrAddOns[UI_ADDONS];
    // Each entry holds its own texture reference, repeated names included, and each is released
    // separately.
    c_D3DTEXTURE* arrSelections[UI_SELECTIONS] = {};
    SUserInterfaceCursor cursor;
};

// Null before InitUserInterface and after DestroyUserInterface; every function here has to allow
// for that.
SUserInterface* s_pLayer = nullptr;

// The check for calls that expect a layer: it reports an error when there is none. Lookups and
// removal test s_pLayer directly and stay silent.
bool Layer()
{
    if (!s_pLayer)
        REPORT_ERROR(nullptr);
    return s_pLayer != nullptr;
}

// A cursor or add-on picture: the texture from its ".dds" form where there is one, drawn at its size.
SScreenBitmap LoadCursorBitmap(c_D3DINTERFACE& owner, const char* szName)
{
    SScreenBitmap bitmap;
    bitmap.nBlendMode = 3;
    bitmap.pTexture = owner.LoadTexture(szName, 0, 1, 0, 1, 0, 0);
    // A picture that failed to load keeps a null texture and a size of 0 x 0, and the layer goes
    // on without it.
    bitmap.nWidth = bitmap.pTexture ? bitmap.pTexture->m_nSrcWidth : 0;
    bitmap.nHeight = bitmap.pTexture ? bitmap.pTexture->m_nSrcHeight : 0;
    bitmap.bFilter = 1;
    return bitmap;
}

// Fills the layer by table position. If it returns early the selection entries stay null, and
// nothing here tries again later; only another InitUserInterface does.
void LoadLayerImages(SUserInterface& layer)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Before the data folder is known (an engine started by a tool) there is nothing to load them from.
    if (!pInterface || !*GetEngineDataRoot())
        return;
    for (int i = 0; i < UI_CURSORS; ++i) {
        layer.arrCursors[i] = LoadCursorBitmap(*pInterface, CURSOR_IMAGES[i].szName);
        layer.arrHotSpots[i][0] = CURSOR_IMAGES[i].nHotX;
        layer.arrHotSpots[i][1] = CURSOR_IMAGES[i].nHotY;
    }
    for (int i = 0; i < UI_ADDONS; ++i)
        layer.arrAddOns[i] = LoadCursorBitmap(*pInterface, ADDON_IMAGES[i]);
    for (int i = 0; i < UI_SELECTIONS; ++i)
        layer.arrSelections[i] = pInterface->LoadTexture(SELECTION_IMAGES[i], 1, 0, 0, 1, 0, 0);
}

// Mirrors LoadLayerImages, one release per entry. The exchange empties the entry before
// ReleaseTexture runs, so no stale pointer stays behind in the layer.
void ReleaseLayerImages(SUserInterface& layer)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    for (SScreenBitmap& bitmap : layer.arrCursors)
        pInterface->ReleaseTexture(std::exchange(bitmap.pTexture, nullptr), 1);
    for (SScreenBitmap& bitmap : layer.arrAddOns)
        pInterface->ReleaseTexture(std::exchange(bitmap.pTexture, nullptr), 1);
    for (c_D3DTEXTURE*& pTexture : layer.arrSelections)
        pInterface->ReleaseTexture(std::exchange(pTexture, nullptr), 1);
}

} // namespace

// Safe to repeat: the old layer is destroyed first, so its texture references are not lost. Line
// sets registered with the old layer are forgotten and must be added again.
void InitUserInterface()
{
    DestroyUserInterface();
    s_pLayer = new SUserInterface();
    LoadLayerImages(*s_pLayer);
}

void DestroyUserInterface()
{
    if (!s_pLayer)
        return;
    // Must come before the delete, because the layer holds the only record of the references to
    // give back.
    ReleaseLayerImages(*s_pLayer);
    delete s_pLayer;
    s_pLayer = nullptr;
}

void UpdateUserInterface()
{
    // No input device feeds the layer: the cursor state starts every frame at rest.
    if (Layer())
        s_pLayer->cursor = SUserInterfaceCursor();
}

// The pointer leads into the layer, so it is good only until the layer is destroyed or initialised
// anew.
const SUserInterfaceCursor* GetUserInterfaceCursor()
{
    return s_pLayer ? &s_pLayer->cursor : nullptr;
}

// arrHotSpot may be null; otherwise it needs room for two ints, and it is left untouched when the
// number is out of range or no layer exists.
const SScreenBitmap* GetUserInterfaceCursorImage(int nCursor, int arrHotSpot[2])
{
    if (!s_pLayer || nCursor < 0 || nCursor >= UI_CURSORS)
        return nullptr;
    if (arrHotSpot) {
        arrHotSpot[0] = s_pLayer->arrHotSpots[nCursor][0];
        arrHotSpot[1] = s_pLayer->arrHotSpots[nCursor][1];
    }
    return &s_pLayer->arrCursors[nCursor];
}

const SScreenBitmap* GetUserInterfaceAddOn(int nAddOn)
{
    return s_pLayer && nAddOn >= 0 && nAddOn < UI_ADDONS ? &s_pLayer->arrAddOns[nAddOn] : nullptr;
}

c_D3DTEXTURE* GetSelectionTexture(int nSelection)
{
    return s_pLayer && nSelection >= 0 && nSelection < UI_SELECTIONS ? s_pLayer->arrSelections[nSelection] : nullptr;
}

bool HasUserInterface()
{
    return s_pLayer != nullptr;
}

// Null is ignored, but duplicates are not filtered: a set added twice is drawn twice.
void AddUserInterfaceLines(const SLineSet* pLines)
{
    if (Layer() && pLines)
        s_pLayer->arrLines.push_back(pLines);
}

// Takes out every entry equal to pLines and keeps the order of the rest. It is silent without a
// layer, so an owner may still call it after the layer is gone.
void RemoveUserInterfaceLines(const SLineSet* pLines)
{
    if (!s_pLayer)
        return;
    auto& arrLines = s_pLayer->arrLines;
    arrLines.erase(std::remove(arrLines.begin(), arrLines.end(), pLines), arrLines.end());
}

// Draws the sets in the order they were added, all between one BeginLines and EndLines pair; with
// no sets neither is called.
void RenderUserInterface()
{
    if (!Layer() || s_pLayer->arrLines.empty())
        return;
    BeginLines();
    for (const SLineSet* pLines : s_pLayer->arrLines)
        DrawLines(*pLines);
    EndLines();
}

void DrawUserInterfaceOverlay()
{
    if (!Layer() || !s_bEngineMessages)
        return;
    const int nCount = GetEngineMessageCount();
    if (nCount == 0)
        return;
    std::string strText;
    // Starts at the newest 32 messages, oldest of them first: with 100 messages it prints 68 to
    // 99, with 5 it prints 0 to 4.
    for (int i = std::max(0, nCount - OVERLAY_LINES); i < nCount; ++i) {
        strText += GetEngineMessage(i).GetText();
        strText += '\n';
    }
    if (strText.size() > 16383)
        strText.resize(16383);
    // A band across the full width and the lowest 500 pixels of the screen; at a height of 1080 it
    // starts at 580.
    const int arrRect[4] = {0, GetScreenHeight() - 500, GetScreenWidth(), GetScreenHeight()};
    DrawFontText2D(arrRect, strText.c_str(), OVERLAY_COLOUR, 0);
}

// ---- the interface quad batch: quads gather while their texture and states stay the same and go
// to the device in one indexed draw ----

namespace {

// 16-bit indices address at most 65,536 vertices: 16,384 quads a draw.
constexpr size_t MAX_BATCH_QUADS = 16384;

// Handed to the device as raw memory, so the order and size of the fields must match the vertex
// format in DrawBatch: 16 bytes of position, 4 of colour and 8 of texture coordinates.
struct SBatchVertex {
    float x, y, z, rhw;
    uint32_t nColour;
    float u, v;
};
static_assert(sizeof(SBatchVertex) == 28, "vertex of XYZRHW | DIFFUSE | TEX1");

// Texture, filter and wrap apply to all gathered quads, each of which is four vertices in a row.
// pTexture is a plain pointer without a reference of its own, which is why
// ForgetUserInterfaceQuadTexture exists.
struct SQuadBatch {
    c_D3DTEXTURE* pTexture = nullptr;
    int nFilter = 1;
    int bWrap = 0;
    std::vector<SBatchVertex> arrVertices;
    SUserInterfaceQuadStats stats;
};

// Created on first use and kept for the rest of the program, whatever happens to the layer.
SQuadBatch& Batch()
{
    static SQuadBatch s_batch;
    return s_batch;
}

// Vertex colours may carry alpha whatever the texture's format: the batch always blends.
void SetBatchStates(c_D3DINTERFACE& d3d, c_D3DTEXTURE* pTexture, int nFilter, int bWrap)
{
    d3d.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    d3d.SetVertexShader(nullptr);
    d3d.SetRenderState(GFXRS_ZENABLE, 0);
    d3d.SetRenderState(GFXRS_ZWRITEENABLE, 0);
    d3d.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    d3d.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    d3d.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    d3d.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    // Only the value 1 selects point sampling; any other filter number means linear.
    const uint32_t nFilterValue = nFilter == 1 ? GFXTEXF_POINT : GFXTEXF_LINEAR;
    d3d.SetSamplerState(0, GFXSAMP_MINFILTER, nFilterValue);
    d3d.SetSamplerState(0, GFXSAMP_MAGFILTER, nFilterValue);
    d3d.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    const uint32_t nAddress = bWrap ? GFXTADDRESS_WRAP : GFXTADDRESS_CLAMP;
    d3d.SetSamplerState(0, GFXSAMP_ADDRESSU, nAddress);
    d3d.SetSamplerState(0, GFXSAMP_ADDRESSV, nAddress);
    d3d.SetTexture(0, pTexture ? pTexture->m_pTexture : nullptr);
    // The texture modulated by the vertex colour, or the vertex colour alone.
    d3d.BeginShaderText();
    d3d.AddShaderLine("ps_2_0");
    if (pTexture) {
        d3d.AddShaderLine("dcl t0.xy");
        d3d.AddShaderLine("dcl_2d s0");
        d3d.AddShaderLine("texld r0, t0, s0");
        d3d.AddShaderLine("mul r0, r0, v0");
        d3d.AddShaderLine("mov oC0, r0");
    } else {
        d3d.AddShaderLine("mov oC0, v0");
    }
    d3d.SetPixelShader(d3d.EndPixelShaderText());
}

// Draws the whole batch in one call and returns 1, or returns 0 without touching the device when
// the texture is not ready.
int DrawBatch(c_D3DINTERFACE& d3d, const SQuadBatch& batch)
{
    if (batch.pTexture && !batch.pTexture->IsReady())
        return 0;
    // Two triangles that share the edge between corners 1 and 2. Corners are numbered in the order
    // AddUserInterfaceQuad pushes them; quad 3 yields 12, 13, 14, 14, 13, 15.
    static const uint16_t s_arrQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    const int nQuads = static_cast<int>(batch.arrVertices.size() / 4);
    std::vector<uint16_t> arrIndices(static_cast<size_t>(nQuads) * 6);
    for (int i = 0; i < nQuads; ++i)
        for (int k = 0; k < 6; ++k)
            arrIndices[size_t(i) * 6 + size_t(k)] = static_cast<uint16_t>(i * 4 + s_arrQuadIndices[k]);
    SetBatchStates(d3d, batch.pTexture, batch.nFilter, batch.bWrap);
    const uint32_t nFvf = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | (1u << GFXFVF_TEXCOUNT_SHIFT);
    d3d.SetFVF(nFvf);
    d3d.DrawIndexedPrimitiveUP(uint32_t(nQuads) * 4, uint32_t(nQuads) * 2, arrIndices.data(), batch.arrVertices.data(),
                               GfxFvfStride(nFvf));
    // Only the vertex format and the pixel shader are reset; the blend, depth and sampler states
    // set for the batch remain on the device.
    d3d.SetFVF(0);
    d3d.SetPixelShader(nullptr);
    return 1;
}

bool SameState(const SQuadBatch& batch, const SUserInterfaceQuad& quad)
{
    return batch.pTexture == quad.pTexture && batch.nFilter == quad.nFilter && batch.bWrap == quad.bWrap;
}

} // namespace

// Sends out the gathered quads and empties the batch. The quads are dropped even when nothing was
// drawn, for want of an interface or a ready texture; the counters then stay as they were.
void FlushUserInterfaceQuads()
{
    SQuadBatch& batch = Batch();
    if (batch.arrVertices.empty())
        return;
    const int nQuads = static_cast<int>(batch.arrVertices.size() / 4);
    c_D3DINTERFACE* pD3D = GetD3DInterface();
    if (pD3D && DrawBatch(*pD3D, batch)) {
        batch.stats.nQuads += uint64_t(nQuads);
        ++batch.stats.nDraws;
    }
    batch.arrVertices.clear();
}

void AddUserInterfaceQuad(const SUserInterfaceQuad& quad)
{
    SQuadBatch& batch = Batch();
    // The flush has to come before the new state is stored below, or the waiting quads would be
    // drawn with the new quad's texture. The size limit is 65,536 vertices.
    if (!batch.arrVertices.empty() && (!SameState(batch, quad) || batch.arrVertices.size() >= MAX_BATCH_QUADS * 4))
        FlushUserInterfaceQuads();
    batch.pTexture = quad.pTexture;
    batch.nFilter = quad.nFilter;
    batch.bWrap = quad.bWrap;
    // The vertices are already in screen space: an rhw of 1 means no perspective, and the depth
    // test is off, so later quads cover earlier ones.
    const float z = 0.5f, rhw = 1.0f;
    // Corner order is (x0,y0), (x1,y0), (x0,y1), (x1,y1), as the index table in DrawBatch expects.
    batch.arrVertices.push_back({quad.x0, quad.y0, z, rhw, quad.nColour, quad.u0, quad.v0});
    batch.arrVertices.push_back({quad.x1, quad.y0, z, rhw, quad.nColour, quad.u1, quad.v0});
    batch.arrVertices.push_back({quad.x0, quad.y1, z, rhw, quad.nColour, quad.u0, quad.v1});
    batch.arrVertices.push_back({quad.x1, quad.y1, z, rhw, quad.nColour, quad.u1, quad.v1});
}

// To be called before a texture goes away while quads may still wait for it. Those quads are
// discarded, not drawn; a batch with another texture is left alone.
void ForgetUserInterfaceQuadTexture(const c_D3DTEXTURE* pTexture)
{
    SQuadBatch& batch = Batch();
    if (!pTexture || batch.pTexture != pTexture)
        return;
    batch.arrVertices.clear();
    batch.pTexture = nullptr;
}

// Returns a copy of running totals that are never reset here. Quads still waiting in the batch are
// not yet counted.
SUserInterfaceQuadStats GetUserInterfaceQuadStats()
{
    return Batch().stats;
}
