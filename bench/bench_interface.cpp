// The interface item engine: a screen of 2,000 items drawn through the engine's batched interface quads
// against the same quads issued one by one to the device layer (null device), and 10,000 mouse moves
// routed through a stack of 20 dialogs.

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

#include "BenchNullSession.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// In rows of 50 these make 40 rows, so the last item starts at x = 980, y = 741.
constexpr int ITEMS = 2000;
constexpr int DIALOGS = 20;
constexpr int MOUSE_MOVES = 10000;

// The null device with one 32 x 32 texture in the interface set's texture list.
class CInterfaceSession {
public:
    // m_device is built before this body runs, so the null device already exists when the texture
    // is created on it.
    CInterfaceSession() : m_device(1024, 768)
    {
        m_pTexture = c_D3DTEXTURE::CreateTexture(32, 32, GFXFMT_A8R8G8B8, 0, 0);
        InterfaceSet().arrTextures.Add(m_pTexture);
    }
    // The list is emptied before the texture is deleted, so it never holds a dangling pointer.
    // m_device is a member and goes down after this body, so the texture is deleted while the
    // device still exists.
    ~CInterfaceSession()
    {
        InterfaceSet().arrTextures.RemoveAll();
        delete m_pTexture;
    }

private:
    CNullSession m_device;
    c_D3DTEXTURE* m_pTexture = nullptr;
};

