// The mesh buttons' picture cache: an inventory-like grid of 100 texture-mode mesh buttons showing ten
// different items, drawn frame after frame. With a cold cache every frame each button creates its render
// target and renders its model; with a warm one nine buttons in ten find their picture in the cache. The
// model render here is a clear of the button's target on the null device, so the ratio printed
// (cold / warm) is a floor of what the cache saves: a real preview renders a whole scene.

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Widgets/MeshButton.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include "BenchNullSession.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int GRID = 10;
constexpr int ITEM_KINDS = 10;

// A button whose model render clears its target.
class CClearingMeshButton final : public CSMeshButton {
protected:
    int RenderPreview(const SModelPreview& preview) override
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        if (!pInterface || !preview.pTarget || !preview.pTarget->m_pSurface)
            return 0;
        pInterface->SetRenderTarget(preview.pTarget->m_pSurface);
        pInterface->Clear(1, 0xFF204060);
        return 1;
    }
    void BuildMesh() override {}
};

class CGridSession {
public:
    CGridSession() : m_device(1024, 768)
    {
        SetInterfaceScreenSize(1024, 768, 0);
        auto* pState = new CItemTemplate::CItemState;
        const int32_t arrWords[2] = {0, -1};
        pState->m_values.SetWords(arrWords, 2);
        m_template.SetState(0, pState);
        m_template.ComputeSizes();
        m_pDialog.Attach(new CSDialog);
        m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, &m_template);
        for (int i = 0; i < GRID * GRID; ++i) {
            auto* pButton = new CClearingMeshButton;
            const int x = (i % GRID) * 70, y = (i / GRID) * 70;
            pButton->Create({x, y, x + 64, y + 64}, m_pDialog.Get(), &m_template);
            pButton->SetModel(64, uint32_t(1 + i % ITEM_KINDS), 64);
            m_arrButtons.push_back(pButton);
        }
    }
    ~CGridSession()
    {
        ReleaseMeshButtonTextures();
        m_arrButtons.clear();
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        SetInterfaceScreenSize(0, 0, 0);
    }
    // One frame: every picture made or found (bCold: nothing kept from the frame before), then drawn.
    void Frame(bool bCold)
    {
        if (bCold)
            for (CSMeshButton* pButton : m_arrButtons)
                pButton->NotifyChildren(0);  // as at a device loss: cache and pictures gone
        for (CSMeshButton* pButton : m_arrButtons) {
            if (!bCold) {
                // A changed look state: the button looks its picture up again.
                pButton->ApplyView(kView);
            }
            pButton->RenderToTexture();
            pButton->Draw();
        }
        FlushUserInterfaceQuads();
    }

private:
    static constexpr float kView[MESH_VIEW_VALUES] = {0, 0, 0, 0, 0, 0, 1.0f, 0, 1.0f};
    CNullSession m_device;
    CItemTemplate m_template;
    CRef<CSDialog> m_pDialog;
    std::vector<CSMeshButton*> m_arrButtons;
};

void BM_GridColdCache(benchmark::State& state)
{
    CGridSession session;
    for (auto _ : state)
        session.Frame(true);
    state.SetItemsProcessed(state.iterations() * GRID * GRID);
}

void BM_GridWarmCache(benchmark::State& state)
{
    CGridSession session;
    session.Frame(false);
    for (auto _ : state)
        session.Frame(false);
    state.SetItemsProcessed(state.iterations() * GRID * GRID);
}

BENCHMARK(BM_GridColdCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridWarmCache)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "a grid of 100 mesh buttons per frame",
                                   {{"picture cache: cold / warm (above 1: the cache saves)", "BM_GridColdCache",
                                     "BM_GridWarmCache"}});
}
