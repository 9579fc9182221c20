// The dialog toolkit's list box with many rows: filling it, scrolling it and hit-testing its lines.
// Only the lines on screen are items, so scrolling a list of 10,000 rows should cost what scrolling one
// of 1,000 costs: the ratio printed compares the two (near 1 when scrolling is flat in the row count).

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

#include "BenchNullSession.h"
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int SCROLLS = 1000;
constexpr int HITS = 1000;

// The null device, a screen of 1024 x 768, a metrics-only font and the list box's template using it.
class CListSession {
public:
    CListSession() : m_device(1024, 768)
    {
        SetInterfaceScreenSize(1024, 768, 0);
        std::vector<uint8_t> arrWidths(FONT_CHARS, 8);
        m_font.CreateMetricsOnly(10, 4, arrWidths.data());
        InterfaceSet().arrFonts.Add(&m_font);
        auto* pState = new CItemTemplate::CItemState;
        const int32_t arrWords[2] = {0, -1};
        pState->m_values.SetWords(arrWords, 2);
        m_template.SetState(0, pState);
        m_template.ComputeSizes();
        m_pDialog.Attach(new CSDialog);
        m_pDialog->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, &m_template);
    }
    ~CListSession()
    {
        m_pDialog.Release();
        InterfaceSet().arrFonts.RemoveAll();
        SetInterfaceScreenSize(0, 0, 0);
    }
    // A list of nRows rows, 300 pixels high.
    CSListBox* MakeList(int nRows)
    {
        auto* pList = new CSListBox;
        pList->Create(WS_VISIBLE | WS_POPUP, {0, 0, 400, 300}, m_pDialog.Get(), 1, &m_template);
        for (int i = 0; i < nRows; ++i)
            pList->InsertLine(pList->GetCount(), m_arrTexts[size_t(i % int(m_arrTexts.size()))]);
        return pList;
    }

private:
    CNullSession m_device;
    CInterfaceFont m_font;
    CItemTemplate m_template;
    CRef<CSDialog> m_pDialog;
    std::vector<CSStringW> m_arrTexts = [] {
        std::vector<CSStringW> arrTexts;
        for (int i = 0; i < 64; ++i)
            arrTexts.push_back(CSStringW::FromAnsi(("player " + std::to_string(i * 37)).c_str()));
        return arrTexts;
    }();
};

void BM_ListFill(benchmark::State& state)
{
    CListSession session;
    for (auto _ : state) {
        CSListBox* pList = session.MakeList(int(state.range(0)));
        benchmark::DoNotOptimize(pList->GetCount());
        pList->DestroyWindow();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListScroll(benchmark::State& state)
{
    CListSession session;
    CSListBox* pList = session.MakeList(int(state.range(0)));
    const int nRows = int(state.range(0));
    for (auto _ : state)
        for (int i = 0; i < SCROLLS; ++i)
            pList->OnVScroll((i * 7919) % (nRows - 30), 1);
    state.SetItemsProcessed(state.iterations() * SCROLLS);
}

void BM_ListHitTest(benchmark::State& state)
{
    CListSession session;
    CSListBox* pList = session.MakeList(int(state.range(0)));
    for (auto _ : state)
        for (int i = 0; i < HITS; ++i) {
            CInterfaceItem* pHit = pList->ChildFromPoint(50, (i * 13) % 300, 1);
            benchmark::DoNotOptimize(pHit);
            pList->OnLButtonDown(50, (i * 13) % 300, 0);
        }
    state.SetItemsProcessed(state.iterations() * HITS);
}

BENCHMARK(BM_ListFill)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListScroll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListHitTest)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, "scrolling 10,000 rows vs 1,000 rows",
                                   {{"scroll: 10,000 rows / 1,000 rows (near 1: flat)", "BM_ListScroll/10000",
                                     "BM_ListScroll/1000"}});
}
