#include "gamecore/App/Hosts/GamePresentationHost.h"

#include "core/gamecore/Interface/Items/FontFixture.h"
#include "core/gamecore/App/DebugHeroGame.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Items/ImmediateText.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/PresentationHost.h"
#include "tools/lib/InterfaceSetWriter.h"

#include <gtest/gtest.h>

namespace {

using GamePresentationHostTest = CDebugHeroGameTest;

// The day state lets no rain or snow fall where the local hero stands under a house's roof.
TEST_F(GamePresentationHostTest, TheDayStateKnowsWhenTheHeroIsInAHouse)
{
    CRef<CGeneric> pHouse;
    pHouse.Attach(CreateObjectFromParamsBound(GetUpdateIdByName("House")));
    ASSERT_NE(dynamic_cast<CHouse*>(pHouse.Get()), nullptr);
    CGamePresentationHost host;
    SDayStateSources sources;
    host.GetDayStateSources(sources);
    EXPECT_EQ(sources.m_bHeroInHouse, 0);
    m_pHero->SetLinkedObject(dynamic_cast<CHouse*>(pHouse.Get()));
    host.GetDayStateSources(sources);
    EXPECT_EQ(sources.m_bHeroInHouse, 1);
    m_pHero->SetLinkedObject(nullptr);
}

// A spoken line shows its text only while the profile's subtitles are on; unvoiced lines and answers to
// choose from always show.
TEST(GamePresentationHostSubtitles, SpokenLinesShowTheirTextOnlyWithSubtitlesOn)
{
    class CLineCounter final : public CInGameInterface {
    public:
        void ShowDialogLines(const CSArray<CSStringW>&, int, int32_t*, int) override { ++m_nShown; }
        int m_nShown = 0;
    } ui;
    IUserInterface* pPrevious = SetUserInterface(&ui);
    const int32_t nBefore = GetCurrentSettings().m_nShowDialogTexts;
    CGamePresentationHost host;
    CSArray<CSStringW> arrLines;
    arrLines.Add(CSStringW(u"Well met."));
    int32_t nDuration = 1000;
    const struct {
        int32_t bSubtitles;
        int bChoice, bVoiced;
        bool bShown;
    } cases[] = {
        {1, 0, 1, true}, {0, 0, 1, false}, {0, 0, 0, true}, {0, 1, 1, true},
    };
    for (const auto& c : cases) {
        GetCurrentSettings().m_nShowDialogTexts = c.bSubtitles;
        ui.m_nShown = 0;
        host.ShowDialogLines(arrLines, c.bChoice, &nDuration, c.bVoiced);
        EXPECT_EQ(ui.m_nShown, c.bShown ? 1 : 0) << c.bSubtitles << c.bChoice << c.bVoiced;
    }
    GetCurrentSettings().m_nShowDialogTexts = nBefore;
    SetUserInterface(pPrevious);
}

using WorldTextTest = CInterfaceFontTest;

// Floating numbers and labels take the font of their interface template (41 for numbers).
TEST_F(WorldTextTest, WorldTextsDrawWithTheFontOfTheirInterfaceTemplate)
{
    auto* pFont = new CInterfaceFont;
    ASSERT_TRUE(LoadRecord(*pFont, {"Sans", 16, 700, 0, 1, 1, 0xFFFFFFFF, 0xFF000000}));
    InterfaceSet().arrFonts.Add(pFont);
    STemplateLook look;
    look.arrValues = TemplateValues(0, -1);
    std::vector<uint8_t> arrRecord = BuildTemplateRecord(0, 0, {look});
    uint8_t* pData = arrRecord.data();
    int nSize = int(arrRecord.size());
    CSBuffer stream(&pData, &nSize, STREAM_READ);
    auto* pTemplate = new CItemTemplate;
    ASSERT_TRUE(pTemplate->Load(stream));
    SetInterfaceTemplate(INTERFACE_FONT_NUMBERS, pTemplate);

    CGamePresentationHost host;
    int arrRect[4] = {};
    m_pInterface->BeginScene();
    EXPECT_TRUE(host.DrawInterfaceText(CSStringW(u"12"), INTERFACE_FONT_NUMBERS, 30, 28, 0.5f, 1, 20, 0, 255, arrRect));
    m_pInterface->EndScene();
    // Its glyphs were drawn from the interface font's atlas.
    EXPECT_TRUE(pFont->IsInAtlas(u'1'));
    EXPECT_TRUE(pFont->IsInAtlas(u'2'));
    int32_t arrExpected[4] = {};
    DrawInterfaceText(u"12", pFont, {30, 28, 0.5f, 1, 20, 0, 255}, arrExpected);
    EXPECT_EQ(std::vector<int>(arrRect, arrRect + 4), std::vector<int>(arrExpected, arrExpected + 4));
    InterfaceSet().arrFonts.RemoveAll();
    delete pFont;
    UnloadInterfaceSetData();
}

} // namespace