// A nine-piece template whose edges stretch: every item is a centre, four edges and four corners.
CItemTemplate* MakePanelTemplate()
{
    auto* pTemplate = new CItemTemplate;
    pTemplate->m_nFlags = TEMPLATE_STRETCH_X | TEMPLATE_STRETCH_Y;
    auto* pState = new CItemTemplate::CItemState;
    // The cut lines leave a 4-pixel border round a 24-pixel centre, which matches the 32 x 32
    // texture.
    const int arrX[4] = {0, 4, 28, 32};
    const int arrY[4] = {0, 4, 28, 32};
    // Column and row of each piece, in the order centre, top, bottom, left, right, then the
    // corners. The order must match the piece numbering of the state's arrays. For i = 1 the pair
    // {1, 0} gives the area {4, 0, 28, 4}, the top edge.
    const int arrCells[PANEL_PIECES][2] = {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (int i = 0; i < PANEL_PIECES; ++i) {
        const int cx = arrCells[i][0], cy = arrCells[i][1];
        pState->m_arrAreas[i] = {arrX[cx], arrY[cy], arrX[cx + 1], arrY[cy + 1]};
        pState->m_arrRects[i] = pState->m_arrAreas[i];
        // An index into the interface set's texture list, where CInterfaceSession has put its
        // texture. A screen therefore needs a live session.
        pState->m_arrTextures[i] = 0;
    }
    pTemplate->SetState(0, pState);
    pTemplate->ComputeSizes();
    return pTemplate;
}

// The template's initialiser runs before the constructor body, so the items can be created with
// it. Both benchmarks declare the session first, so the screen is destroyed before the textures
// and the device.
struct SScreen {
    CItemTemplate* pTemplate = MakePanelTemplate();
    std::vector<CRef<CInterfaceItem>> arrItems;
    SScreen()
    {
        for (int i = 0; i < ITEMS; ++i) {
            CRef<CInterfaceItem> pItem(new CInterfaceItem);
            // Items are 40 x 30 but stand 20 x 19 apart, so neighbours overlap. Item 51 gets x =
            // 20, y = 19 and the rectangle {20, 19, 60, 49}.
            const int x = (i % 50) * 20, y = (i / 50) * 19;
            pItem->Create({x, y, x + 40, y + 30}, pTemplate);
            // QuadCount and the quad-by-quad loop use the current look without a null check, so it
            // has to be built here, outside the timed loop.
            pItem->UpdateLook();
            arrItems.push_back(pItem);
        }
    }
    ~SScreen()
    {
        // The items were created with a pointer to the template, so they are let go before it is
        // deleted.
        arrItems.clear();
        delete pTemplate;
    }
    int QuadCount() const
    {
        int nQuads = 0;
        for (const CRef<CInterfaceItem>& pItem : arrItems)
            nQuads += pItem->GetCurrentLook()->m_arrPanelQuads.GetSize();
        return nQuads;
    }
};

void BM_ItemScreenBatched(benchmark::State& state)
{
    CInterfaceSession session;
    SScreen screen;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (auto _ : state) {
        pInterface->BeginScene();
        for (CRef<CInterfaceItem>& pItem : screen.arrItems)
            pItem->Draw();
        // Draw leaves its quads to the batch. The flush has to come before EndScene so that each
        // pass pays for issuing its own quads inside its own scene.
        FlushUserInterfaceQuads();
        pInterface->EndScene();
    }
    // Counts quads, not items, so both drawing benchmarks report the same unit.
    state.SetItemsProcessed(state.iterations() * screen.QuadCount());
}

void BM_ItemScreenQuadByQuad(benchmark::State& state)
{
    CInterfaceSession session;
    SScreen screen;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (auto _ : state) {
        pInterface->BeginScene();
        // Walks the quads of the ready looks and bypasses CInterfaceItem::Draw, so each quad costs
        // one call to the device layer.
        for (CRef<CInterfaceItem>& pItem : screen.arrItems)
            for (const CPanelQuad* pQuad : pItem->GetCurrentLook()->m_arrPanelQuads)
                pInterface->DrawTexturedQuad(pQuad->m_pTexture, float(pQuad->m_rect.left), float(pQuad->m_rect.top),
                                             float(pQuad->m_rect.right), float(pQuad->m_rect.bottom),
                                             pQuad->m_uv.uLeft, pQuad->m_uv.vTop, pQuad->m_uv.uRight,
                                             pQuad->m_uv.vBottom, pQuad->m_nColour, 0, 2, 0, 0);
        pInterface->EndScene();
    }
    state.SetItemsProcessed(state.iterations() * screen.QuadCount());
}

// A dialog that takes every mouse move over it.
class CBenchDialog final : public CInterfaceItem {
public:
    int IsDialog() override { return 1; }
    int HitTest(int x, int y, int) override { return m_rect.Contains(x, y); }
    CInterfaceItem* ChildFromPoint(int x, int y, int) override { return m_rect.Contains(x, y) ? this : nullptr; }
    // Sets the rectangle directly, without Create, so the dialog needs no template.
    void Place(const SInterfaceRect& rect) { m_rect = rect; }
};

void BM_RouteMouseMoves(benchmark::State& state)
{
    for (int i = 0; i < DIALOGS; ++i) {
        CRef<CBenchDialog> pDialog(new CBenchDialog);
        // Dialog i covers 100 x 100 pixels from (40i, 30i), so neighbours overlap by 60 x 70. The
        // last one spans (760, 570) to (860, 670).
        pDialog->Place({i * 40, i * 30, i * 40 + 100, i * 30 + 100});
        PushDialog(pDialog.Get());
    }
    // The two strides sweep the points over a 1024 x 768 screen, with both hits and misses. Move
    // 200 lands on (376, 296), which lies inside dialogs 7, 8 and 9.
    for (auto _ : state)
        for (int i = 0; i < MOUSE_MOVES; ++i)
            benchmark::DoNotOptimize(RouteMouseMove((i * 7) % 1024, (i * 13) % 768, 0));
    // The dialog stack outlives this function, so it is emptied here, after the timed loop.
    CloseAllDialogs(1);
    state.SetItemsProcessed(state.iterations() * MOUSE_MOVES);
}

BENCHMARK(BM_ItemScreenBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemScreenQuadByQuad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteMouseMoves)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "quad by quad vs batched",
                                   {{"2000 items: quad by quad / batched", "BM_ItemScreenQuadByQuad",
                                     "BM_ItemScreenBatched"}});
}
