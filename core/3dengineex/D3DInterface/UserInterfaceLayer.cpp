#include "3dengineex/D3DInterface/UserInterfaceLayer.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "enginecore/Misc/ErrorReport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int OVERLAY_LINES = 32;
constexpr uint32_t OVERLAY_COLOUR = 0xFF00FF00;

struct SUserInterface {
    std::vector<const SLineSet*> arrLines;
};

SUserInterface* s_pLayer = nullptr;

bool Layer()
{
    if (!s_pLayer)
        REPORT_ERROR(nullptr);
    return s_pLayer != nullptr;
}

} // namespace

void InitUserInterface()
{
    DestroyUserInterface();
    s_pLayer = new SUserInterface();
}

void DestroyUserInterface()
{
    delete s_pLayer;
    s_pLayer = nullptr;
}

bool HasUserInterface()
{
    return s_pLayer != nullptr;
}

void AddUserInterfaceLines(const SLineSet* pLines)
{
    if (Layer() && pLines)
        s_pLayer->arrLines.push_back(pLines);
}

void RemoveUserInterfaceLines(const SLineSet* pLines)
{
    if (!s_pLayer)
        return;
    auto& arrLines = s_pLayer->arrLines;
    arrLines.erase(std::remove(arrLines.begin(), arrLines.end(), pLines), arrLines.end());
}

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
    for (int i = std::max(0, nCount - OVERLAY_LINES); i < nCount; ++i) {
        strText += GetEngineMessage(i).GetText();
        strText += '\n';
    }
    if (strText.size() > 16383)
        strText.resize(16383);
    const int arrRect[4] = {0, GetScreenHeight() - 500, GetScreenWidth(), GetScreenHeight()};
    DrawFontText2D(arrRect, strText.c_str(), OVERLAY_COLOUR, 0);
}
