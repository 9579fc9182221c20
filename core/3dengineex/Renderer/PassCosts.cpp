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

struct SPassCosts {
    std::vector<SPassCost> arrPasses;  // in the order the passes first ended
    int nFrames = 0;
    bool bInFrame = false;
    double fLastEnd = 0.0;
};

SPassCosts s_costs;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Waits for the device to finish what was sent, then reads the clock.
double FinishedSeconds()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && pInterface->GetDevice())
        pInterface->GetDevice()->WaitForDrawing();
    return ProcessCpuSeconds();
}

} // namespace

void BeginPassCosts(bool bMeasured)
{
    s_costs.bInFrame = bMeasured && EngineVars().PassCosts != 0;
    if (!s_costs.bInFrame)
        return;
    ++s_costs.nFrames;
    s_costs.fLastEnd = FinishedSeconds();
}

void EndPassCost(const char* szPass)
{
    if (!s_costs.bInFrame)
        return;
    const double fNow = FinishedSeconds();
    auto it = std::find_if(s_costs.arrPasses.begin(), s_costs.arrPasses.end(),
                           [szPass](const SPassCost& cost) { return cost.strPass == szPass; });
    if (it == s_costs.arrPasses.end())
        it = s_costs.arrPasses.insert(it, SPassCost{szPass, 0.0});
    it->fCpuSeconds += fNow - s_costs.fLastEnd;
    s_costs.fLastEnd = fNow;
}

std::string DescribePassCosts()
{
    if (s_costs.nFrames == 0 || s_costs.arrPasses.empty())
        return {};
    std::vector<SPassCost> arrSorted = s_costs.arrPasses;
    std::stable_sort(arrSorted.begin(), arrSorted.end(),
                     [](const SPassCost& a, const SPassCost& b) { return a.fCpuSeconds > b.fCpuSeconds; });
    std::string strText;
    char szItem[160];
    for (const SPassCost& cost : arrSorted) {
        std::snprintf(szItem, sizeof(szItem), "%s%s %.1f", strText.empty() ? "" : ", ", cost.strPass.c_str(),
                      cost.fCpuSeconds * 1e3 / s_costs.nFrames);
        strText += szItem;
    }
    std::snprintf(szItem, sizeof(szItem), " CPU-ms a frame over %d frames", s_costs.nFrames);
    return strText + szItem;
}

void ResetPassCosts()
{
    s_costs = SPassCosts();
}
