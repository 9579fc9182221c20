// The hero's bars on the demo interface set: the HUD cuts a bar's look to the value, so the demo's bar
// looks must be cut whole. A look drawn as a row of tiles kept every tile past the cut: the health bar
// stayed full at half the hit points and showed red at none.
#include "../Controls/DemoInterfaceGlFixture.h"

#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Widgets/SelectionProgress.h"

#include <gtest/gtest.h>

namespace {

using HudBarsDemoLookTest = CDemoInterfaceGlTest;

// The demo template the screen display gives the item.
CItemTemplate* ScreenDisplayTemplate(int nItemId)
{
    const CRef<CDialogTemplateDefines>* pDefines = InterfaceSet().mapDialogDefines.FindValue(SCREEN_DISPLAY_TEMPLATE);
    if (!pDefines)
        return nullptr;
    for (const CDialogTemplateDefines::CItemID2Template& item : (*pDefines)->m_arrItems)
        if (item.nItemId == nItemId)
            return GetInterfaceTemplate(item.nTemplate);
    return nullptr;
}

TEST_F(HudBarsDemoLookTest, EveryHeroBarIsDrawnOnlyUpToItsValue)
{
    if (IsSkipped())
        GTEST_SKIP();
    CRef<CSDialog> pDialog(new CSDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
    for (const int nId : {HUD_HERO_LOWER, HUD_HERO_UPPER, HUD_HERO_MAGIC}) {
        SCOPED_TRACE(nId);
        CItemTemplate* pTemplate = ScreenDisplayTemplate(nId);
        ASSERT_NE(pTemplate, nullptr);
        auto* pBar = new CSelectionProgress;
        pBar->Create({16, 708, 220, 722}, nId, 0, pTemplate, pDialog.Get(), PLACE_ABSOLUTE);
        for (const float fEnd : {0.5f, 0.0f}) {
            pBar->SetRange(0, 0.0f, fEnd);
            const CInterfaceState* pLook = pBar->GetCurrentLook();
            ASSERT_NE(pLook, nullptr);
            const int nCut = 16 + int(fEnd * 204.0f);
            for (int i = 0; i < pLook->m_arrPanelQuads.GetSize(); ++i) {
                if (const CPanelQuad* pQuad = pLook->m_arrPanelQuads[i]) {
                    EXPECT_LE(pQuad->m_rect.right, nCut) << "quad " << i << " at " << fEnd;
                }
            }
        }
    }
    pDialog->Destroy();
}

} // namespace
