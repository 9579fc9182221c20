/*
 * Process time is charged to named passes as the difference between successive clock readings.
 * BeginPassCosts selects the record of the frame's kind and takes the first reading, each
 * EndPassCost charges the time since the last one, and DescribePassCosts turns the sums into
 * means. All of it lives in s_costs, where a null pFrame makes EndPassCost do nothing.
 */
#include "3dengineex/Renderer/PassCosts.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct SPassCost {
    std::string strPass;
    double fCpuSeconds = 0.0;
};

struct SFramePassCosts {
    std::vector<SPassCost> arrPasses;  // in the order the passes first ended
    int nFrames = 0;
};

struct SPassCosts {
    SFramePassCosts world, menu;
    // Points at world or menu of this same object, so a copy of the struct would still point into
    // the original.
    SFramePassCosts* pFrame = nullptr;  // the kind of the frame being measured; null outside one
    double fLastEnd = 0.0;
};

SPassCosts s_costs;

SFramePassCosts* CostsOf(EPassCostFrame eFrame)
{
    switch (eFrame) {
    case EPassCostFrame::WORLD:
        return &s_costs.world;
    case EPassCostFrame::MENU:
        return &s_costs.menu;
    case EPassCostFrame::UNMEASURED:
        break;
    }
    return nullptr;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Waits for the device to finish what was sent, then reads the clock.
double FinishedSeconds()
{
    // Without the wait, work sent by one pass but finished later would be charged to a following
    // pass.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && pInterface->GetDevice())
        pInterface->GetDevice()->WaitForDrawing();
    return ProcessCpuSeconds();
}

} // namespace

void BeginPassCosts(EPassCostFrame eFrame)
{
    s_costs.pFrame = EngineVars().PassCosts != 0 ? CostsOf(eFrame) : nullptr;
    if (!s_costs.pFrame)
        return;
    // Counted even if no pass ends in the frame, and later the divisor of the means.
    ++s_costs.pFrame->nFrames;
    s_costs.fLastEnd = FinishedSeconds();
}

void EndPassCost(const char* szPass)
{
    SFramePassCosts* pFrame = s_costs.pFrame;
    if (!pFrame)
        return;
    const double fNow = FinishedSeconds();
    auto it = std::find_if(pFrame->arrPasses.begin(), pFrame->arrPasses.end(),
                           [szPass](const SPassCost& cost) { return cost.strPass == szPass; });
    // The vector may move its items when it grows, so the iterator is taken anew from insert.
    if (it == pFrame->arrPasses.end())
        it = pFrame->arrPasses.insert(it, SPassCost{szPass, 0.0});
    it->fCpuSeconds += fNow - s_costs.fLastEnd;
    // The next interval starts where this one ended, so unnamed work in between goes to the next
    // pass that ends. Readings of 1.000, 1.004 and 1.009 s charge 4 ms to the first pass and 5 ms
    // to the second.
    s_costs.fLastEnd = fNow;
}

std::string DescribePassCosts(EPassCostFrame eFrame)
{
    const SFramePassCosts* pFrame = CostsOf(eFrame);
    if (!pFrame || pFrame->nFrames == 0 || pFrame->arrPasses.empty())
        return {};
    // Sorting a copy keeps the record in the order in which the passes first ended.
    std::vector<SPassCost> arrSorted = pFrame->arrPasses;
    std::stable_sort(arrSorted.begin(), arrSorted.end(),
                     [](const SPassCost& a, const SPassCost& b) { return a.fCpuSeconds > b.fCpuSeconds; });
    std::string strText;
    char szItem[160];
    for (const SPassCost& cost : arrSorted) {
        // A total of 0.5 s over 20 frames prints as 25.0. An item longer than 159 characters is
        // cut off.
        std::snprintf(szItem, sizeof(szItem), "%s%s %.1f", strText.empty() ? "" : ", ", cost.strPass.c_str(),
                      cost.fCpuSeconds * 1e3 / pFrame->nFrames);
        strText += szItem;
    }
    std::snprintf(szItem, sizeof(szItem), " CPU-ms a frame over %d frames", pFrame->nFrames);
    return strText + szItem;
}

void ResetPassCosts()
{
    // This also clears pFrame, so pass ends are ignored until the next BeginPassCosts.
    s_costs = SPassCosts();
}
